/*
 * Binds an instance to its model, owns the pose, tween and matrix arrays, and turns motion samples
 * into the pose from which the matrices are built. setModelName only records the name; preCache
 * has to follow, since it finds the model, sizes the arrays and computes the first pose and box.
 * From then on computePose samples the current motion and mixes in the outgoing one, while other
 * methods replace or blend the whole pose or one subtree. Pose changes only mark matrices and box
 * as stale, through dirtyState, boneDirty and boxDirty; the rebuild waits until they are needed.
 */
#include "engine/model/dfminstance.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/base/fatal.h"
#include "engine/base/scratch.h"
#include "engine/model/deformable.h"
#include "engine/model/skeleton.h"

namespace {

SPoseBone* allocPose(int count) {
  // At least one element is allocated, so a skeleton without bones still gets a real array.
  auto* p = new (std::nothrow) SPoseBone[size_t(count > 0 ? count : 1)];
  if (!p) FATAL("Out of memory");
  return p;
}

// A pose of the instance's bones on the scratch stack, popped when it goes.
class CScratchPose {
 public:
  // The byte count is kept because the pop must release exactly what was pushed. Scratch memory is
  // a stack, so these objects have to go in the reverse order of their creation, which local
  // variables guarantee.
  explicit CScratchPose(int count) : size_(int(sizeof(SPoseBone)) * (count > 0 ? count : 1)) {
    pose_ = static_cast<SPoseBone*>(pushScratchMemory(size_));
  }
  ~CScratchPose() { popScratchMemory(size_); }
  SPoseBone* get() { return pose_; }

 private:
  int size_;
  SPoseBone* pose_;
};

}  // namespace

CDeformableModelInstance::CDeformableModelInstance() {
  memset(partStatus, 1, sizeof partStatus);
  clearTween();
}

CDeformableModelInstance::~CDeformableModelInstance() { freeMemory(); }

void CDeformableModelInstance::freeMemory() {
  delete[] pose;
  delete[] tweenPose;
  delete[] boneMatrices;
  // Clearing the pointers makes a second call harmless and lets captureTweenPose see that there is
  // no pose.
  pose = tweenPose = nullptr;
  boneMatrices = nullptr;
}

void CDeformableModelInstance::allocMemory() {
  freeMemory();
  pose = allocPose(boneCount);
  // Not filled here: tweenFromPose must stay 0 until captureTweenPose has copied a pose into it.
  tweenPose = allocPose(boneCount);
  boneMatrices = new (std::nothrow) CXform[size_t(boneCount > 0 ? boneCount : 1)];
  if (!boneMatrices) FATAL("Out of memory");
  for (int i = 0; i < boneCount; i++) {
    pose[i] = {{1, 0, 0, 0}, gUnitScale, gZeroVector};
    CXform::identity(boneMatrices[i]);
  }
}

void CDeformableModelInstance::setModelName(const char* name) {
  snprintf(modelName, sizeof modelName, "%s", name ? name : "");
  // Unbinds the old model, so getModelPtr is fatal until preCache has run for the new name.
  model = nullptr;
  memset(partStatus, 1, sizeof partStatus);
  dirtyState = -1;
  boxDirty = 1;
}

CDeformableModel* CDeformableModelInstance::getModelPtr() {
  if (!model) {
    if (modelName[0])
      FATAL("Tried to do something with model %s, but modelPtr not set.  (CDeformableModelInstance::preCache not "
            "called.", modelName);
    FATAL("CDeformableModelInstance::getModelPtr - modelPtr=NULL, and no name specified.");
  }
  return model;
}

CSkeleton* CDeformableModelInstance::getSkeleton() { return getModelPtr()->getSkeleton(); }

void CDeformableModelInstance::preCache() {
  CDeformableModel* m = getDeformableModel(modelName);
  model = m;
  getModelPtr();
  CSkeleton* skeleton = m->getSkeleton();
  boneCount = skeleton->boneCount;
  setMotionList(skeleton);
  // Cleared before computePose runs, which could otherwise blend from the tween array that
  // allocMemory has just replaced.
  tweenFromPose = 0;
  allocMemory();
  computePose();
  if (boxDirty) {
    updateBoneMatrices();
    m->calcBoundingBox(&box, boneMatrices, partStatus);
    boxDirty = 0;
  }
  // A snapshot of the box in the first pose. Later recalculations fill box and leave this copy
  // alone.
  cullBox = box;
}

void CDeformableModelInstance::samplePose(SPoseBone* out, int motion, float frame) {
  getSkeleton()->getPoseFrame(model, out, motion, frame);
}

void CDeformableModelInstance::computePose() {
  samplePose(pose, currentMotion, currentFrame);
  dirtyState = -1;
  boxDirty = 1;
  // tweenFraction is the share of the outgoing pose. That pose is either the frozen copy in
  // tweenPose or a fresh sample of the previous motion.
  if (tweenFraction > 0.001f) {
    if (tweenFromPose) {
      blendPose(tweenPose, tweenFraction, -1);
    } else {
      CScratchPose scratch(boneCount);
      samplePose(scratch.get(), previousMotion, previousFrame);
      blendPose(scratch.get(), tweenFraction, -1);
    }
  }
}

// Walks from the bone towards the root looking for start, so start belongs to its own subtree. A
// negative start is never found, which is why callers handle "all bones" separately.
bool CDeformableModelInstance::inSubtree(int bone, int start) const {
  const SBone* bones = model->skeleton->bones;
  for (int b = bone; b >= 0; b = bones[b].parent)
    if (b == start) return true;
  return false;
}

// Mixes other into the pose, where w is the weight of other: up to 0.001 the pose is kept, above
// 0.999 other is copied outright. A start of -1 means all bones.
void CDeformableModelInstance::blendPose(const SPoseBone* other, float w, int start) {
  if (w <= 0.001f) return;
  if (start >= 0) checkBone(start);
  if (w > 0.999f) {
    if (start == -1) {
      memcpy(pose, other, sizeof(SPoseBone) * size_t(boneCount));
      invalidatePose();
    } else {
      // Starting at start skips no descendant, because children have higher indices than their
      // parents.
      for (int i = start; i < boneCount; i++)
        if (inSubtree(i, start)) pose[i] = other[i];
      markBonesDirty(start);
    }
    return;
  }
  for (int i = start < 0 ? 0 : start; i < boneCount; i++)
    if (start < 0 || inSubtree(i, start)) lerpBoneTransform(pose[i], other[i], pose[i], w);
  markBonesDirty(start);
}

void CDeformableModelInstance::setPoseFromMotion(int motion, float frame, int start) {
  getModelPtr();
  if (start == -1) {
    samplePose(pose, motion, frame);
    invalidatePose();
    return;
  }
  checkBone(start);
  CScratchPose scratch(boneCount);
  samplePose(scratch.get(), motion, frame);
  for (int i = start; i < boneCount; i++)
    if (inSubtree(i, start)) pose[i] = scratch.get()[i];
  markBonesDirty(start);
}

void CDeformableModelInstance::blendMotion(int motion, float frame, float w, int start) {
  if (w <= 0.001f) return;
  getModelPtr();
  CScratchPose scratch(boneCount);
  samplePose(scratch.get(), motion, frame);
  blendPose(scratch.get(), w, start);
}

// Returns the subtree to the model's rest positions with unit scale, or the whole skeleton when
// start is negative.
void CDeformableModelInstance::resetPose(int start) {
  CDeformableModel* m = getModelPtr();
  if (start >= 0) checkBone(start);
  for (int i = start < 0 ? 0 : start; i < boneCount; i++)
    if (start < 0 || inSubtree(i, start)) pose[i] = {{1, 0, 0, 0}, gUnitScale, *m->getBoneRestPosition(i)};
  markBonesDirty(start);
}

void CDeformableModelInstance::getPose(SPoseBone* destination) const {
  memcpy(destination, pose, sizeof(SPoseBone) * size_t(boneCount));
}

void CDeformableModelInstance::invalidatePose() {
  dirtyState = -1;
  boxDirty = 1;
}

void CDeformableModelInstance::markBonesDirty(int bone) {
  // Everything is stale already. The box is too, since it is only marked current after the
  // matrices have been.
  if (dirtyState == -1) return;
  boxDirty = 1;
  if (bone == -1) {
    dirtyState = -1;
    return;
  }
  checkBone(bone);
  const SBone* bones = getSkeleton()->bones;
  boneDirty[bone] = 0xFF;
  // One ascending pass reaches all descendants because parents come first. If 2 hangs under 1 and
  // 4 under 2, marking 1 flags 2 and then 4, while a bone whose parent is clean stays clean.
  for (int i = bone + 1; i < boneCount; i++)
    if (bones[i].parent >= 0 && boneDirty[bones[i].parent]) boneDirty[i] = 0xFF;
  dirtyState = 0;
}

int CDeformableModelInstance::findPatchToFrame(int, float, int targetMotion) {
  getSkeleton()->motion(targetMotion);
  return 0;
}

void CDeformableModelInstance::clearTween() {
  tweenFromPose = 0;
  CMotionController::clearTween();
}

// Adds the weighted travel between two frames to motionDelta, so several motions can each
// contribute a share. Going from x = 10 to x = 16 at weight 0.5 adds 3.
void CDeformableModelInstance::accumulateMotionDelta(int motion, float from, float to, float weight) {
  CSkeletalAnimation* a = getSkeleton()->animation(motion);
  if (from < 0) from = 0;
  if (to > float(a->frameCount)) to = float(a->frameCount);
  CVector v0, v1;
  sampleVectorTrack(a->motionTrack, &v0, from, gZeroVector);
  sampleVectorTrack(a->motionTrack, &v1, to, gZeroVector);
  motionDelta.x += (v1.x - v0.x) * weight;
  motionDelta.y += (v1.y - v0.y) * weight;
  motionDelta.z += (v1.z - v0.z) * weight;
}

void CDeformableModelInstance::captureTweenPose(const STransition*) {
  if (tweenType >= STransition::kTweenPosePose && tweenType <= STransition::kTweenMotionMotion && pose) {
    // Recomputing first bakes a tween still in progress into the copy, so the next one starts from
    // the mixed pose. tweenFromPose is set only after the copy, since computePose reads it.
    computePose();
    memcpy(tweenPose, pose, sizeof(SPoseBone) * size_t(boneCount));
    tweenFromPose = 1;
  } else {
    tweenFromPose = 0;
  }
}

void nullDebugPrintf(const char*, ...) {}
