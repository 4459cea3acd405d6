// Bone keys and skeletal animations: packed rotation keys turned into quaternions through two
// small sine and cosine tables (no library trigonometry per key), vector keys, the two track
// samplers, the blend of two bone transforms, and the animation record that holds every key of
// one motion in one block.
#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/model/motion.h"

constexpr int kMaxBones = 120;

// One bone's local transform.
struct SPoseBone {
  CQuaternion rotation;
  CVector scale;
  CVector translation;
};
static_assert(sizeof(SPoseBone) == 40);

// Angles in 1/65536 of a turn.
struct SBoneRotationKey {
  int16_t frame;
  uint16_t pitch;
  uint16_t bank;
  uint16_t heading;
};
static_assert(sizeof(SBoneRotationKey) == 8);

struct SBoneVectorKey {
  int32_t frame;
  float x, y, z;
};
static_assert(sizeof(SBoneVectorKey) == 16);

struct SRotationTrack {
  int32_t count;
  const SBoneRotationKey* keys;
};
struct SVectorTrack {
  int32_t count;
  const SBoneVectorKey* keys;
};
struct SBoneTrack {
  SRotationTrack rotation;
  SVectorTrack scale;
  SVectorTrack translation;  // offsets from the rest position
};

extern float gKeySinTable[129];
extern float gKeyCosTable[129];
extern const CVector gUnitScale;
void initSkeletonTrigTables();

CQuaternion rotationKeyToQuaternion(const SBoneRotationKey& key);
// A key angle from radians.
uint16_t angleToKeyAngle(float radians);
CQuaternion sampleRotationTrack(const SRotationTrack& track, float frame);
CVector* sampleVectorTrack(const SVectorTrack& track, CVector* out, float frame, const CVector& defaultValue);
// out may be a or b.
void lerpBoneTransform(const SPoseBone& a, const SPoseBone& b, SPoseBone& out, float t);

class CSkeletalAnimation : public SMotion {
 public:
  uint8_t* keyData = nullptr;  // every key of the animation
  int32_t trackCount = 0;
  SBoneTrack tracks[kMaxBones] = {};
  SVectorTrack motionTrack = {};  // root motion

  CSkeletalAnimation() = default;
  ~CSkeletalAnimation() override;
  void clear() override;
  void loadBinary(CInStream* stream, const char* source = "stream") override;
  int getMemorySize() const;
};
