/*
 * Gives each user of a shared model its own part visibility, animation frame, part matrices and
 * bounding box. A name is set first, then cache or tryCache gets the model from the manager and
 * setModel allocates the arrays to its size; most other calls end in FATAL until that is done.
 * Changing visibility marks the box stale, changing the frame marks both box and matrices, and the
 * getters rebuild what is stale when asked. The model is never freed here.
 */
#include "engine/model/modelinstance.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"

namespace {

float clampFrame(float f, float high) { return f < 0 ? 0 : f > high ? high : f; }

}  // namespace

// Unbinds as well as renames, so the instance must be cached again before use. A null name becomes
// empty, which tryCache refuses.
void CModelInstance::setModelName(const char* name) {
  snprintf(modelName, sizeof modelName, "%s", name ? name : "");
  model = nullptr;
}

CModel* CModelInstance::getModelPtr() {
  if (!model)
    FATAL("Tried to do something with model %s, but modelPtr not set.  (CModelInstance::cache not called.)", modelName);
  return model;
}

void CModelInstance::cache() {
  char errorText[256];
  if (!tryCache(errorText)) FATAL("Can't cache model %s.  %s", modelName, errorText);
}

bool CModelInstance::tryCache(char* errorText) {
  if (!modelName[0]) {
    snprintf(errorText, 256, "No model name specified");
    return false;
  }
  // When the lookup fails, any earlier binding and its arrays stay as they were.
  CModel* m = modelManager_get(modelName, errorText);
  if (!m) return false;
  setModel(m);
  return true;
}

void CModelInstance::setModel(CModel* m) {
  model = m;
  if (!allocMemory()) FATAL("Can't cache model %s.  Out of memory", modelName);
}

bool CModelInstance::allocMemory() {
  CModel* m = getModelPtr();
  freeMemory();
  int elements = m->getPartAndCollisionCount();
  // At least one byte is allocated, so partStatus is non-null even for an empty model;
  // setPartStatus takes null to mean not yet allocated.
  partStatus = new (std::nothrow) uint8_t[size_t(elements > 0 ? elements : 1)];
  if (!partStatus) return false;
  if (m->isAnimated()) {
    partMatrices = new (std::nothrow) CXform[size_t(elements > 0 ? elements : 1)];
    if (!partMatrices) return false;
  }
  memset(partStatus, 1, size_t(elements));
  // The new matrix array holds no computed values yet, and the box belongs to whatever was bound
  // before.
  boundsDirty = matricesDirty = 1;
  return true;
}

void CModelInstance::freeMemory() {
  delete[] partStatus;
  delete[] partMatrices;
  partStatus = nullptr;
  partMatrices = nullptr;
}

void CModelInstance::showAllParts() {
  CModel* m = getModelPtr();
  if (partStatus) memset(partStatus, 1, size_t(m->getPartAndCollisionCount()));
  // Visibility affects only the box. The matrices are computed for hidden parts too, so they stay
  // valid.
  boundsDirty = 1;
}

void CModelInstance::checkIndex(int i) {
  CModel* m = getModelPtr();
  // Collision meshes count as well: with 4 parts and 2 collision meshes, 5 passes and 6 is
  // refused.
  if (i < 0 || i >= m->getPartAndCollisionCount())
    FATAL("Invalid part index %d.\n Model only has %d parts.", i, m->partCount);
}

bool CModelInstance::getPartStatus(int i) {
  checkIndex(i);
  return partStatus[i] != 0;
}

void CModelInstance::setPartStatus(int i, int shown) {
  if (!partStatus) FATAL("Part status list not yet allocated.");
  checkIndex(i);
  partStatus[i] = shown ? 1 : 0;
  boundsDirty = 1;
}

int CModelInstance::findPart(const char* name, bool reportMissing) {
  CModel* m = getModelPtr();
  for (int i = 0; i < m->partCount; i++)
    if (!strcasecmp(m->names[i], name)) return i;
  if (reportMissing) FATAL("Can't find part %s in model %s", name, modelName);
  return -1;
}

// Returns a shared index, so it can be passed straight to setPartStatus or getPartBoundingBox.
int CModelInstance::findCollisionMesh(const char* name, bool reportMissing) {
  CModel* m = getModelPtr();
  for (int i = m->partCount; i < m->getPartAndCollisionCount(); i++)
    if (!strcasecmp(m->names[i], name)) return i;
  if (reportMissing) FATAL("Can't find part %s in model %s", name, modelName);
  return -1;
}

void CModelInstance::setFrame(float f) {
  CModel* m = getModelPtr();
  if (!m->isAnimated()) return;
  // The upper end is frameCount itself: with 10 frames, 12.5 becomes 10 and -1 becomes 0.
  frame = clampFrame(f, float(m->frameCount));
  boundsDirty = matricesDirty = 1;
}

void CModelInstance::setFrameFraction(float x) {
  CModel* m = getModelPtr();
  if (!m->isAnimated()) return;
  frame = clampFrame(x * float(m->frameCount), float(m->frameCount));
  boundsDirty = matricesDirty = 1;
}

void CModelInstance::advanceFrame(float a, float b, float c) {
  CModel* m = getModelPtr();
  // The product is a share of the whole animation, not a number of frames: at frame 5 of 20 a
  // product of 0.1 gives 0.35, hence frame 7. Playback stops at either end and does not wrap.
  float d = clampFrame(a * b * c + frame / float(m->frameCount), 1.0f);
  if (!m->isAnimated()) return;
  frame = clampFrame(float(m->frameCount) * d, float(m->frameCount));
  boundsDirty = matricesDirty = 1;
}

void CModelInstance::updatePartMatrices() {
  CModel* m = getModelPtr();
  if (!m->isAnimated() || !matricesDirty) return;
  // Collision meshes get matrices too, because getPartBoundingBox may ask for theirs.
  for (int i = 0; i < m->getPartAndCollisionCount(); i++) partMatrices[i] = m->getPartMatrixAtTime(i, frame);
  matricesDirty = 0;
}

CXform* CModelInstance::getPartMatrices() {
  updatePartMatrices();
  return model->isAnimated() ? partMatrices : nullptr;
}

CBoundingBox3D* CModelInstance::getBoundingBox() {
  CModel* m = getModelPtr();
  if (boundsDirty) {
    // The box is built from the matrices, so they must be current first. A static model passes
    // null instead.
    updatePartMatrices();
    m->calcBoundingBoxFromMatrices(&box, m->isAnimated() ? partMatrices : nullptr, partStatus);
    boundsDirty = 0;
  }
  return &box;
}

void CModelInstance::getPartBoundingBox(CBoundingBox3D* out, int i) {
  CModel* m = getModelPtr();
  if (i < 0 || i >= m->getPartAndCollisionCount()) FATAL("Invalid part index");
  const CBoundingBox3D* stored = m->getPartBoundingBox(i);
  if (m->isAnimated()) {
    updatePartMatrices();
    transformBox(out, stored, &partMatrices[i]);
  } else {
    *out = *stored;
  }
  // An element without extent still yields a usable box, two units a side around the origin.
  if (isBoxEmpty(out)) *out = {{-1, -1, -1}, {1, 1, 1}};
}

void CModelInstance::render(CMaterial* overrideMaterial) {
  // One queue shared by every instance: drawing allocates nothing.
  static CMesh* gMeshes[kMaxInstanceDrawParts];
  static CMaterial* gMaterials[kMaxInstanceDrawParts];
  static const CXform* gMatrices[kMaxInstanceDrawParts];
  CModel* m = getModelPtr();
  bool animated = m->isAnimated();
  updatePartMatrices();
  int n = 0;
  for (int i = 0; i < m->partCount; i++) {
    if (!partStatus[i]) continue;
    // Only shown parts count toward the limit, so a model of 150 parts with 60 shown can be drawn.
    if (n >= kMaxInstanceDrawParts) FATAL("CModelInstance::render - too many parts");
    gMeshes[n] = m->meshes[i];
    gMaterials[n] = overrideMaterial ? overrideMaterial : m->getPartMaterial(i);
    // Points into partMatrices without copying. Slots are packed: with part 1 of 3 hidden, slot 1
    // holds part 2 and its matrix.
    gMatrices[n] = animated ? &partMatrices[i] : nullptr;
    n++;
  }
  if (n) modelRenderMeshParts(gMeshes, gMaterials, n, animated ? gMatrices : nullptr);
}
