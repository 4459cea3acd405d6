// Rigid models (.smb files and "_smf" package chunks): named parts, each one render packet with
// its box, optional collision meshes, a material palette and optional key frames that move every
// part as a whole; and the process-wide manager that shares loaded models by name.
// Parts and collision meshes share one index space: i below the part count is part i, i at or
// above it is collision mesh (i - part count).
#pragma once

#include <cstdint>

#include "engine/math/box.h"
#include "engine/math/quaternion.h"
#include "engine/math/xform.h"
#include "engine/render/rendpkt.h"

class CInStream;
class COutStream;
class CRemHeap;
struct CMaterial;
struct STextureRef;

constexpr int32_t kModelVersion = 7;
constexpr int kModelNameSize = 32;     // a part or collision mesh name slot
constexpr int kMaxModels = 256;        // the manager's slots
constexpr int kManagerNameSize = 64;   // a manager slot's name
constexpr int kMaxAnimatedParts = 128;  // matrices kept on the stack by render and the box query

// One part's geometry. The render packet comes first.
class CMesh {
 public:
  CRenderPacket packet;
  CBoundingBox3D box;

  CMesh();
  ~CMesh();
  CMesh(const CMesh&) = delete;
  CMesh& operator=(const CMesh&) = delete;

  void freeMemory();
  int getMemorySize() const;
  void loadHeader(CInStream* stream);
  void loadData(CInStream* stream);
  void render();
};

// Bare triangles for hit tests and debug views.
class CCollisionMesh {
 public:
  int32_t vertexCount = 0;
  CVector* vertices = nullptr;
  int32_t faceCount = 0;
  uint16_t* faces = nullptr;  // three vertex indices a face
  CBoundingBox3D box;

  CCollisionMesh();
  ~CCollisionMesh();
  CCollisionMesh(const CCollisionMesh&) = delete;
  CCollisionMesh& operator=(const CCollisionMesh&) = delete;

  void freeMemory();
  // A mesh that already holds vertices keeps its arrays: a re-read must bring the same counts.
  // source names the file in the messages of a refused mesh.
  void loadBinary(CInStream* stream, const char* source = "stream");
  void calcBoundingBox();
  void debugRender();
};

class CModel {
 public:
  int32_t materialCount = 0;
  CMaterial* materials = nullptr;
  int32_t partCount = 0;
  CMesh** meshes = nullptr;
  char** names = nullptr;  // parts, then collision meshes, into nameBlock
  char* nameBlock = nullptr;
  uint16_t* materialIndices = nullptr;
  int32_t frameCount = 1;
  int16_t* partTree = nullptr;            // animated models only
  CQuaternion** partToWorldQuats = nullptr;  // per frame, one per part and collision mesh
  CVector** partToWorldVectors = nullptr;
  CBoundingBox3D box;
  int32_t collisionMeshCount = 0;
  CCollisionMesh** collisionMeshes = nullptr;
  // The heap blocks the parts' data lie in (loadIntoHeap), one a part; null otherwise.
  uint32_t* heapOffsets = nullptr;

  CModel();
  ~CModel();
  CModel(const CModel&) = delete;
  CModel& operator=(const CModel&) = delete;

  void allocMemory(int parts, int collisionMeshes, int materials, int frames);
  void allocAnimationMemory(int frames);
  static void allocCollisionMemory(CCollisionMesh* mesh, int vertexCount, int faceCount);
  void freeMemory();

  void load(const char* name);
  bool tryLoad(const char* name, char* errorText);
  // source names the file or chunk in the messages of a refused file.
  void loadHeader(CInStream* stream, const char* source = "stream");
  void loadData(CInStream* stream, const char* source = "stream");
  // The parts' data into blocks of the heap. The heap deals in offsets, and on this host an offset
  // is no address: memory is where the heap's range [base, base + size) lies. False, with no
  // block kept and no part holding data, when the heap cannot give every part its block or a
  // part's data is refused.
  bool loadIntoHeap(CInStream* stream, CRemHeap* heap, uint8_t* memory);
  // Every part lets go of its block, which goes back to the heap.
  void releaseHeapMemory(CRemHeap* heap);

  int findPart(const char* name, bool includeCollisionMeshes) const;
  int findCollisionMesh(const char* name) const;
  CMaterial* getPartMaterial(int part) const;
  STextureRef* getPartTexture(int part) const;
  CCollisionMesh* getCollisionMesh(int index) const;
  int getPartAndCollisionCount() const { return partCount + collisionMeshCount; }
  bool isAnimated() const { return frameCount > 1; }
  void setPartName(int part, const char* name);
  int addPart(const char* name);

  void render(const uint8_t* statusList);
  void renderAtTime(const uint8_t* statusList, float framePosition);
  void renderParts(const uint8_t* statusList, const CXform* matrices);
  void cacheTextures();
  int getMemorySize() const;
  bool hasGeometry() const;

  // Key frames and boxes.
  const CBoundingBox3D* getPartBoundingBox(int index) const;
  CXform getPartToWorldMatrix(int part, int frame) const;
  CXform getPartToParentMatrix(int part, int frame) const;
  CXform getWorldToPartMatrix(int part, int frame) const;
  CXform getParentToPartMatrix(int part, int frame) const;
  CXform getPartMatrixAtTime(int part, float framePosition) const;
  void getPartMatricesAtTime(float framePosition, CXform* out) const;
  int getPartParent(int index) const;
  void calcBoundingBox(CBoundingBox3D* out, float framePosition, const uint8_t* statusList) const;
  void calcBoundingBoxFromMatrices(CBoundingBox3D* out, const CXform* matrices, const uint8_t* statusList) const;
  void getPartBoundingBoxAtTime(CBoundingBox3D* out, int part, float framePosition) const;
  void transformPartBoundingBox(CBoundingBox3D* out, int part, const CXform* matrix) const;

 private:
  void checkKeyIndex(const char* function, int part, int frame) const;
};

// The model manager. errorText holds at least 256 characters.
CModel* modelManager_get(const char* name, char* errorText);
CModel* getModel(const char* name);
void modelManager_reset();
void modelManager_printStats(COutStream* stream);
int modelManager_getCount();
void packageHandler__smf(uint32_t tag, const char* name, CInStream* stream);
uint32_t byteSwap32(uint32_t value);

// Skeletons, deformable models and lip sync: their managers and package handlers.
void initSkeletonTrigTables();
void packageHandler__skl(uint32_t tag, const char* name, CInStream* stream);
void packageHandler__dfm(uint32_t tag, const char* name, CInStream* stream);
void packageHandler__lip(uint32_t tag, const char* name, CInStream* stream);
void resetDeformableModelManager();
// The deformable models loaded now.
int deformableModelCount();
void resetSkeletonManager();
void shutdownSkeletons();
void resetLipSyncCache();
void resetJugFileCache();
