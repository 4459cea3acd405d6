#include "tools/lib/demohero.h"

#include <cmath>
#include <cstring>

#include "tools/lib/blocktext.h"
#include "tools/lib/characterwriter.h"

namespace tools {

namespace {

struct SHeroBone {
  const char* name;
  int32_t parent;
  CVector rest;     // from the parent
  CVector extent;   // the limb box: half width and depth, then its length down (-) or up (+) y
};

// Bones in index order, parents first; feet are the unit.
const SHeroBone kBones[] = {
    {"Bip01 Pelvis", -1, {0, 3.1f, 0}, {0.45f, 0.3f, 0.35f}},
    {"Bip01 Spine", 0, {0, 0.3f, 0}, {0.4f, 0.25f, 0.6f}},
    {"Bip01 Spine1", 1, {0, 0.6f, 0}, {0.5f, 0.3f, 0.8f}},
    {"Bip01 Neck", 2, {0, 0.85f, 0}, {0.12f, 0.12f, 0.25f}},
    {"Bip01 Head", 3, {0, 0.25f, 0}, {0.3f, 0.3f, 0.6f}},
    {"Bip01 L Clavicle", 2, {0.2f, 0.75f, 0}, {0.1f, 0.1f, 0.1f}},
    {"Bip01 L UpperArm", 5, {0.35f, 0, 0}, {0.14f, 0.14f, -1.0f}},
    {"Bip01 L Forearm", 6, {0, -1.0f, 0}, {0.12f, 0.12f, -0.9f}},
    {"Bip01 L Hand", 7, {0, -0.9f, 0}, {0.1f, 0.1f, -0.35f}},
    {"Bip01 R Clavicle", 2, {-0.2f, 0.75f, 0}, {0.1f, 0.1f, 0.1f}},
    {"Bip01 R UpperArm", 9, {-0.35f, 0, 0}, {0.14f, 0.14f, -1.0f}},
    {"Bip01 R Forearm", 10, {0, -1.0f, 0}, {0.12f, 0.12f, -0.9f}},
    {"Bip01 R Hand", 11, {0, -0.9f, 0}, {0.1f, 0.1f, -0.35f}},
    {"Bip01 L Thigh", 0, {0.25f, -0.1f, 0}, {0.18f, 0.18f, -1.5f}},
    {"Bip01 L Calf", 13, {0, -1.5f, 0}, {0.15f, 0.15f, -1.5f}},
    {"Bip01 R Thigh", 0, {-0.25f, -0.1f, 0}, {0.18f, 0.18f, -1.5f}},
    {"Bip01 R Calf", 15, {0, -1.5f, 0}, {0.15f, 0.15f, -1.5f}},
    // The feet stand on the ground at the calves' ends; the toes reach forward along z.
    {"Bip01 L Foot", 14, {0, -1.5f, 0}, {0.14f, 0.3f, 0.2f}},
    {"Bip01 L Toe0", 17, {0, 0, 0.3f}, {0.12f, 0.1f, 0.12f}},
    {"Bip01 R Foot", 16, {0, -1.5f, 0}, {0.14f, 0.3f, 0.2f}},
    {"Bip01 R Toe0", 19, {0, 0, 0.3f}, {0.12f, 0.1f, 0.12f}},
};
constexpr int kBoneCount = int(sizeof kBones / sizeof kBones[0]);
constexpr int kLeftUpperArm = 6, kRightUpperArm = 10, kLeftThigh = 13, kLeftCalf = 14, kRightThigh = 15,
              kRightCalf = 16, kSpine1 = 2, kHead = 4, kLeftForearm = 7, kLeftHand = 8, kRightForearm = 11,
              kRightHand = 12;

// The model's parts: one per bone, most under the names the hero's set-up looks for, the rest
// under the bone's own name; then the jump pack on the back and the small lights on the arms,
// the pack and the head.
const char* const kBonePartNames[kBoneCount] = {
    "torsobottom", "Spine",   "torsotop",   "Neck",   "head",      "L Clavicle", "larm",
    "lforearm",    "lhand",   "R Clavicle", "rarm",   "R Forearm", "rhand",      "L Thigh",
    "lshin",       "R Thigh", "rshin",      "L Foot", "L Toe0",    "R Foot",     "R Toe0"};

struct SExtraPart {
  const char* name;
  int bone;
  CBoundingBox3D box;  // in the bone's frame
};
const SExtraPart kExtraParts[] = {
    {"Mesh03", kSpine1, {{-0.35f, 0.05f, -0.55f}, {0.35f, 0.75f, -0.3f}}},
    {"lite_arm01", kLeftUpperArm, {{0.12f, -0.5f, -0.05f}, {0.18f, -0.4f, 0.05f}}},
    {"lite_arm02", kLeftForearm, {{0.1f, -0.5f, -0.05f}, {0.16f, -0.4f, 0.05f}}},
    {"lite_arm03", kLeftHand, {{0.08f, -0.2f, -0.04f}, {0.13f, -0.12f, 0.04f}}},
    {"lite_arm04", kRightUpperArm, {{-0.18f, -0.5f, -0.05f}, {-0.12f, -0.4f, 0.05f}}},
    {"lite_arm05", kRightForearm, {{-0.16f, -0.5f, -0.05f}, {-0.1f, -0.4f, 0.05f}}},
    {"lite_arm06", kRightHand, {{-0.13f, -0.2f, -0.04f}, {-0.08f, -0.12f, 0.04f}}},
    {"lite_jet01", kSpine1, {{-0.3f, 0.6f, -0.6f}, {-0.2f, 0.7f, -0.55f}}},
    {"lite_jet02", kSpine1, {{0.2f, 0.6f, -0.6f}, {0.3f, 0.7f, -0.55f}}},
    {"lite_jet03", kSpine1, {{-0.3f, 0.1f, -0.6f}, {-0.2f, 0.2f, -0.55f}}},
    {"lite_jet04", kSpine1, {{0.2f, 0.1f, -0.6f}, {0.3f, 0.2f, -0.55f}}},
    {"lite_head01", kHead, {{-0.05f, 0.55f, -0.05f}, {0.05f, 0.65f, 0.05f}}},
    {"lite_head02", kHead, {{0.28f, 0.3f, -0.05f}, {0.34f, 0.4f, 0.05f}}},
    {"lite_head03", kHead, {{-0.34f, 0.3f, -0.05f}, {-0.28f, 0.4f, 0.05f}}},
    {"lite_head04", kHead, {{-0.2f, 0.4f, 0.28f}, {-0.1f, 0.45f, 0.34f}}},
    {"lite_head05", kHead, {{0.1f, 0.4f, 0.28f}, {0.2f, 0.45f, 0.34f}}},
    {"lite_head06", kHead, {{-0.05f, 0.3f, -0.34f}, {0.05f, 0.4f, -0.28f}}},
    {"lite_head07", kHead, {{-0.05f, 0.1f, 0.28f}, {0.05f, 0.2f, 0.34f}}},
};

CBoundingBox3D limbBox(const SHeroBone& b) {
  float low = b.extent.z < 0 ? b.extent.z : 0;
  float high = b.extent.z < 0 ? 0 : b.extent.z;
  return {{-b.extent.x, low, -b.extent.y}, {b.extent.x, high, b.extent.y}};
}

// A swinging rotation track about x: amplitude a radians, in phase at frame 0, over frames.
SSkbTrack swing(float a, int frames, float phase) {
  SSkbTrack t;
  for (int f = 0; f <= frames; f += frames / 4) {
    float angle = a * sinf(2.0f * float(M_PI) * (float(f) / float(frames) + phase));
    t.rotation.push_back(rotationKey(f, angle, 0, 0));
  }
  return t;
}

SSkbMotion makeIdle() {
  SSkbMotion m;
  m.name = "idle";
  m.rate = 15;
  m.state = kHeroIdle;
  m.frameCount = m.endFrame = 30;
  m.endTransition = {kHeroIdle, 1, 0, 0, 0, false};  // loops
  // Toward walking: a tween from the idle pose into the walk.
  m.transitions.push_back({kHeroWalk, 6, kHeroWalkMotion, 0, 0.25f, false});
  m.tracks.resize(kBoneCount);
  m.tracks[kSpine1] = swing(0.04f, 28, 0);
  m.tracks[kLeftUpperArm] = swing(0.06f, 28, 0.25f);
  m.tracks[kRightUpperArm] = swing(0.06f, 28, 0.75f);
  return m;
}

SSkbMotion makeWalk() {
  SSkbMotion m;
  m.name = "walk";
  m.rate = 20;
  m.state = kHeroWalk;
  m.frameCount = m.endFrame = 20;
  m.endTransition = {kHeroWalk, 1, 0, 0, 0, false};  // loops
  // Back to idling: wait for the end of the stride, then jump.
  m.transitions.push_back({kHeroIdle, 2, kHeroIdle, 0, 0, false});
  m.events = {{5, kHeroLeftStep}, {15, kHeroRightStep}};
  m.keys = {10};
  m.tracks.resize(kBoneCount);
  m.tracks[kLeftThigh] = swing(0.5f, 20, 0);
  m.tracks[kRightThigh] = swing(0.5f, 20, 0.5f);
  m.tracks[kLeftCalf] = swing(0.3f, 20, 0.125f);
  m.tracks[kRightCalf] = swing(0.3f, 20, 0.625f);
  m.tracks[kLeftUpperArm] = swing(0.4f, 20, 0.5f);
  m.tracks[kRightUpperArm] = swing(0.4f, 20, 0);
  // Four feet a stride.
  m.rootMotion = {vectorKey(0, CVector(0, 0, 0)), vectorKey(20, CVector(0, 0, 4))};
  return m;
}

// A looping motion of the hero's own states: swinging legs and arms at the given stride.
SSkbMotion makeLoop(const char* name, int32_t state, float rate, float legSwing) {
  SSkbMotion m;
  m.name = name;
  m.rate = rate;
  m.state = state;
  m.frameCount = m.endFrame = 20;
  m.endTransition = {0, 1, 0, 0, 0, false};  // the motion index is filled in by linkMotions
  m.tracks.resize(kBoneCount);
  m.tracks[kLeftThigh] = swing(legSwing, 20, 0);
  m.tracks[kRightThigh] = swing(legSwing, 20, 0.5f);
  m.tracks[kLeftCalf] = swing(legSwing * 0.6f, 20, 0.125f);
  m.tracks[kRightCalf] = swing(legSwing * 0.6f, 20, 0.625f);
  m.tracks[kLeftUpperArm] = swing(legSwing * 0.8f, 20, 0.5f);
  m.tracks[kRightUpperArm] = swing(legSwing * 0.8f, 20, 0);
  return m;
}

// The run both ways: the feet come down where the walk's do.
SSkbMotion makeRun(const char* name, int32_t state) {
  SSkbMotion m = makeLoop(name, state, 30, 0.7f);
  m.events = {{5, kHeroLeftFoot}, {15, kHeroRightFoot}};
  return m;
}

// Reaching for a switch: the right arm goes up and the switch is pressed at the top; at its end
// the hero stands again.
SSkbMotion makeSwitch(const char* name, int32_t state) {
  SSkbMotion m;
  m.name = name;
  m.rate = 20;
  m.state = state;
  m.frameCount = m.endFrame = 16;
  m.endTransition = {kHeroIdle, 1, 0, 0, 0, true};
  m.events = {{8, kHeroSwitchPressed}};
  m.tracks.resize(kBoneCount);
  SSkbTrack arm;
  for (int f : {0, 8, 16}) arm.rotation.push_back(rotationKey(f, f == 8 ? -1.4f : 0.0f, 0, 0));
  m.tracks[kRightUpperArm] = arm;
  return m;
}

// The first idle animation: the right hand goes up to the mouth, flicks the cigar at the top and
// comes down; at its end the hero stands again.
SSkbMotion makeIdleCigar() {
  SSkbMotion m;
  m.name = "idlecigar";
  m.rate = 15;
  m.state = kHeroIdleCigar;
  m.frameCount = m.endFrame = 30;
  m.endTransition = {kHeroIdle, 1, 0, 0, 0, true};
  m.events = {{15, kHeroCigarFlick}};
  m.tracks.resize(kBoneCount);
  SSkbTrack arm, forearm;
  for (int f : {0, 10, 15, 20, 30}) {
    const float up = f == 0 || f == 30 ? 0.0f : f == 15 ? 1.0f : 0.9f;
    arm.rotation.push_back(rotationKey(f, -0.9f * up, 0, 0));
    forearm.rotation.push_back(rotationKey(f, -1.6f * up, 0, 0));
  }
  m.tracks[kRightUpperArm] = arm;
  m.tracks[kRightForearm] = forearm;
  return m;
}

// A held pose for the airborne states: legs bent by `bend`.
SSkbMotion makeAirborne(const char* name, int32_t state, bool loops) {
  SSkbMotion m;
  m.name = name;
  m.rate = 15;
  m.state = state;
  m.frameCount = m.endFrame = 10;
  // The landing ends standing; the others hold until the hero asks for the next.
  m.endTransition = {loops ? state : kHeroIdle, 1, 0, 0, 0, !loops};
  m.tracks.resize(kBoneCount);
  const float bend = loops ? 0.3f : 0.6f;
  for (int bone : {kLeftThigh, kRightThigh}) {
    SSkbTrack t;
    for (int f : {0, 10}) t.rotation.push_back(rotationKey(f, -bend, 0, 0));
    m.tracks[size_t(bone)] = t;
  }
  return m;
}

int motionOfState(const SSkbSkeleton& s, int32_t state) {
  for (size_t i = 0; i < s.motions.size(); i++)
    if (s.motions[i].state == state) return int(i);
  return 0;
}

// Every motion can go to every other state the list plays, by a short tween; a motion's own
// transitions (the idle and walk ones) come first and win. End transitions name a state in
// targetMotion until here.
void linkMotions(SSkbSkeleton* s) {
  for (SSkbMotion& m : s->motions) {
    m.endTransition.targetMotion = motionOfState(*s, m.endTransition.stateKey);
    for (const SSkbMotion& other : s->motions) {
      if (other.state == m.state) continue;
      bool known = false;
      for (const SSkbTransition& t : m.transitions) known = known || t.stateKey == other.state;
      if (!known) m.transitions.push_back({other.state, 6, motionOfState(*s, other.state), 0, 0.1f, false});
    }
  }
}

}  // namespace

SSkbSkeleton makeHeroSkeleton() {
  SSkbSkeleton s;
  for (const SHeroBone& b : kBones) s.bones.push_back({b.name, b.parent});
  // The hero's step asks for states by number; those it has no motion for stay unplayed names.
  s.states.resize(kHeroStateCount);
  for (size_t i = 0; i < s.states.size(); i++) s.states[i] = "unused" + std::to_string(i);
  const std::pair<int32_t, const char*> kNames[] = {{kHeroIdle, "idle"},
                                                    {kHeroIdleCigar, "idlecigar"},
                                                    {kHeroWalk, "walk"},
                                                    {kHeroSwitchRight, "switchright"},
                                                    {kHeroSwitchLeft, "switchleft"},
                                                    {kHeroRun, "run"},
                                                    {kHeroRunBack, "runback"},
                                                    {kHeroFall, "fall"},
                                                    {kHeroJetHover, "jethover"},
                                                    {kHeroJetFire, "jetfire"},
                                                    {kHeroLand, "land"},
                                                    {kHeroGetUpFront, "getupfront"},
                                                    {kHeroGetUpBack, "getupback"}};
  for (const auto& [state, name] : kNames) s.states[size_t(state)] = name;
  s.motions.push_back(makeIdle());
  s.motions.push_back(makeWalk());
  s.motions.push_back(makeRun("run", kHeroRun));
  s.motions.push_back(makeRun("runback", kHeroRunBack));
  s.motions.push_back(makeSwitch("switchright", kHeroSwitchRight));
  s.motions.push_back(makeSwitch("switchleft", kHeroSwitchLeft));
  s.motions.push_back(makeAirborne("fall", kHeroFall, true));
  s.motions.push_back(makeAirborne("jethover", kHeroJetHover, true));
  s.motions.push_back(makeAirborne("jetfire", kHeroJetFire, true));
  s.motions.push_back(makeAirborne("land", kHeroLand, false));
  // What the hero stands in as its soft body lets go, and the two ways it gets up off the floor.
  SSkbMotion standDefault = makeIdle();
  standDefault.name = "standdefault";
  s.motions.push_back(standDefault);
  s.motions.push_back(makeAirborne("getupfront", kHeroGetUpFront, false));
  s.motions.push_back(makeAirborne("getupback", kHeroGetUpBack, false));
  s.motions.push_back(makeIdleCigar());
  linkMotions(&s);
  return s;
}

SBfmModel makeHeroModel(const char* skeletonName, const char* texture) {
  SBfmModel m;
  m.skeletonName = skeletonName;
  CMaterial material;
  strncpy(material.base.name, texture, sizeof material.base.name - 1);
  m.materials.push_back(material);
  m.childBones.assign(kBoneCount, -1);
  auto addPart = [&m](const char* name, int bone, const CBoundingBox3D& box) {
    SBfmPart part;
    part.name = name;
    part.boneIndex = bone;
    part.box = box;
    SBfmPacket packet;
    packet.partIndex = int(m.parts.size());
    addBoneBox(&packet, bone, box);
    m.parts.push_back(part);
    m.packets.push_back(packet);
  };
  for (int i = 0; i < kBoneCount; i++) {
    const SHeroBone& b = kBones[i];
    m.restPositions.push_back(b.rest);
    if (b.parent >= 0 && m.childBones[size_t(b.parent)] < 0) m.childBones[size_t(b.parent)] = i;
    addPart(kBonePartNames[i], i, limbBox(b));
  }
  for (const SExtraPart& p : kExtraParts) addPart(p.name, p.bone, p.box);
  return m;
}

std::vector<uint8_t> makeHeroLipValues() {
  std::vector<uint8_t> values;
  for (int i = 0; i < 60; i++) values.push_back(uint8_t((i * 5) % 16));
  return values;
}

std::string buildHeroBlock(const std::string& name, float x, float y, float z, const std::string& modelName) {
  SCharacterBlock c;
  c.name = name;
  c.x = x, c.y = y, c.z = z;
  return buildHeroBlock(c, modelName);
}

std::string buildHeroBlock(SCharacterBlock c, const std::string& modelName, int32_t motionFrame) {
  c.className = "CMainCharacter";
  c.hero = true;
  std::string out = buildCharacterBlock(c);
  // The character's block ends with its closing line; the hero's own properties go before it.
  out.erase(out.rfind("} CMainCharacter"));
  out += blockLine(blockQuoted(modelName), "modelName");
  out += "\t{ // motion state\n";
  out += "\t\t\"idle\"," + std::to_string(motionFrame) + " // current motion name, curFrameNumber\n";
  out += "\t}\n";
  out += "} CMainCharacter " + blockQuoted(c.name) + "\n";
  return out;
}

}  // namespace tools
