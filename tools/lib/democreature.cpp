/*
 * Turns a compact creature description into a playable skeleton, a model of plain boxes and a
 * mission-file block. demoCreatureOf picks the description for a class; makeCreatureSkeleton makes
 * one motion per state and links them, while makeCreatureModel places a box on each bone. Skeleton
 * and model must come from the same description, since both number the root 0 and the named bones
 * from 1 in list order. The block builders take the character writer's text and insert the model's
 * lines before its closing line.
 */
#include "tools/lib/democreature.h"

#include <cmath>
#include <cstring>

#include "tools/lib/blocktext.h"
#include "tools/lib/characterwriter.h"

namespace tools {

namespace democreature {

bool contains(const std::vector<int32_t>& list, int32_t value) {
  for (int32_t v : list)
    if (v == value) return true;
  return false;
}

// The first override for a state wins; a state without one gets the creature's common segment
// count.
int32_t segmentsOf(const SDemoCreature& c, int32_t state) {
  for (const auto& [s, n] : c.segmentOverrides)
    if (s == state) return n;
  return c.segments;
}

// The root's box and one per named bone, each bone set out on a ring around the root.
CVector restOf(int bone, int count, float size) {
  // The root sits at the centre, higher than the rest: at size 2 its height is 3 and the others'
  // is 1.
  if (bone == 0) return CVector(0, 1.5f * size, 0);
  // Named bones share the full circle evenly: with four of them, count is 5 and they stand at 0,
  // 90, 180 and 270 degrees. The guard keeps the divisor from reaching zero.
  const float a = 2.0f * float(M_PI) * float(bone - 1) / float(count > 1 ? count - 1 : 1);
  return CVector(std::sin(a) * size, 0.5f * size, std::cos(a) * size);
}

// These are half sizes around the bone: at size 2 the root's box is 3.2 wide and the others' 1.2.
CBoundingBox3D boxOf(int bone, float size) {
  const float h = bone == 0 ? 0.8f * size : 0.3f * size;
  return {{-h, -h, -h}, {h, h, h}};
}

// Builds one state's motion from the description. Its ending names only the target state; the
// motion index stays 0 until linkMotions fills it in, which needs the full list of motions.
SSkbMotion makeMotion(const SDemoCreature& c, const std::string& name, int32_t state) {
  SSkbMotion m;
  m.name = name;
  m.rate = c.rate;
  for (const auto& [s, rate] : c.rateOverrides)
    if (s == state) m.rate = rate;
  m.state = state;
  const int32_t segments = segmentsOf(c, state);
  m.frameCount = m.endFrame = segments * c.framesPerSegment;
  // Keys mark the inner segment borders only: four segments of 6 frames give keys at 6, 12 and 18
  // in a motion of 24 frames, and a single segment gives none.
  for (int32_t k = 1; k < segments; k++) m.keys.push_back(k * c.framesPerSegment);
  // Dying is tested first because a state can be both a dying state and the pose another one leads
  // to. With dying states 11 and 12 and an offset of 1, state 12 must go on to 13 rather than
  // hold. Standing, looping states and final dead poses repeat themselves; everything else returns
  // to standing.
  if (contains(c.dyingStates, state))
    m.endTransition = {state + c.deadPoseOffset, 1, 0, 0, 0, true};
  else if (state == 0 || contains(c.loopingStates, state) || contains(c.dyingStates, state - c.deadPoseOffset))
    m.endTransition = {state, 1, 0, 0, 0, false};
  else
    m.endTransition = {0, 1, 0, 0, 0, true};
  for (const SCreatureSignal& s : c.signals)
    if (s.state == state) m.events.push_back({s.frame, s.signal});
  // One track per bone plus one for the root; only the root's is filled in.
  m.tracks.resize(c.boneNames.size() + 1);
  // The root sways a little so that every motion poses differently.
  SSkbTrack sway;
  // A key falls on every segment border, the last frame included, with alternating sign: state 3
  // swings between -0.06 and 0.06. The standing state is multiplied by zero and stays still.
  // framesPerSegment must be above zero, as it is both the step and a divisor.
  for (int f = 0; f <= m.frameCount; f += c.framesPerSegment)
    sway.rotation.push_back(rotationKey(f, 0.02f * float(state) * ((f / c.framesPerSegment) % 2 ? 1.0f : -1.0f), 0, 0));
  m.tracks[0] = sway;
  // Speed is distance per second, turned into the total travel at the last frame: 8 over 24 frames
  // at 30 a second gives 6.4 along z.
  for (const auto& [s, speed] : c.rootSpeeds)
    if (s == state)
      m.rootMotion = {vectorKey(0, CVector(0, 0, 0)),
                      vectorKey(m.frameCount, CVector(0, 0, speed * float(m.frameCount) / c.rate))};
  return m;
}

// The first match wins, so state 0 finds "stand" and not the later "standdefault". A state that no
// motion has falls back to index 0, which is standing.
int motionOfState(const SSkbSkeleton& s, int32_t state) {
  for (size_t i = 0; i < s.motions.size(); i++)
    if (s.motions[i].state == state) return int(i);
  return 0;
}

// Every motion jumps at once to any other state asked for, so a requested state plays in the
// frame after the request.
void linkMotions(SSkbSkeleton* s) {
  for (SSkbMotion& m : s->motions) {
    // Turns the state named by the ending into a motion index. A dead pose beyond stateCount would
    // silently become standing, so the count must cover each dying state plus the offset.
    m.endTransition.targetMotion = motionOfState(*s, m.endTransition.stateKey);
    for (const SSkbMotion& other : s->motions) {
      // A motion gets no jump to its own state, and "standdefault" is never a target, though it
      // does get jumps of its own. With 13 states each motion thus has 12.
      if (other.state == m.state || other.name == "standdefault") continue;
      m.transitions.push_back({other.state, 1, motionOfState(*s, other.state), 0, 0, false});
    }
  }
}

SDemoCreature withBones(const char* name, std::initializer_list<const char*> bones) {
  SDemoCreature c;
  c.name = name;
  for (const char* b : bones) c.boneNames.push_back(b);
  return c;
}

}  // namespace democreature

// Gives the description for a creature class. Values not set in a branch keep the struct's
// defaults, and an unknown class name yields a plain default without name or bones instead of an
// error.
SDemoCreature demoCreatureOf(const std::string& className) {
  SDemoCreature c;
  if (className == "CBeast") {
    c = democreature::withBones("enemy_beast", {"Tail", "Spine_Hind", "Head_1", "R_Arm_Hind_Hand_Finger2_Lower",
                                  "L_Arm_Hind_Hand_Finger2_Lower", "R_Leg_Mid_Lower", "R_Leg_Mid_Foot",
                                  "L_Leg_Mid_Lower", "L_Leg_Mid_Foot"});
    c.dyingStates = {9, 11, 13};
    c.loopingStates = {1, 3, 8};
    c.signals = {{1, 3, 1}, {1, 15, 7}, {4, 3, 2001}};
  } else if (className == "CCrab") {
    c = democreature::withBones("enemy_crab", {"Head_20", "R_Leg_Mid_Foot", "L_Leg_Mid_Foot", "R_Leg_Hind_Foot",
                                 "L_Leg_Hind_Foot", "Head_1", "Head_5", "Head_8", "Shoulder_Mid", "Tail_1"});
    c.stateCount = 13;
    c.dyingStates = {7, 9, 11};
    c.loopingStates = {3, 6};
    c.signals = {{3, 3, 1}, {3, 15, 7}, {1, 3, 1005}, {4, 3, 1010}};
  } else if (className == "CCrawler") {
    c = democreature::withBones("ENEMY_CRAWLER", {"R_Arm_Fore_Hand_Finger2_Lower", "L_Arm_Fore_Hand_Finger2_Lower",
                                    "R_Leg_Fore_Foot_Toe1_Upper", "L_Leg_Fore_Foot_Toe1_Upper", "Hip_Hind",
                                    "Shoulder_Fore", "R_Arm_Fore_Lower", "L_Arm_Fore_Lower", "Head_2"});
    c.dyingStates = {9, 11, 13};
    c.loopingStates = {1, 8};
    c.signals = {{1, 3, 1}, {1, 15, 7}};
    // The breath's window (phases 1 to 3) outlasts its 0.4 s tick.
    c.framesPerSegment = 10;
  } else if (className == "CDog") {
    c = democreature::withBones("enemy_dog", {"Shoulder_Fore", "Shoulder_Hind", "Hip_Mid", "Thorax_Mid", "R_Arm_Mid_Forearm",
                                "L_Arm_Mid_Forearm", "R_Arm_Fore_Foot", "L_Arm_Fore_Foot", "Head_1", "Head_6"});
    c.stateCount = 14;
    c.dyingStates = {8, 10, 12};
    c.loopingStates = {1, 7};
    c.signals = {{1, 3, 1}, {1, 15, 7}, {2, 9, 5000}};
    c.size = 1.5f;  // the shot leaves the muzzle clear of the floor
  } else if (className == "CParasite") {
    c = democreature::withBones("ENEMY_PARASITE", {"Tail_2", "Head_1"});
    c.stateCount = 6;
    c.loopingStates = {4};
    c.signals = {{1, 12, 5000}};
    c.size = 0.5f;
  } else if (className == "CSpider") {
    c = democreature::withBones("enemy_spider", {"Shoulder_Mid", "Thorax_Fore", "R_Leg_Fore_Foot_Toe1_Upper",
                                   "L_Leg_Fore_Foot_Toe1_Upper", "R_Arm_Mid_Hand", "L_Arm_Mid_Hand", "R_Arm_Fore_Hand",
                                   "L_Arm_Fore_Hand", "Head_1", "Head_3"});
    c.stateCount = 13;
    c.dyingStates = {7, 9, 11};
    c.loopingStates = {1, 2, 6};
    c.signals = {{1, 3, 1}, {1, 15, 7}, {4, 3, 2001}};
  } else if (className == "CPiranha") {
    c = democreature::withBones("enemy_piranha", {"Hip_Mid", "Head_3", "Head_2", "R_Leg_Fore_Lower",
                                    "L_Leg_Fore_Lower", "R_Leg_Mid_Lower", "L_Leg_Mid_Lower"});
    c.stateCount = 12;
    c.dyingStates = {6, 8, 10};
    c.loopingStates = {1, 5};
    c.signals = {{1, 3, 1}, {1, 15, 7}};
    // Only states 1 and 2 carry the root forward; the other motions play on the spot.
    c.rootSpeeds = {{1, 8.0f}, {2, 6.0f}};
  } else if (className == "CRoach") {
    c = democreature::withBones("ENEMY_ROACH", {"Head_1", "Head_2", "Head_4", "R_Leg_Hind_Foot_Toe1_Upper",
                                  "L_Leg_Hind_Foot_Toe1_Upper", "R_Leg_Mid_Foot_Toe1_Upper",
                                  "L_Leg_Mid_Foot_Toe1_Upper", "Head_5", "Head", "Thorax_Fore", "Spine_Mid",
                                  "Tail_2"});
    c.stateCount = 14;
    c.dyingStates = {8, 9, 10};
    // The three dying states are neighbours, so their dead poses lie three further on: 8, 9 and 10
    // lead to 11, 12 and 13, the last of the 14 states.
    c.deadPoseOffset = 3;
    c.loopingStates = {1, 2, 5, 7};
    c.signals = {{1, 3, 1}, {1, 15, 7}};
    // The breath's window (phases 1 to 3) outlasts its first 0.7 s tick.
    c.framesPerSegment = 12;
  } else if (className == "CTVBat") {
    c = democreature::withBones("bat", {"Body", "L_Wing", "R_Wing"});
    c.stateCount = 4;
    c.loopingStates = {3};
  } else if (className == "CSwarm") {
    c = democreature::withBones("enemy_swarm", {"R_Leg_Fore_Lower", "R_Leg_Mid_Foot", "L_Leg_Mid_Foot"});
    c.stateCount = 8;
    c.loopingStates = {1, 2, 7};
    c.size = 0.4f;
  }
  return c;
}

// The order matters: motions are added by rising state so that index and state agree,
// "standdefault" follows as an extra motion with no entry among the states, and linking comes last
// because it searches the finished list.
SSkbSkeleton makeCreatureSkeleton(const SDemoCreature& c) {
  SSkbSkeleton s;
  s.bones.push_back({"Root", -1});
  // Every named bone hangs directly from the root, so there are no deeper chains.
  for (const std::string& b : c.boneNames) s.bones.push_back({b, 0});
  for (int32_t state = 0; state < c.stateCount; state++) {
    const std::string name = state == 0 ? "stand" : "state" + std::to_string(state);
    s.states.push_back(name);
    s.motions.push_back(democreature::makeMotion(c, name, state));
  }
  s.motions.push_back(democreature::makeMotion(c, "standdefault", 0));
  democreature::linkMotions(&s);
  return s;
}

SBfmModel makeCreatureModel(const SDemoCreature& c, const char* skeletonName, const char* texture) {
  SBfmModel m;
  m.skeletonName = skeletonName;
  CMaterial material;
  // At most one character less than the field is copied, so a longer texture name is cut and the
  // last byte is left untouched.
  strncpy(material.base.name, texture, sizeof material.base.name - 1);
  m.materials.push_back(material);
  const int count = int(c.boneNames.size()) + 1;
  // -1 stands for no child; only the root gets one, bone 1, and only when a named bone exists.
  m.childBones.assign(size_t(count), -1);
  if (count > 1) m.childBones[0] = 1;
  for (int i = 0; i < count; i++) {
    m.restPositions.push_back(democreature::restOf(i, count, c.size));
    SBfmPart part;
    // Part names are cut to 29 characters, which "R_Arm_Hind_Hand_Finger2_Lower" just fills. The
    // skeleton keeps the full name, so a longer one would differ between the two.
    part.name = i == 0 ? "Root" : c.boneNames[size_t(i - 1)].substr(0, 29);
    part.boneIndex = i;
    part.box = democreature::boxOf(i, c.size);
    m.parts.push_back(part);
    SBfmPacket packet;
    // Part, bone and packet share one index, with one box each.
    packet.partIndex = i;
    addBoneBox(&packet, i, part.box);
    m.packets.push_back(packet);
  }
  return m;
}

// Shorthand for a creature with default properties at the given place.
std::string buildCreatureBlock(const std::string& className, const std::string& name, float x, float y, float z,
                               const std::string& modelName) {
  SCharacterBlock b;
  b.className = className;
  b.name = name;
  b.x = x, b.y = y, b.z = z;
  return buildCreatureBlock(b, modelName);
}

// Adds the model name as the last property. The closing line is cut off and written again after
// it; searching from the end finds that line rather than earlier text. The character writer always
// ends with it, so the search has something to find.
std::string buildCreatureBlock(const SCharacterBlock& b, const std::string& modelName) {
  std::string out = buildCharacterBlock(b);
  const std::string closing = "} " + b.className;
  out.erase(out.rfind(closing));
  out += blockLine(blockQuoted(modelName), "modelName");
  out += closing + " " + blockQuoted(b.name) + "\n";
  return out;
}

// Extends a default character block in the same way, with several lines of the bat's own. The
// creature part has already written a speed of its own, so the key appears twice, the bat's value
// second.
std::string buildBatBlock(const SBatBlock& bat) {
  CCNumbers numbers;
  SCharacterBlock b;
  b.className = "CTVBat";
  b.name = bat.name;
  b.x = bat.x, b.y = bat.y, b.z = bat.z;
  std::string out = buildCharacterBlock(b);
  const std::string closing = "} CTVBat";
  out.erase(out.rfind(closing));
  out += blockLine(blockNumber(bat.homeX) + "," + blockNumber(bat.homeY) + "," + blockNumber(bat.homeZ), "homePos");
  out += blockLine(blockQuoted("bat.dfm"), "modelName");
  out += blockLine(blockNumber(bat.speed), "speed");
  out += blockLine(blockNumber(bat.maxDistance), "maxDistance");
  out += blockLine(blockNumber(bat.maxHeight), "maxHeight");
  out += blockLine(blockNumber(bat.rotSpeed), "rotSpeed");
  out += blockLine(blockNumber(bat.moveSpeed), "moveSpeed");
  out += blockLine("0", "state");
  // The call is written as a bare quoted value without a key, so its place between state and the
  // timer lines is all that identifies it.
  out += "\t" + blockQuoted(bat.call) + "\n";
  out += blockLine(blockNumber(bat.callMin), "periodicSoundTimerMin");
  out += blockLine(blockNumber(bat.callMax), "periodicSoundTimerMax");
  out += closing + " " + blockQuoted(bat.name) + "\n";
  return out;
}

}  // namespace tools
