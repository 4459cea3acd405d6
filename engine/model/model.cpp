/*
 * Builds, reads, draws and frees a rigid model: its parts, collision meshes, material palette and
 * optional key frames. tryLoad opens the stream and runs loadHeader, which sizes the arrays
 * through allocMemory and fills all but the part geometry; loadData must follow, because it takes
 * its byte counts from the packets the header set up. partCount decides whether loadHeader
 * allocates or re-reads into existing arrays, and freeMemory puts it back to zero. Drawing goes
 * through renderParts, with a matrix per part for an animated model and none for a static one.
 */
#include "engine/model/model.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/remheap.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/model/smbread.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace {

constexpr const char* kWho = "CModel::loadHeader";
constexpr const char* kModelFolder = "models";

// Used for a part whose material and part 0's are both missing from the palette.
CMaterial& defaultMaterial() {
  // One instance serves every model that falls back to it, so a change made through the returned
  // reference shows up in all of them.
  static CMaterial material;
  return material;
}

template <class T>
T* allocArray(size_t count, const char* message) {
  // A count of zero still gets one element, so null means failure alone and callers can test the
  // pointer. Elements of plain types come back uninitialized.
  T* p = new (std::nothrow) T[count ? count : 1];
  if (!p) FATAL("%s", message);
  return p;
}

}  // namespace

// The file name a model loads from: the base name of name with ".smb".
void modelFileName(const char* name, char* out, int size) {
  char base[kMaxPath];
  splitPath(name, nullptr, nullptr, base, nullptr);
  // The five bytes held back are ".smb" and the terminator: with size 16 at most 11 characters of
  // the base name are kept, so a long name loses its own tail and not the extension.
  snprintf(out, size_t(size), "%.*s.smb", size > 5 ? size - 5 : 0, base);
}

CModel::CModel() { setBoxEmpty(&box); }

CModel::~CModel() { freeMemory(); }

void CModel::allocMemory(int parts, int collisions, int materialTotal, int frames) {
  static const char* const kOut = "CModel::allocMemory - Out of memory";
  // Any earlier contents go first, while the old counts still tell freeMemory how many meshes and
  // frames to delete.
  freeMemory();
  partCount = parts;
  collisionMeshCount = collisions;
  int elements = parts + collisions;
  meshes = allocArray<CMesh*>(size_t(parts), kOut);
  if (collisions > 0) collisionMeshes = allocArray<CCollisionMesh*>(size_t(collisions), kOut);
  names = allocArray<char*>(size_t(elements), kOut);
  nameBlock = allocArray<char>(size_t(elements) * kModelNameSize, kOut);
  memset(nameBlock, 0, size_t(elements) * kModelNameSize);
  // Names are not separate allocations: each pointer aims at a fixed slot of nameBlock, parts
  // first, so name 2 starts at byte 64. Only the block and the pointer array are deleted later.
  for (int i = 0; i < elements; i++) names[i] = nameBlock + kModelNameSize * i;
  for (int i = 0; i < parts; i++) {
    meshes[i] = new (std::nothrow) CMesh;
    if (!meshes[i]) FATAL("CModel::allocMemory - Out of it!");
  }
  for (int i = 0; i < collisions; i++) {
    collisionMeshes[i] = new (std::nothrow) CCollisionMesh;
    if (!collisionMeshes[i]) FATAL("CModel::allocMemory - Out of it!");
  }
  materialCount = materialTotal;
  materialIndices = allocArray<uint16_t>(size_t(parts), "CModel::allocMemory - Out of memory for material indices");
  memset(materialIndices, 0, size_t(parts) * 2);
  materials = allocArray<CMaterial>(size_t(materialTotal), "CModel::allocMemory - Out of memory for material palette");
  // With no parts and no collision meshes there is nothing to move, so frameCount stays 1 and the
  // model counts as static whatever frames says.
  if (elements == 0) return;
  // Set before the key arrays exist, because freeMemory walks them by frameCount.
  frameCount = frames;
  if (frames > 1) allocAnimationMemory(frames);
}

// Needs partCount and collisionMeshCount already set, since the tree and every frame hold one
// entry for each part and each collision mesh.
void CModel::allocAnimationMemory(int frames) {
  int elements = getPartAndCollisionCount();
  partTree = allocArray<int16_t>(size_t(elements), "CModel::allocAnimationMemory - Out of memory for part tree");
  partToWorldQuats =
      allocArray<CQuaternion*>(size_t(frames), "CModel::allocAnimationMemory - Out of memory for partToWorld quats");
  partToWorldVectors =
      allocArray<CVector*>(size_t(frames), "CModel::allocAnimationMemory - Out of memory for partToWorld vectors");
  // Cleared first, so that a frame whose array is not yet allocated holds null, which delete[]
  // accepts.
  memset(partToWorldQuats, 0, sizeof(CQuaternion*) * size_t(frames));
  memset(partToWorldVectors, 0, sizeof(CVector*) * size_t(frames));
  for (int f = 0; f < frames; f++) {
    partToWorldQuats[f] =
        allocArray<CQuaternion>(size_t(elements), "CModel::allocAnimationMemory - Out of memory for partToWorld quats");
    partToWorldVectors[f] =
        allocArray<CVector>(size_t(elements), "CModel::allocAnimationMemory - Out of memory for partToWorld vectors");
  }
}

// Can be called on an empty model or twice in a row, since every pointer is set to null and the
// counts are reset. The counts must be reset last: the loops above need them.
void CModel::freeMemory() {
  if (meshes)
    for (int i = 0; i < partCount; i++) {
      if (meshes[i]) meshes[i]->freeMemory();
      delete meshes[i];
    }
  if (collisionMeshes)
    for (int i = 0; i < collisionMeshCount; i++) delete collisionMeshes[i];
  delete[] meshes;
  delete[] collisionMeshes;
  delete[] names;
  delete[] nameBlock;
  delete[] materialIndices;
  delete[] materials;
  if (partToWorldQuats)
    for (int f = 0; f < frameCount; f++) delete[] partToWorldQuats[f];
  if (partToWorldVectors)
    for (int f = 0; f < frameCount; f++) delete[] partToWorldVectors[f];
  delete[] partToWorldQuats;
  delete[] partToWorldVectors;
  delete[] partTree;
  // Only the list of offsets is deleted here. Giving the blocks themselves back to their heap is
  // the work of releaseHeapMemory, which needs this list.
  delete[] heapOffsets;
  heapOffsets = nullptr;
  meshes = nullptr;
  collisionMeshes = nullptr;
  names = nullptr;
  nameBlock = nullptr;
  materialIndices = nullptr;
  materials = nullptr;
  partToWorldQuats = nullptr;
  partToWorldVectors = nullptr;
  partTree = nullptr;
  partCount = collisionMeshCount = materialCount = 0;
  frameCount = 1;
}

void CModel::load(const char* name) {
  char errorText[256];
  if (!tryLoad(name, errorText)) FATAL("Error loading model %s.  %s\n", name, errorText);
}

// False means only that the file could not be opened; a wrong version or frame count in an opened
// file ends in FATAL inside loadHeader. errorText must hold 256 characters: the fixed text takes
// 23 and the name at most 200.
bool CModel::tryLoad(const char* name, char* errorText) {
  char fileName[kMaxPath];
  modelFileName(name, fileName, sizeof fileName);
  CInStreamFile stream;
  if (!stream.open(kModelFolder, fileName, 1)) {
    snprintf(errorText, 256, "Can't open file models\\%.200s", fileName);
    return false;
  }
  loadHeader(&stream, fileName);
  loadData(&stream, fileName);
  stream.close();
  return true;
}

void CModel::loadHeader(CInStream* stream, const char* source) {
  int32_t version = 0;
  stream->read(&version, 4);
  if (version != kModelVersion) FATAL("CModel::loadHeader - Bad version number : %d", version);
  int32_t parts = smbReadInt32(stream, kWho, source, "part count");
  int32_t collisions = smbReadInt32(stream, kWho, source, "collision mesh count");
  int32_t materialTotal = smbReadInt32(stream, kWho, source, "material count");
  int32_t frames = smbReadInt32(stream, kWho, source, "frame count");
  // Every record has a least size; a count that cannot fit in the data is refused before any
  // allocation. A material is 360 bytes, a collision mesh at least 44, a part at least 86.
  smbCheckCount(stream, materialTotal, 360, kWho, source, "material count");
  smbCheckCount(stream, collisions, 44, kWho, source, "collision mesh count");
  smbCheckCount(stream, parts, 86, kWho, source, "part count");
  if (frames < 1) FATAL("%s - %s: frame count %d", kWho, source, frames);
  // Added in 64 bits, as is the product below, so large counts cannot wrap around and slip past
  // the size check. A key is seven floats, 28 bytes: 10 frames of 3 elements need 840 bytes.
  int64_t elements = int64_t(parts) + collisions;
  if (frames > 1) smbCheckCount(stream, int64_t(frames) * elements, 28, kWho, source, "frame count");

  // A model that already holds parts is being read again: names, boxes, material indices and keys
  // are overwritten in place, and nothing is allocated.
  bool streaming = partCount > 0;
  if (!streaming) {
    allocMemory(parts, collisions, materialTotal, frames);
  } else if (partCount != parts || collisionMeshCount != collisions || materialCount != materialTotal ||
             frameCount != frames) {
    // A re-read keeps every array: any count that differs would overflow one.
    FATAL("CModel::loadHeader - Streaming, but part counts do not match");
  }

  for (int i = 0; i < materialTotal; i++) {
    if (streaming) {
      // On a re-read the palette keeps its present materials. The record must still be read, to
      // bring the stream to the collision meshes.
      CMaterial scratch;
      scratch.loadBinary(stream);
    } else {
      materials[i].loadBinary(stream);
    }
  }
  for (int i = 0; i < collisions; i++) {
    // Collision meshes precede the parts in the stream but follow them in names, hence the offset:
    // with 5 parts, the first one's name goes to slot 5.
    smbReadName(stream, names[parts + i], kWho, source);
    collisionMeshes[i]->loadBinary(stream, source);
  }
  smbRead(stream, &box, sizeof box, kWho, source, "model box");
  for (int i = 0; i < parts; i++) {
    smbReadName(stream, names[i], kWho, source);
    smbRead(stream, &materialIndices[i], 2, kWho, source, "material index");
    meshes[i]->loadHeader(stream);
  }
  if (frames > 1 && elements > 0) {
    smbRead(stream, partTree, int(elements) * 2, kWho, source, "part tree");
    // A parent is an index into the shared range of parts and collision meshes, so with 3 parts
    // and 1 collision mesh a parent of 4 is refused.
    for (int i = 0; i < elements; i++)
      if (partTree[i] >= elements) FATAL("%s - %s: part tree parent %d of %d", kWho, source, partTree[i], i);
    for (int f = 0; f < frames; f++)
      for (int i = 0; i < elements; i++) {
        // Keys are stored frame by frame, all elements of one frame together: four floats of
        // rotation, then three of translation.
        float key[7];
        smbRead(stream, key, sizeof key, kWho, source, "key frame");
        partToWorldQuats[f][i] = CQuaternion{key[0], key[1], key[2], key[3]};
        partToWorldVectors[f][i] = CVector(key[4], key[5], key[6]);
      }
  }
}

void CModel::loadData(CInStream* stream, const char* source) {
  for (int i = 0; i < partCount; i++) {
    // The size is checked again for each part, against what the stream still holds after the parts
    // before it. A face takes 6 bytes, so 4 vertices of 32 bytes and 2 faces make 140.
    const CRenderPacket& p = meshes[i]->packet;
    smbCheckCount(stream, int64_t(p.vertexCount) * p.getVertexSize() + int64_t(p.faceCount) * 6, 1,
                  "CModel::loadData", source, "part data");
    meshes[i]->loadData(stream);
  }
}

// Case is ignored and the first match wins when names repeat. With collision meshes included, a
// part is found before a collision mesh of the same name.
int CModel::findPart(const char* name, bool includeCollisionMeshes) const {
  int count = includeCollisionMeshes ? getPartAndCollisionCount() : partCount;
  for (int i = 0; i < count; i++)
    if (strcasecmp(names[i], name) == 0) return i;
  return -1;
}

// The result is a shared index, counted from the first part, which is the form getCollisionMesh
// expects.
int CModel::findCollisionMesh(const char* name) const {
  for (int i = partCount; i < getPartAndCollisionCount(); i++)
    if (strcasecmp(names[i], name) == 0) return i;
  return -1;
}

CMaterial* CModel::getPartMaterial(int part) const {
  // An index beyond the palette falls back to part 0's material, then to the shared default. With
  // 2 materials and indices 1 and 7, part 1 is drawn with material 1.
  int index = materialIndices[part];
  if (index >= materialCount) index = materialIndices[0];
  return index < materialCount ? &materials[index] : &defaultMaterial();
}

STextureRef* CModel::getPartTexture(int part) const { return &getPartMaterial(part)->base; }

CCollisionMesh* CModel::getCollisionMesh(int index) const {
  if (collisionMeshCount == 0) return nullptr;
  // -1 picks the first mesh, so the result of a failed findCollisionMesh also lands here. Other
  // values must be shared indices: with 5 parts, 6 means collisionMeshes[1].
  if (index == -1) return collisionMeshes[0];
  return collisionMeshes[index - partCount];
}

void CModel::setPartName(int part, const char* name) { snprintf(names[part], kModelNameSize, "%s", name); }

int CModel::addPart(const char* name) {
  CMesh** newMeshes = new (std::nothrow) CMesh*[size_t(partCount) + 1];
  char** newNames = new (std::nothrow) char*[size_t(partCount) + 1];
  char* newBlock = new (std::nothrow) char[size_t(partCount + 1) * kModelNameSize];
  uint16_t* newIndices = new (std::nothrow) uint16_t[size_t(partCount) + 1];
  if (!newMeshes || !newNames || !newBlock || !newIndices) FATAL("CModel::allocMemory - Out of memory");
  memset(newBlock, 0, size_t(partCount + 1) * kModelNameSize);
  for (int i = 0; i < partCount; i++) {
    // The mesh objects move over by pointer, so a CMesh pointer held elsewhere stays valid. Name
    // pointers do not, because the name block is replaced.
    newMeshes[i] = meshes[i];
    memcpy(newBlock + kModelNameSize * i, names[i], kModelNameSize);
    newIndices[i] = materialIndices ? materialIndices[i] : 0;
  }
  for (int i = 0; i <= partCount; i++) newNames[i] = newBlock + kModelNameSize * i;
  newMeshes[partCount] = new (std::nothrow) CMesh;
  if (!newMeshes[partCount]) FATAL("CModel::allocMemory - Out of it!");
  newIndices[partCount] = 0;
  delete[] meshes;
  delete[] names;
  delete[] nameBlock;
  delete[] materialIndices;
  meshes = newMeshes;
  names = newNames;
  nameBlock = newBlock;
  materialIndices = newIndices;
  // Runs before partCount grows, so the old count is the new part's index, which is also the value
  // returned.
  setPartName(partCount, name);
  return partCount++;
}

void CModel::renderParts(const uint8_t* statusList, const CXform* matrices) {
  int savedLighting = CMini3D::lighting;
  // No 16-bit index equals -1, so the first part drawn always applies its material. Later parts
  // apply one only when the index changes.
  int previous = -1;
  CMaterial* current = nullptr;
  for (int i = 0; i < partCount; i++) {
    if (statusList && !statusList[i]) continue;
    if (matrices) CMini3D::pushTransform(&matrices[i]);
    if (materialIndices[i] != previous) {
      previous = materialIndices[i];
      current = getPartMaterial(i);
      current->apply();
      // Flag bit 0 turns lighting off for this material; other materials get the caller's setting
      // back.
      CMini3D::setLighting(current->flags & 1 ? 0 : savedLighting);
    }
    CRenderPacket& packet = meshes[i]->packet;
    if (current->bump.name[0] && gBumpMapFlag) {
      static const EShadingType kLightShaders[3] = {kShadeBumpLight0, kShadeBumpLight1, kShadeBumpLight2};
      static const EShadingType kThirdShaders[3] = {kShadeSecondLight0, kShadeSecondLight1, kShadeSecondLight2};
      // One base pass, then additive passes for each active light. With two active lights and the
      // third texture enabled the packet is drawn 1 + 2 * 2 = 5 times.
      setShaderType(kShadeBumpBase);
      packet.render();
      CMini3D::setAlpha(1.0f);
      CMini3D::enableAlphaBlend();
      CMini3D::setBlendMode(kBlendModeAdd);
      for (int light = 0; light < 3; light++) {
        if (!CMini3D::isLightActive(light)) continue;
        setShaderType(kLightShaders[light]);
        packet.render();
        if (gThirdTextureEnabled) {
          setShaderType(kThirdShaders[light]);
          packet.render();
        }
      }
      // The next part may share this material and skip apply, so blending and shader are put back
      // here.
      CMini3D::setBlendMode(kBlendModeAlpha);
      setShaderType(kShadePlain);
      CMini3D::disableAlphaBlend();
    } else {
      packet.render();
    }
    if (matrices) CMini3D::popMatrix();
  }
  CMini3D::setLighting(savedLighting);
}

void CModel::render(const uint8_t* statusList) {
  if (!isAnimated()) {
    renderParts(statusList, nullptr);
    return;
  }
  renderAtTime(statusList, 0.0f);
}

void CModel::renderAtTime(const uint8_t* statusList, float framePosition) {
  if (!isAnimated()) {
    // A static model's part matrices are all the identity.
    renderParts(statusList, nullptr);
    return;
  }
  // Checked before the fixed stack array is filled: 128 parts pass, 129 do not. Collision meshes
  // don't count, as they are not drawn.
  if (partCount > kMaxAnimatedParts)
    FATAL("CModel::render - can't render animated model with %d parts", partCount);
  CXform matrices[kMaxAnimatedParts];
  for (int i = 0; i < partCount; i++) matrices[i] = getPartMatrixAtTime(i, framePosition);
  renderParts(statusList, matrices);
}

void CModel::cacheTextures() {
  for (int i = 0; i < materialCount; i++) materials[i].cacheTextures();
}

int CModel::getMemorySize() const {
  int size = 72;
  for (int i = 0; i < partCount; i++) size += meshes[i]->getMemorySize();
  return size;
}

bool CModel::hasGeometry() const { return partCount > 0 && meshes[0]->packet.hasGeometry(); }

void CModel::releaseHeapMemory(CRemHeap* heap) {
  for (int i = 0; i < partCount; i++) {
    // The packet lets go of its block before the heap gets it back. With a null heap the parts
    // still detach, but no block is returned.
    meshes[i]->packet.detachMemory();
    if (heapOffsets && heap) heap->free(heapOffsets[i]);
  }
  delete[] heapOffsets;
  heapOffsets = nullptr;
}
