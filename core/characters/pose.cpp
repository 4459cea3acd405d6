// The pose step, the foot signals of the motion data and footsteps with their splashes.
#include "core/characters/pose.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "core/characters/carryhands.h"
#include "core/characters/face.h"
#include "core/characters/lookat.h"
#include "core/fx/fire.h"
#include "core/characters/character.h"
#include "core/world/groundtypes.h"
#include "engine/model/skeleton.h"

namespace pose {

constexpr float kOnGround = 0.01f;
constexpr float kNoWater = -999.9f;
// Depth is measured from the character's position, negative while the water lies below it. With
// the water more than 10 below, a step leaves the foot records unchanged.
constexpr float kWadingDepth = -10.0f;
constexpr float kOtherFootDrop = 1.25f;
const char* const kFootBones[2] = {"Bip01 L Foot", "Bip01 R Foot"};

// The signals of the motion data that put a foot down, and how loud.
struct SFootSignal {
  int signal;
  int foot;
  float volume;
};
constexpr SFootSignal kFootSignals[] = {{1, 0, 0.7f}, {31, 0, 1.0f}, {7, 1, 0.7f}, {37, 1, 1.0f}};

// 0 the left foot, 1 the right, -1 another bone.
int footOf(CCharacter* c, int bone) {
  // A negative index, a missing model or an index past the skeleton's last bone gives -1, so the
  // name comparison below stays within the bone array.
  if (bone < 0 || !c->hasModel() || !c->model.model) return -1;
  CSkeleton* skeleton = c->model.getSkeleton();
  if (bone >= skeleton->boneCount) return -1;
  for (int foot = 0; foot < 2; foot++)
    if (strcasecmp(skeleton->bones[bone].name, kFootBones[foot]) == 0) return foot;
  return -1;
}

}  // namespace pose

CVector getBoneWorldPoint(CCharacter* c, int bone) {
  CVector out = c->position;
  if (bone < 0 || !c->hasModel() || !c->model.model) return out;
  CVector local, turned;
  c->model.getBonePosition(&local, bone);
  c->matrix.transform(turned, local);
  return out.add(turned);
}

void CCharacter::getBoneWorldPosition(int bone, CVector& out) { out = getBoneWorldPoint(this, bone); }

void updatePose(CCharacter* c, float dt) {
  // Only the skeleton corrections need a model; the calls after them run for a character without
  // one too.
  const bool posed = c->hasModel() && c->model.model;
  if (posed) {
    applyGesture(c);
    if (c->lookWeight > 0) applyLookAt(c);
    if (c->lipSync) applyMouth(c);
  }
  updateCarryHands(c, dt);
  c->updateBounds();
  moveSpeechSound(c);
}

void handleMotionSignal(CCharacter* c, int signal) {
  using namespace pose;
  const SFootSignal* step = nullptr;
  for (const SFootSignal& s : kFootSignals)
    if (s.signal == signal) step = &s;
  if (!step) return;
  // A foot signal counts only within 0.01 of the probed height, so a walk motion playing in
  // mid-air makes no footstep.
  if (std::fabs(c->position.y - c->collisionProbe()) >= kOnGround) return;
  if (!c->hasModel() || !c->model.model) return;
  const int bone = c->model.getSkeleton()->findBone(kFootBones[step->foot], false);
  if (bone >= 0) c->playFootstepAtBone(bone, step->volume, nullptr);
}

uint32_t CCharacter::playFootstepAtBone(int bone, float volume, const char* option) {
  using namespace pose;
  const CVector foot = getBoneWorldPoint(this, bone);
  const float water = waterHeight;
  const float depth = (water > kNoWater ? water : kNoWater) - position.y;
  const int which = footOf(this, bone);
  if (depth >= kWadingDepth && which >= 0) {
    const float previous = footWater[which];
    // Each step lowers the other foot's record, so alternating steps splash again in shallow
    // water. At a steady depth of 0.5 the other foot falls to -0.75 and its next step splashes; at
    // 2 it falls only to 0.75 and stays quiet.
    footWater[1 - which] -= kOtherFootDrop;
    footWater[which] = depth;
    if (previous < 0 && depth > 0) gFire.createSplash(CVector(foot.x, position.y + depth, foot.z), 1.0f);
  }
  // A bone that is neither foot skips the records and the splash but still sounds, as water when
  // the depth is above zero.
  return playFootstep(foot, depth > 0 ? int(kGroundWater) : groundType, volume, option);
}
