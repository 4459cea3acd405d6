/*
 * Builds the turret's skeleton and skinned model from two constant tables, one of bones and one of
 * boxes. Both builders read kBones, so their bone numbers agree: the skeleton takes the names and
 * parents, the model the rest offsets and first children. Each box of kParts becomes one part and
 * one packet.
 */
#include "tools/lib/turretmodel.h"

#include <cstring>

namespace tools {

namespace {

struct STurretBone {
  const char* name;
  int32_t parent;
  CVector rest;  // from the parent
};
// A bone's number is its index here, and the parent fields and kParts refer to it. Offsets add up
// along the chain: barrel01 sits at 1 + (2 - 1) = 2, the pivot height.
const STurretBone kBones[] = {
    {"base", -1, {0, 0, 0}},
    {"swivel", 0, {0, 1.0f, 0}},
    {"barrel01", 1, {0, kTurretPivotHeight - 1.0f, 0}},
    {"tip", 2, {0, 0, kTurretTipLength}},
};
constexpr int kBoneCount = int(sizeof kBones / sizeof kBones[0]);

struct STurretPart {
  const char* name;
  int32_t bone;
  CBoundingBox3D box;  // in the bone's frame
};
const STurretPart kParts[] = {
    {"part_base", 0, {{-1.0f, 0, -1.0f}, {1.0f, 1.0f, 1.0f}}},
    {"part_barrel", 2, {{-0.15f, -0.15f, 0}, {0.15f, 0.15f, kTurretTipLength}}},
    {"part_body", 1, {{-0.6f, 0, -0.6f}, {0.6f, 0.6f, 0.6f}}},
    {"part_canister", 1, {{0.6f, 0, -0.3f}, {0.9f, 0.5f, 0.3f}}},
    {"part_pitch", 2, {{-0.4f, -0.3f, -0.3f}, {0.4f, 0.3f, 0.3f}}},
    {"part_box", 1, {{-0.9f, 0, -0.3f}, {-0.6f, 0.5f, 0.3f}}},
};

SSkbMotion makeMotion(const char* name, int32_t state, int frames, int32_t nextMotion) {
  SSkbMotion m;
  m.name = name;
  m.rate = 30;
  m.state = state;
  m.frameCount = m.endFrame = frames;
  m.endTransition = {0, 1, nextMotion, 0, 0, false};
  m.tracks.resize(kBoneCount);
  return m;
}

}  // namespace

SSkbSkeleton makeTurretSkeleton() {
  SSkbSkeleton s;
  for (const STurretBone& b : kBones) s.bones.push_back({b.name, b.parent});
  s.states = {"idle", "fire"};
  SSkbMotion idle = makeMotion("idle", 0, 30, 0);
  idle.transitions.push_back({1, 6, 1, 0, 0.05f, false});
  SSkbMotion fire = makeMotion("fire", 1, 6, 0);
  fire.transitions.push_back({0, 2, 0, 0, 0, false});
  // The order matters: both motions end with nextMotion 0, so idle must stay first for idling to
  // repeat and for firing to return to it.
  s.motions = {idle, fire};
  return s;
}

SBfmModel makeTurretModel(const char* skeletonName, const char* texture) {
  SBfmModel m;
  m.skeletonName = skeletonName;
  CMaterial material;
  strncpy(material.base.name, texture, sizeof material.base.name - 1);
  m.materials.push_back(material);
  m.childBones.assign(kBoneCount, -1);
  for (int i = 0; i < kBoneCount; i++) {
    m.restPositions.push_back(kBones[i].rest);
    // Only the first child is kept, and -1 marks a bone without one: this chain gives 1, 2, 3, -1.
    if (kBones[i].parent >= 0 && m.childBones[size_t(kBones[i].parent)] < 0) m.childBones[size_t(kBones[i].parent)] = i;
  }
  for (size_t i = 0; i < std::size(kParts); i++) {
    SBfmPart part;
    part.name = kParts[i].name;
    part.boneIndex = kParts[i].bone;
    part.box = kParts[i].box;
    m.parts.push_back(part);
    SBfmPacket packet;
    packet.partIndex = int32_t(i);
    addBoneBox(&packet, kParts[i].bone, part.box);
    m.packets.push_back(packet);
  }
  return m;
}

}  // namespace tools
