// The skinned model of one character: a motion controller that plays the motions of the model's
// skeleton, the pose that results, the bone matrices kept current by a three-state dirty scheme
// (all stale, some flagged, all current), part visibility, the box, the skinned draw and the hit
// tests against the parts' boxes in bone space.
#pragma once

#include <cstdint>

#include "engine/math/box.h"
#include "engine/math/xform.h"
#include "engine/model/bonekeys.h"
#include "engine/model/motionctrl.h"

class CDeformableModel;
class CSkeleton;
struct CMaterial;
struct SVertex;
struct SVertexBone;

// Written by the hit tests and read by the caller right after the call.
struct SDeformableHit {
  int32_t part;
  CVector normal;
  int32_t other[2];
};
extern SDeformableHit gDeformableHit;

// Severed body parts take a copy of the part before it is hidden; the effects fill this in.
using DismemberHook = void (*)(void* bodyPart, class CDeformableModelInstance* instance, int part);
extern DismemberHook gDismemberHook;

class CDeformableModelInstance : public CMotionController {
 public:
  static constexpr int kMaxParts = 100;

  CBoundingBox3D cullBox = {};
  CVector motionDelta = {0, 0, 0};
  SPoseBone* pose = nullptr;
  uint8_t tweenFromPose = 0;
  SPoseBone* tweenPose = nullptr;
  int32_t dirtyState = -1;  // -1 all stale, 0 the flagged bones stale, 1 all current
  uint8_t boneDirty[kMaxBones] = {};
  uint8_t boxDirty = 1;
  CBoundingBox3D box = {};
  CXform* boneMatrices = nullptr;
  uint8_t partStatus[kMaxParts];
  int32_t lod = 0;
  char modelName[80] = {};
  CDeformableModel* model = nullptr;
  int32_t boneCount = 0;

  CDeformableModelInstance();
  ~CDeformableModelInstance() override;
  CDeformableModelInstance(const CDeformableModelInstance&) = delete;
  CDeformableModelInstance& operator=(const CDeformableModelInstance&) = delete;

  int findPatchToFrame(int motion, float frame, int targetMotion) override;
  void clearTween() override;
  void accumulateMotionDelta(int motion, float fromFrame, float toFrame, float weight) override;
  void captureTweenPose(const STransition* transition) override;

  // Binding and memory.
  void setModelName(const char* name);
  void preCache();
  void allocMemory();
  void freeMemory();
  CDeformableModel* getModelPtr();
  CSkeleton* getSkeleton();

  // Pose.
  void computePose();
  void setPoseFromMotion(int motion, float frame, int startBone);
  void blendMotion(int motion, float frame, float weight, int startBone);
  void blendPose(const SPoseBone* other, float weight, int startBone);
  void resetPose(int startBone);
  void getPose(SPoseBone* destination) const;
  void invalidatePose();
  void markBonesDirty(int bone);

  // Bones.
  CVector* getBonePosition(CVector* out, int bone);
  CXform* getBoneMatrix(int bone);
  void updateBoneMatrices();
  CXform* getBoneMatrices();
  CVector* getBoneTranslation(CVector* out, int bone);
  void setBoneTranslation(int bone, const CVector& v);
  CQuaternion getBoneRotation(int bone);
  void setBoneRotation(int bone, const CQuaternion& q);
  void setBoneScale(int bone, const CVector& v);
  SPoseBone* getBoneTransform(int bone);
  void setBoneTransform(int bone, const SPoseBone& transform);
  CQuaternion getBoneWorldRotation(int bone);
  void setBoneWorldRotation(int bone, const CQuaternion& q);
  int getBoneParent(int bone);

  // Drawing, parts and hit tests.
  void render(int lodIndex, CMaterial* material);
  void evalVertexBone(const SVertexBone& vertex, SVertex* out);
  bool getPartStatus(int part);
  void setPartStatus(int part, bool visible);
  void showAllParts();
  void severPart(void* bodyPart, int part);
  CBoundingBox3D* getBoundingBox();
  float rayIntersect(const CVector& start, const CVector& delta);
  float findClosestPart(const CVector& point, CVector* out);

 private:
  bool inSubtree(int bone, int start) const;
  void checkBone(int bone) const;
  void rebuildBone(int bone);
  void samplePose(SPoseBone* out, int motion, float frame);
};

void nullDebugPrintf(const char* format, ...);
