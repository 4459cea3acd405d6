// Writes skeletons (.skb, version 2; also the body of a "_skl" package chunk) with their
// motions and key tracks, and motions in their text form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/model/bonekeys.h"

namespace tools {

struct SSkbTransition {
  int32_t stateKey = 0;
  int32_t kind = 1;
  int32_t targetMotion = 0;
  float targetFrame = 0;
  float duration = 0;
  bool flag = false;
};

struct SSkbTrack {
  std::vector<SBoneRotationKey> rotation;
  std::vector<SBoneVectorKey> scale;
  std::vector<SBoneVectorKey> translation;
};

struct SSkbMotion {
  std::string name;  // at most 29 characters
  float rate = 30;
  int32_t state = 0;
  int32_t frameCount = 1;
  int32_t endFrame = 1;
  SSkbTransition endTransition;
  std::vector<SSkbTransition> transitions;
  std::vector<std::pair<int32_t, int32_t>> events;  // frame, event number
  std::vector<int32_t> keys;
  std::vector<SSkbTrack> tracks;  // one per bone
  std::vector<SBoneVectorKey> rootMotion;
};

struct SSkbBone {
  std::string name;  // at most 31 characters
  int32_t parent = -1;
};

struct SSkbSkeleton {
  int32_t version = 2;
  std::vector<SSkbBone> bones;
  std::vector<std::string> states;  // at most 29 characters each
  std::vector<SSkbMotion> motions;
};

// A rotation key from angles in radians.
SBoneRotationKey rotationKey(int frame, float pitch, float bank, float heading);
SBoneVectorKey vectorKey(int frame, const CVector& v);

// One motion's binary record (the motion and its tracks), as the skeleton file holds it.
void appendSkbMotion(const SSkbMotion& motion, std::vector<uint8_t>* out);
// The file's bytes; false with the reason when the skeleton does not fit its format (the version
// is written as given, so tests can make files the loader must refuse).
bool buildSkb(const SSkbSkeleton& skeleton, std::vector<uint8_t>* out, std::string* error = nullptr);
bool writeSkb(const std::string& path, const SSkbSkeleton& skeleton, std::string* error = nullptr);
// The text form of a motion (its tracks are not part of it).
std::string motionText(const SSkbMotion& motion);

}  // namespace tools
