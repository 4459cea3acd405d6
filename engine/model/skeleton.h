// Skeletons (.skb files in "data", "_skl" package chunks): the bone hierarchy of a family of
// skinned models, its state names and one skeletal animation per motion, with the pose samplers
// that turn a motion and a frame into local bone transforms of a deformable model; and the
// process-wide table that shares skeletons by name.
#pragma once

#include <cstdint>

#include "engine/model/bonekeys.h"

class CDeformableModel;
class COutStream;

constexpr int32_t kSkeletonVersion = 2;
constexpr int kSkeletonNameSize = 80;
constexpr int kBoneNameSize = 32;
constexpr int kMaxSkeletons = 10;

struct SBone {
  char name[kBoneNameSize];
  int32_t parent;  // -1 for a root; always below the bone's own index
};

class CSkeleton : public CMotionList {
 public:
  char name[kSkeletonNameSize];
  int32_t boneCount = 0;
  SBone bones[kMaxBones];
  int32_t motionCount = 0;
  CSkeletalAnimation* motions = nullptr;

  CSkeleton();
  ~CSkeleton() override;
  void clear() override;
  int getMotionCount() override { return motionCount; }
  SMotion* motion(int index) override { return animation(index); }
  CSkeletalAnimation* animation(int index);

  void load(const char* name);
  void loadStreamBinary(CInStream* stream, const char* name);
  int findBone(const char* boneName, bool fatal) const;
  void getPoseFrame(CDeformableModel* model, SPoseBone* pose, int motion, float frame);
  void getOneBonePoseFrame(CDeformableModel* model, SPoseBone* out, int motion, float frame, int bone);
  // Parent steps from bone up to ancestor; -1 when it is not one. Ancestor -1: depth plus one.
  int getBoneDistance(int bone, int ancestor) const;
  int getMemorySize() const;
};

// A name with its extension replaced (or added) into out.
void replaceExtension(const char* name, const char* extension, char* out, int size);

CSkeleton* getSkeleton(const char* name);
void getSkeletonMemoryStats(char* buffer, int size);
void printSkeletonMemoryReport(COutStream* stream);
