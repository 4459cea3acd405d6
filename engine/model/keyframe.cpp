// Key-frame matrices and boxes of rigid models. Keys are absolute model-space transforms.
#include <cmath>

#include "engine/base/fatal.h"
#include "engine/model/model.h"

namespace {

CXform identityXform() {
  CXform x;
  return CXform::identity(x);
}

}  // namespace

// Drawn parts and collision meshes share one index range, drawn parts first. With 5 drawn parts,
// index 7 is collision mesh 2. The index is not checked here.
const CBoundingBox3D* CModel::getPartBoundingBox(int index) const {
  return index < partCount ? &meshes[index]->box : &collisionMeshes[index - partCount]->box;
}

// Negative parts are not tested, because the callers have already dealt with them.
void CModel::checkKeyIndex(const char* function, int part, int frame) const {
  if (part >= getPartAndCollisionCount()) FATAL("%s - invalid partIndex %d", function, part);
  if (frame < 0 || frame >= frameCount) FATAL("%s - invalid frameNumber %d", function, frame);
}

CXform CModel::getPartToWorldMatrix(int part, int frame) const {
  // A negative part stands for the model itself, and a one-frame model uses no keys. Both give
  // identity before the frame number is checked.
  if (part < 0 || frameCount == 1) return identityXform();
  checkKeyIndex("CModel::getPartToWorldMatrix", part, frame);
  CXform x = CQuaternion::toXform(partToWorldQuats[frame][part]);
  const CVector& t = partToWorldVectors[frame][part];
  x.m[0][3] = t.x;
  x.m[1][3] = t.y;
  x.m[2][3] = t.z;
  return x;
}

CXform CModel::getPartToParentMatrix(int part, int frame) const {
  if (part < 0 || frameCount == 1) return identityXform();
  checkKeyIndex("CModel::getPartToParentMatrix", part, frame);
  CXform toWorld = getPartToWorldMatrix(part, frame);
  int parent = partTree[part];
  if (parent < 0) return toWorld;
  // The part goes to model space first and from there into the parent's space. A root has no
  // parent, so its model-space matrix was returned above.
  return CXform::multiply(toWorld, CXform::inverse(getPartToWorldMatrix(parent, frame)));
}

CXform CModel::getWorldToPartMatrix(int part, int frame) const {
  if (part < 0 || frameCount == 1) return identityXform();
  checkKeyIndex("CModel::getWorldToPartMatrix", part, frame);
  return CXform::inverse(getPartToWorldMatrix(part, frame));
}

CXform CModel::getParentToPartMatrix(int part, int frame) const {
  if (part < 0 || frameCount == 1) return identityXform();
  checkKeyIndex("CModel::getParentToPartMatrix", part, frame);
  CXform fromPart = CXform::inverse(getPartToWorldMatrix(part, frame));
  int parent = partTree[part];
  if (parent < 0) return fromPart;
  // The opposite path to getPartToParentMatrix: from the parent to model space, then into the
  // part.
  return CXform::multiply(getPartToWorldMatrix(parent, frame), fromPart);
}

// Blends the two keys around a time, with slerp for rotation and linear weights for translation.
// Positions 0..frameCount are spread over keys 0..frameCount - 1: with 5 frames, position 3 gives
// u = 0.6 and pos = 2.4, so key 2 is mixed with 40 percent of key 3. Positions outside the range
// are clamped.
CXform CModel::getPartMatrixAtTime(int part, float framePosition) const {
  if (frameCount < 2) return identityXform();
  if (part < 0 || part >= getPartAndCollisionCount()) FATAL("Invalid part index %d", part);
  float u = framePosition / float(frameCount);
  if (u < 0.0f) u = 0.0f;
  if (u > 1.0f) u = 1.0f;
  float pos = u * float(frameCount - 1);
  int k = int(std::floor(pos));
  if (pos < 0.0001f) return getPartToWorldMatrix(part, 0);
  // Beyond this point key k + 1 is read, so the last key has to be returned by itself.
  if (k >= frameCount - 1) return getPartToWorldMatrix(part, frameCount - 1);
  float f = pos - float(k);
  CQuaternion q = CQuaternion::slerp(partToWorldQuats[k][part], partToWorldQuats[k + 1][part], f);
  CXform x;
  CQuaternion::toRotation(x, q);
  CVector t = partToWorldVectors[k + 1][part].scaled(f).add(partToWorldVectors[k][part].scaled(1.0f - f));
  x.m[0][3] = t.x;
  x.m[1][3] = t.y;
  x.m[2][3] = t.z;
  return x;
}

void CModel::getPartMatricesAtTime(float framePosition, CXform* out) const {
  for (int i = 0; i < getPartAndCollisionCount(); i++) out[i] = getPartMatrixAtTime(i, framePosition);
}

// Gives -1 for a negative index or a model without a part tree. Collision meshes have no parent
// entry, so their indices are fatal.
int CModel::getPartParent(int index) const {
  if (index > partCount - 1) FATAL("Invalid part index");
  if (index < 0 || !partTree) return -1;
  return partTree[index];
}

void CModel::calcBoundingBox(CBoundingBox3D* out, float framePosition, const uint8_t* statusList) const {
  if (partCount > kMaxAnimatedParts) FATAL("CModel::calcBoundingBox - %d parts is too many", partCount);
  // Collision meshes share the index space; matrices for them are needed too.
  CXform matrices[2 * kMaxAnimatedParts];
  int count = getPartAndCollisionCount();
  // The matrix array has a fixed size and getPartMatricesAtTime checks no limit, so this test must
  // come before it.
  if (count > 2 * kMaxAnimatedParts) FATAL("CModel::calcBoundingBox - %d parts is too many", count);
  getPartMatricesAtTime(framePosition, matrices);
  calcBoundingBoxFromMatrices(out, matrices, statusList);
}

// Joins the boxes of all parts that are switched on. Without matrices the boxes are taken as
// stored, and without a status list every part counts. A given list is indexed by collision meshes
// as well, so it must cover both kinds.
void CModel::calcBoundingBoxFromMatrices(CBoundingBox3D* out, const CXform* matrices,
                                         const uint8_t* statusList) const {
  setBoxEmpty(out);
  for (int i = 0; i < getPartAndCollisionCount(); i++) {
    if (statusList && !statusList[i]) continue;
    CBoundingBox3D moved;
    if (matrices)
      transformBox(&moved, getPartBoundingBox(i), &matrices[i]);
    else
      moved = *getPartBoundingBox(i);
    extendBoxByBox(out, &moved);
  }
  // With nothing switched on, callers still get a box of half size 1 instead of an empty one.
  if (isBoxEmpty(out)) setBoxHalfSize(out, 1.0f);
}

void CModel::getPartBoundingBoxAtTime(CBoundingBox3D* out, int part, float framePosition) const {
  CXform m = getPartMatrixAtTime(part, framePosition);
  transformBox(out, getPartBoundingBox(part), &m);
}

void CModel::transformPartBoundingBox(CBoundingBox3D* out, int part, const CXform* matrix) const {
  transformBox(out, getPartBoundingBox(part), matrix);
}
