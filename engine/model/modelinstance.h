// A rigid model as one user sees it: bound to a shared model by name, with its own part
// statuses, animation frame, part matrices at that frame and box, both kept as lazy caches.
#pragma once

#include <cstdint>

#include "engine/math/box.h"
#include "engine/math/xform.h"

class CModel;
struct CMaterial;

class CModelInstance {
 public:
  uint8_t* partStatus = nullptr;  // one byte per part and collision mesh
  uint8_t boundsDirty = 1;
  CBoundingBox3D box = {};
  uint8_t matricesDirty = 1;
  float frame = 0;
  CXform* partMatrices = nullptr;  // animated models only
  char modelName[64] = {};
  CModel* model = nullptr;

  CModelInstance() = default;
  ~CModelInstance() { freeMemory(); }
  CModelInstance(const CModelInstance&) = delete;
  CModelInstance& operator=(const CModelInstance&) = delete;

  void setModelName(const char* name);
  // The name given, bound or not (the script names it in its messages).
  const char* getModelName() const { return modelName; }
  void cache();
  bool tryCache(char* errorText);
  void setModel(CModel* m);
  bool allocMemory();
  void freeMemory();
  CModel* getModelPtr();
  void showAllParts();
  bool getPartStatus(int i);
  void setPartStatus(int i, int shown);
  int findPart(const char* name, bool reportMissing);
  int findCollisionMesh(const char* name, bool reportMissing);
  void setFrame(float f);
  void setFrameFraction(float x);
  void advanceFrame(float a, float b, float c);
  void updatePartMatrices();
  CXform* getPartMatrices();
  void invalidateMatrices() { matricesDirty = 1; }
  CBoundingBox3D* getBoundingBox();
  void getPartBoundingBox(CBoundingBox3D* out, int i);
  void render(CMaterial* overrideMaterial);

 private:
  void checkIndex(int i);
};

constexpr int kMaxInstanceDrawParts = 100;
