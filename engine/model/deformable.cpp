/*
 * Loads skinned models, ties them to a skeleton and draws their packets grouped by material.
 * Loading has two passes over one stream: loadStream reads the tables and all packet headers, then
 * loadPacketData reads the packets' contents in the same order. bindSkeleton must follow before
 * drawing, because render takes its bone count from the skeleton and the bone indices are checked
 * there. Part visibility comes from the caller as one status byte per part, used by both drawing
 * and the bounding box.
 */
#include "engine/model/deformable.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/model/skeleton.h"
#include "engine/model/worldhooks.h"
#include "engine/render/material.h"

namespace {

constexpr const char* kWho = "CDeformableModel::loadStream";
constexpr int kMinMaterialBytes = 360;  // version and record

int32_t readInt(CInStream* stream, const char* source, const char* field) {
  return readMotionInt(stream, source, field);
}

// Both ends are allowed. When high is below low every value is refused, so a model with 0 bones
// cannot have parts.
void checkRange(int value, int low, int high, const char* source, const char* field) {
  if (value < low || value > high) FATAL("%s - %s: %s %d (must be %d to %d)", kWho, source, field, value, low, high);
}

}  // namespace

CDeformableModel::~CDeformableModel() { freeMemory(); }

// Returns the model to an empty state that can be loaded again. The skeleton pointer is dropped
// without deleting the skeleton.
void CDeformableModel::freeMemory() {
  for (CBonePacket& p : packets) p.freeMemory();
  memset(packetCounts, 0, sizeof packetCounts);
  delete[] materials;
  materials = nullptr;
  lodCount = partCount = textureCount = 0;
  skeleton = nullptr;
  name[0] = skeletonName[0] = 0;
}

// Only the materials are allocated; parts, LODs and packets live in fixed arrays, hence the fatal
// limits. Whatever the model held before is freed first.
void CDeformableModel::allocMemory(int lodTotal, int textures, int partTotal) {
  freeMemory();
  if (textures <= 0) FATAL("CDeformableModel::allocMemory - must have one texture");
  if (partTotal > kMaxDeformableParts)
    FATAL("Too many parts in CDeformableModel::allocMemory.  Max is %d, requested %d.", kMaxDeformableParts, partTotal);
  if (lodTotal > kMaxDeformableLods)
    FATAL("Too many LODs in CDeformableModel::allocMemory.  Max is %d, requested %d.", kMaxDeformableLods, lodTotal);
  lodCount = lodTotal;
  textureCount = textures;
  partCount = partTotal;
  for (SLod& l : lods) l = {1, 0};
  materials = new (std::nothrow) CMaterial[size_t(textures)];
  if (!materials) FATAL("CDeformableModel::allocMemory - Out of memory for material palette");
}

// Reads everything up to the packet contents and leaves the stream there, so loadPacketData has to
// continue on the same stream.
void CDeformableModel::loadStream(CInStream* stream, const char* loadName) {
  const char* source = loadName;
  int start = stream->tell();
  if (readInt(stream, source, "version") != kDeformableVersion) FATAL("Incorrect .BFM version");
  int lodTotal = readInt(stream, source, "LOD count");
  int partTotal = readInt(stream, source, "part count");
  int bones = readInt(stream, source, "bone count");
  int textures = readInt(stream, source, "texture count");
  // These two checks only refuse negative counts; allocMemory applies the real upper limits.
  checkRange(lodTotal, 0, 0x7FFFFFFF, source, "LOD count");
  checkRange(partTotal, 0, 0x7FFFFFFF, source, "part count");
  // This limit protects the per-bone arrays, which are filled below by reads sized from the bone
  // count.
  checkRange(bones, 0, kMaxBones, source, "bone count");
  // A count of zero or less passes by this check and is refused in allocMemory.
  if (textures > 0) checkMotionCount(stream, textures, -1, kMinMaterialBytes, source, "texture count");
  allocMemory(lodTotal, textures, partTotal);
  boneCount = bones;
  for (int i = 0; i < lodCount; i++) {
    lods[i].switchDistance = readInt(stream, source, "LOD switch distance");
    lods[i].disabled = readInt(stream, source, "LOD disabled");
  }
  readMotionBytes(stream, skeletonName, kDeformableNameSize, source, "skeleton name");
  // The name fills a fixed field that may lack a terminator, so the last byte is forced to zero.
  skeletonName[kDeformableNameSize - 1] = 0;
  for (int i = 0; i < partCount; i++) {
    SPart& p = parts[i];
    readMotionBytes(stream, p.name, kPartNameSize, source, "part name");
    p.name[kPartNameSize - 1] = 0;
    p.boneIndex = readInt(stream, source, "part bone index");
    checkRange(p.boneIndex, 0, bones - 1, source, "part bone index");
    readMotionBytes(stream, &p.box, sizeof p.box, source, "part box");
    readMotionBytes(stream, &p.textureIndex, 2, source, "part texture index");
  }
  for (int i = 0; i < textureCount; i++) materials[i].loadBinary(stream);
  // Three floats per bone here and six per box below: 60 bones take 720 and 1440 bytes.
  readMotionBytes(stream, boneRestPositions, bones * 12, source, "rest positions");
  readMotionBytes(stream, boneBoxes, bones * 24, source, "bone boxes");
  readMotionBytes(stream, boneValues, bones * 4, source, "bone values");
  for (int i = 0; i < bones; i++) {
    childBones[i] = readInt(stream, source, "child bone");
    checkRange(childBones[i], -1, bones - 1, source, "child bone");
  }
  // Unused entries get -1, the mark for a bone with no child, since 0 would name the first bone.
  for (int i = bones; i < kMaxBones; i++) childBones[i] = -1;
  readMotionBytes(stream, &extraVector, 12, source, "vector");
  for (int lod = 0; lod < lodCount; lod++) {
    int count = readInt(stream, source, "packet count");
    checkRange(count, 0, kMaxBonePackets, source, "packet count");
    checkMotionCount(stream, count, kMaxBonePackets, 36, source, "packet count");
    packetCounts[lod] = count;
    for (int i = 0; i < count; i++) {
      // The packet array has no LOD dimension and each LOD fills it from index 0. This works
      // because kMaxDeformableLods is 1; raising that limit needs separate storage per LOD.
      CBonePacket& p = packets[i];
      int version = readInt(stream, source, "packet version");
      if (version != 2) FATAL("CBonePacket::loadHeader - Bad version %d", version);
      p.partIndex = readInt(stream, source, "packet partIndex");
      checkRange(p.partIndex, 0, partCount - 1, source, "packet partIndex");
      p.hiddenPartIndex = readInt(stream, source, "packet hiddenPartIndex");
      // Only values too high are refused; any negative one means the packet has no such condition.
      if (p.hiddenPartIndex >= partCount) checkRange(p.hiddenPartIndex, -1, partCount - 1, source, "packet hiddenPartIndex");
      if (!p.loadBinary(stream)) FATAL("%s - %s: packet %d header refused", kWho, source, i);
    }
  }
  snprintf(name, sizeof name, "%s", loadName);
  // Counts the bytes up to the end of the packet headers, not the packet contents that follow.
  streamSize = stream->tell() - start;
}

void CDeformableModel::loadPacketData(CInStream* stream) {
  for (int lod = 0; lod < lodCount; lod++)
    for (int i = 0; i < packetCounts[lod]; i++)
      if (!packets[i].loadData(stream)) FATAL("%s - %s: packet %d data refused", kWho, name, i);
}

void CDeformableModel::load(const char* loadName) {
  debugPrintf("CDeformableModel::load(%s)\n", loadName);
  char fileName[kDeformableNameSize];
  replaceExtension(loadName, ".bfm", fileName, sizeof fileName);
  CInStreamFile stream;
  if (!stream.open("models", fileName, 1)) FATAL("CDeformableModel::load - Can't open %s", fileName);
  loadStream(&stream, loadName);
  loadPacketData(&stream);
  stream.close();
}

// Call after loading and before render, which stops with a fatal error while the skeleton is not
// set.
void CDeformableModel::bindSkeleton() {
  skeleton = ::getSkeleton(skeletonName);
  // The vertices name bones by index: each must exist in the skeleton that poses them.
  for (int lod = 0; lod < lodCount; lod++)
    for (int i = 0; i < packetCounts[lod]; i++)
      if (packets[i].maxBoneIndex >= skeleton->boneCount)
        FATAL("CDeformableModel::bindSkeleton - model %s: packet %d names bone %d, skeleton %s has %d", name, i,
              packets[i].maxBoneIndex, skeleton->name, skeleton->boneCount);
  for (int i = 0; i < partCount; i++)
    if (parts[i].boneIndex >= skeleton->boneCount)
      FATAL("CDeformableModel::bindSkeleton - model %s: part %d on bone %d, skeleton %s has %d", name, i,
            parts[i].boneIndex, skeleton->name, skeleton->boneCount);
  for (int i = 0; i < textureCount; i++) materials[i].cacheTextures();
}

CSkeleton* CDeformableModel::getSkeleton() {
  if (!skeleton) FATAL("Tried to do something with the skeleton, but skeleton ptr not set!");
  return skeleton;
}

// Ignores case and returns the first match. A miss gives -1 only when fatal is false.
int CDeformableModel::findPart(const char* partName, bool fatal) const {
  for (int i = 0; i < partCount; i++)
    if (!strcasecmp(parts[i].name, partName)) return i;
  if (fatal) FATAL("Can't find part %s in model %s", partName, name);
  return -1;
}

// Scans the LOD's packets once per material and sends each non-empty group in one call. A packet's
// material comes from its part, so it falls into at most one group.
void renderBonePackets(CDeformableModel* model, int lod, const CXform* boneMatrices, int boneCount,
                       const uint8_t* partStatus, CMaterial* material) {
  // Static, so shared by all calls: the function must not run on two threads at once. It has room
  // for every packet a model can hold.
  static CRenderPacket* gathered[kMaxBonePackets];
  if (lod < 0 || lod >= model->lodCount) return;
  int count = model->packetCounts[lod];
  for (int m = 0; m < model->textureCount; m++) {
    int n = 0;
    for (int i = 0; i < count; i++) {
      CBonePacket& p = model->packets[i];
      if (!partStatus[p.partIndex] || model->parts[p.partIndex].textureIndex != m) continue;
      // A packet with part 3 and hidden part 5 is drawn only while status 3 is nonzero and status
      // 5 is zero.
      if (p.hiddenPartIndex >= 0 && partStatus[p.hiddenPartIndex]) continue;
      gathered[n++] = &p;
    }
    // A material passed by the caller replaces the model's own for every group, but the grouping
    // stays the same.
    if (n) modelRenderPackets(gathered, n, material ? material : &model->materials[m], boneMatrices, boneCount);
  }
}

void CDeformableModel::render(int lod, const CXform* boneMatrices, const uint8_t* partStatus, CMaterial* material) {
  renderBonePackets(this, lod, boneMatrices, getSkeleton()->boneCount, partStatus, material);
}

// Moves each visible part's box by its bone's matrix and joins the results, so the box is in the
// space the matrices lead to.
void CDeformableModel::calcBoundingBox(CBoundingBox3D* box, const CXform* boneMatrices,
                                       const uint8_t* partStatus) const {
  setBoxEmpty(box);
  for (int i = 0; i < partCount; i++) {
    if (!partStatus[i]) continue;
    CBoundingBox3D moved;
    transformBox(&moved, &parts[i].box, &boneMatrices[parts[i].boneIndex]);
    extendBoxByBox(box, &moved);
  }
  // With nothing visible the caller still gets a usable box, 2 units wide around the origin.
  if (isBoxEmpty(box)) *box = {{-1, -1, -1}, {1, 1, 1}};
}

// Sums header0 over the packets of each LOD; materials and the model object itself are not
// included.
int CDeformableModel::getMemorySize() const {
  int size = 0;
  for (int lod = 0; lod < lodCount; lod++)
    for (int i = 0; i < packetCounts[lod]; i++) size += packets[i].header0;
  return size;
}
