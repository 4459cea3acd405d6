// Bones, matrices, drawing, parts and hit tests of a deformable model instance.
#include <cmath>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/scratch.h"
#include "engine/draw/vertex.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/model/skeleton.h"
#include "engine/model/worldhooks.h"

SDeformableHit gDeformableHit = {-1, {0, 0, 0}, {-1, -1}};
DismemberHook gDismemberHook = nullptr;

namespace {

// The local matrix of a pose bone: the rotation (not assumed unit) with each column scaled, and
// the translation in the fourth column.
void localMatrix(const SPoseBone& b, CXform& m) {
  const CQuaternion& q = b.rotation;
  float n = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  // Dividing by the squared length lets a rotation of any length work. With w = z = 1 and x = y =
  // 0, n is 2 and s is 1, so m[0][0] is 0 and m[0][1] is -1 before scaling, a clean quarter turn
  // about z. An all-zero rotation gives s = 0, which leaves a plain scale matrix instead of a
  // division by zero.
  float s = n > 0 ? 2.0f / n : 0;
  const CVector& k = b.scale;
  m.m[0][0] = (1 - s * (q.y * q.y + q.z * q.z)) * k.x;
  m.m[0][1] = s * (q.x * q.y - q.w * q.z) * k.y;
  m.m[0][2] = s * (q.x * q.z + q.w * q.y) * k.z;
  m.m[0][3] = b.translation.x;
  m.m[1][0] = s * (q.x * q.y + q.w * q.z) * k.x;
  m.m[1][1] = (1 - s * (q.x * q.x + q.z * q.z)) * k.y;
  m.m[1][2] = s * (q.y * q.z - q.w * q.x) * k.z;
  m.m[1][3] = b.translation.y;
  m.m[2][0] = s * (q.x * q.z - q.w * q.y) * k.x;
  m.m[2][1] = s * (q.y * q.z + q.w * q.x) * k.y;
  m.m[2][2] = (1 - s * (q.x * q.x + q.y * q.y)) * k.z;
  m.m[2][3] = b.translation.z;
}

// A bone whose matrix cannot be inverted (scaled to nothing) has no box to hit.
bool invertible(const CXform& x) { return fabsf(CXform::determinant(x)) > 1e-12f; }

}  // namespace

void CDeformableModelInstance::checkBone(int bone) const {
  if (bone < 0 || bone >= boneCount)
    FATAL("CDeformableModelInstance - bone %d out of range (model %s has %d bones)", bone, modelName, boneCount);
}

// Builds one bone's matrix as its local matrix followed by its parent's. The parent's entry in
// boneMatrices must already be current, so callers have to go from parents to children. It leaves
// dirtyState and boneDirty to the caller.
void CDeformableModelInstance::rebuildBone(int bone) {
  auto* local = static_cast<CXform*>(pushScratchMemory(sizeof(CXform)));
  localMatrix(pose[bone], *local);
  int parent = model->skeleton->bones[bone].parent;
  if (parent < 0)
    boneMatrices[bone] = *local;
  else
    CXform::concat(boneMatrices[bone], *local, boneMatrices[parent]);
  popScratchMemory(sizeof(CXform));
}

void CDeformableModelInstance::updateBoneMatrices() {
  if (dirtyState == 1) return;
  getModelPtr();
  // One ascending pass is enough as long as a parent has a lower index than its children.
  // markBonesDirty depends on the same order.
  for (int i = 0; i < boneCount; i++) rebuildBone(i);
  dirtyState = 1;
  // Flags left over from the flagged state would count as stale again as soon as markBonesDirty
  // returned to that state, and would spread to their children.
  memset(boneDirty, 0, sizeof boneDirty);
}

CXform* CDeformableModelInstance::getBoneMatrices() {
  updateBoneMatrices();
  return boneMatrices;
}

// Brings one bone up to date without paying for the whole skeleton. The returned pointer goes into
// boneMatrices, so its contents change with later rebuilds and it dies when allocMemory or
// freeMemory runs.
CXform* CDeformableModelInstance::getBoneMatrix(int bone) {
  getModelPtr();
  checkBone(bone);
  // In the all-stale state the flags carry no meaning, so they are all set before switching to the
  // flagged state. Otherwise a clear flag would pass an old matrix off as current.
  if (dirtyState == -1) {
    memset(boneDirty, 0xFF, sizeof boneDirty);
    dirtyState = 0;
  }
  if (dirtyState == 0 && boneDirty[bone]) {
    // Rebuild up the chain only: the nearest clean ancestor, then down to the bone.
    int chain[kMaxBones];
    int n = 0;
    // The walk may stop at the first clean bone because marking a bone also flags its descendants,
    // so a clean bone has no stale ancestor.
    for (int b = bone; b >= 0 && boneDirty[b]; b = model->skeleton->bones[b].parent) chain[n++] = b;
    while (n > 0) {
      // The chain was filled from the child upwards, so it is emptied from the end. If bone 5
      // hangs under 2 and 2 under 0, all flagged, the chain is 5, 2, 0 and the rebuild order is 0,
      // 2, 5.
      int b = chain[--n];
      rebuildBone(b);
      boneDirty[b] = 0;
    }
  }
  return &boneMatrices[bone];
}

CVector* CDeformableModelInstance::getBonePosition(CVector* out, int bone) {
  return &CXform::getTranslation(*getBoneMatrix(bone), *out);
}

// Reads the pose, so the result is relative to the parent bone and needs no matrices.
// getBonePosition instead takes the translation of the accumulated matrix.
CVector* CDeformableModelInstance::getBoneTranslation(CVector* out, int bone) {
  checkBone(bone);
  *out = pose[bone].translation;
  return out;
}

void CDeformableModelInstance::setBoneTranslation(int bone, const CVector& v) {
  checkBone(bone);
  pose[bone].translation = v;
  markBonesDirty(bone);
}

CQuaternion CDeformableModelInstance::getBoneRotation(int bone) {
  checkBone(bone);
  return pose[bone].rotation;
}

void CDeformableModelInstance::setBoneRotation(int bone, const CQuaternion& q) {
  checkBone(bone);
  pose[bone].rotation = q;
  markBonesDirty(bone);
}

void CDeformableModelInstance::setBoneScale(int bone, const CVector& v) {
  checkBone(bone);
  pose[bone].scale = v;
  markBonesDirty(bone);
}

// Hands out the live pose entry. Writing through the pointer marks nothing stale, so a caller that
// changes it must also call markBonesDirty, as setBoneTransform does.
SPoseBone* CDeformableModelInstance::getBoneTransform(int bone) {
  checkBone(bone);
  return &pose[bone];
}

void CDeformableModelInstance::setBoneTransform(int bone, const SPoseBone& transform) {
  checkBone(bone);
  pose[bone] = transform;
  markBonesDirty(bone);
}

// Multiplies rotations up to the root, the bone's own first and its ancestors' after it. It works
// from the pose alone, so stale matrices don't matter and bone scales have no part in the result.
CQuaternion CDeformableModelInstance::getBoneWorldRotation(int bone) {
  checkBone(bone);
  int parent = getSkeleton()->bones[bone].parent;
  if (parent < 0) return pose[bone].rotation;
  return CQuaternion::multiply(pose[bone].rotation, getBoneWorldRotation(parent));
}

// Solves the product used by getBoneWorldRotation for the local rotation: if world = local *
// parent, then local = world * inverse(parent). Child bones keep their local rotations and so turn
// along with this one.
void CDeformableModelInstance::setBoneWorldRotation(int bone, const CQuaternion& q) {
  checkBone(bone);
  int parent = getSkeleton()->bones[bone].parent;
  if (parent < 0)
    pose[bone].rotation = q;
  else
    pose[bone].rotation = CQuaternion::multiply(q, CQuaternion::inverse(getBoneWorldRotation(parent)));
  markBonesDirty(bone);
}

int CDeformableModelInstance::getBoneParent(int bone) {
  checkBone(bone);
  return getSkeleton()->bones[bone].parent;
}

void CDeformableModelInstance::render(int lodIndex, CMaterial* material) {
  CDeformableModel* m = getModelPtr();
  getSkeleton();
  // With -1 the level is chosen here: the last one when drawing into a texture, otherwise level 0.
  if (lodIndex == -1) lodIndex = modelIsRenderingToTexture() ? m->lodCount - 1 : 0;
  lod = lodIndex;
  updateBoneMatrices();
  renderBonePackets(m, lod, boneMatrices, boneCount, partStatus, material);
}

void CDeformableModelInstance::evalVertexBone(const SVertexBone& v, SVertex* out) {
  updateBoneMatrices();
  memset(out, 0, sizeof *out);
  // The count is held to 1..4, so a count of 0 still reads the first bone.
  int n = v.boneCount < 1 ? 1 : v.boneCount > 4 ? 4 : v.boneCount;
  CVector normal(v.nx, v.ny, v.nz);
  for (int i = 0; i < n; i++) {
    int bone = v.boneIndex[i];
    checkBone(bone);
    const CXform& x = boneMatrices[bone];
    // A single bone counts fully, whatever weight is stored. With more bones the weights are used
    // as given: moved x values of 4 and 8 weighted 0.75 and 0.25 add up to 5.
    float w = n == 1 ? 1.0f : v.weight[i];
    // The vertex holds a separate position for each bone, in that bone's space, but only one
    // normal, which every bone turns in its own way.
    CVector p(v.position[i][0], v.position[i][1], v.position[i][2]), moved, turned;
    CXform::transformPoint(moved, p, x);
    CXform::transformVector(x, turned, normal);
    out->x += moved.x * w;
    out->y += moved.y * w;
    out->z += moved.z * w;
    out->nx += turned.x * w;
    out->ny += turned.y * w;
    out->nz += turned.z * w;
  }
  out->u = v.u;
  out->v = v.v;
}

// An index out of range reads as hidden rather than being fatal, unlike in setPartStatus. Before a
// model is bound, only kMaxParts limits it.
bool CDeformableModelInstance::getPartStatus(int part) {
  if (part < 0 || part >= kMaxParts || (model && part >= model->partCount)) return false;
  return partStatus[part] != 0;
}

void CDeformableModelInstance::setPartStatus(int part, bool visible) {
  if (part < 0) return;
  if (part >= kMaxParts || part >= getModelPtr()->partCount)
    FATAL("CDeformableModel::setPartStatus - bogus part number %d for model %s", part, modelName);
  uint8_t value = visible ? 1 : 0;
  if (partStatus[part] == value) return;
  partStatus[part] = value;
  // Hidden parts are left out of the box, so only a real change of visibility makes it stale.
  boxDirty = 1;
}

void CDeformableModelInstance::showAllParts() { memset(partStatus, 1, sizeof partStatus); }

// The part is hidden even when there is no body part or no hook to receive it.
void CDeformableModelInstance::severPart(void* bodyPart, int part) {
  if (bodyPart && gDismemberHook) gDismemberHook(bodyPart, this, part);
  setPartStatus(part, false);
}

CBoundingBox3D* CDeformableModelInstance::getBoundingBox() {
  if (boxDirty) {
    updateBoneMatrices();
    model->calcBoundingBox(&box, boneMatrices, partStatus);
    boxDirty = 0;
  }
  return &box;
}

// Tests the segment from start to start + delta against the boxes of the visible parts and returns
// the fraction of the nearest hit. A miss leaves gDeformableHit as an earlier test wrote it, so
// check the returned value before reading it.
float CDeformableModelInstance::rayIntersect(const CVector& start, const CVector& delta) {
  CDeformableModel* m = getModelPtr();
  updateBoneMatrices();
  CVector end(start.x + delta.x, start.y + delta.y, start.z + delta.z);
  // Just above the largest accepted fraction, so a result over 1 means that nothing was hit.
  float best = 1.01f;
  for (int i = 0; i < m->partCount; i++) {
    if (!partStatus[i]) continue;
    const CXform& x = boneMatrices[m->parts[i].boneIndex];
    if (!invertible(x)) continue;
    CXform inverse = CXform::inverse(x);
    CVector s, e, normal;
    CXform::transformPoint(s, start, inverse);
    CXform::transformPoint(e, end, inverse);
    CVector d(e.x - s.x, e.y - s.y, e.z - s.z);
    // Moving both end points into bone space keeps fractions along the segment unchanged, so
    // results from differently placed and scaled bones can be compared directly.
    float f = intersectSegmentWithBox(&m->parts[i].box, &s, &d, &normal);
    if (f > 0 && f <= 1.0f && f < best) {
      best = f;
      gDeformableHit.part = i;
      CVector turned;
      CXform::transformVector(x, turned, normal);
      float length = turned.length();
      gDeformableHit.normal = length > 0 ? turned.scaled(1.0f / length) : CVector(0, 0, 0);
      gDeformableHit.other[0] = gDeformableHit.other[1] = -1;
    }
  }
  return best;
}

// Clamps the point to each visible part's box in bone space and keeps the nearest. On a tie the
// lower part index wins. With no usable part it returns 1e15, leaves part at -1 and does not touch
// out.
float CDeformableModelInstance::findClosestPart(const CVector& point, CVector* out) {
  CDeformableModel* m = getModelPtr();
  updateBoneMatrices();
  gDeformableHit.part = gDeformableHit.other[0] = gDeformableHit.other[1] = -1;
  float best = 1e30f;
  for (int i = 0; i < m->partCount; i++) {
    if (!partStatus[i]) continue;
    const CXform& x = boneMatrices[m->parts[i].boneIndex];
    if (!invertible(x)) continue;
    CXform inverse = CXform::inverse(x);
    CVector local, nearest;
    CXform::transformPoint(local, point, inverse);
    clampPointToBox(&m->parts[i].box, &nearest, &local);
    float d = local.distanceSquared(nearest);
    if (d < best) {
      best = d;
      gDeformableHit.part = i;
      if (out) CXform::transformPoint(*out, nearest, x);
    }
  }
  return best >= 1e30f ? 1e15f : sqrtf(best);
}
