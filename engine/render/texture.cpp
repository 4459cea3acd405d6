/*
 * Keeps a table of texture entries and binds them to stages by name. setTexture looks a reference
 * up, first by its remembered slot and then by name, and on a miss loads the texture into a fresh
 * slot or, once the table is full, into a free or the least recently bound one. With a renderer
 * the entry's handle is bound; without one, stage 0 fills the software rasteriser's view instead.
 * initTextureCache must run before the first load. The remaining functions forward to renderer
 * calls that may be absent.
 */
#include "engine/render/texture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

SSoftwareTexture gSoftwareTexture;
STextureRef gWhiteTexture = {13, 0, "WHITE.TIF"};
int gRenderingToTexture;
int gRenderingCubeFace;

namespace {

// Slot 0 never holds a texture, so an index of 0 means none. Slots 1 to gUsed - 1 have been handed
// out, and one with an empty name is free.
STextureEntry* gTable;
int gCapacity;
int gUsed;
int32_t gBindClock;
int gStageTable[kTextureStages];
// Starts at 1 so that the first null matrix is passed on to the renderer.
int gTransformActive = 1;
STextureRef gStageResult;
int gGameFlag;
int gMax8BitMemory;

bool sameName(const char* a, const char* b) { return strncasecmp(a, b, kTextureNameSize) == 0; }

bool isPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

int log2Of(int32_t v) {
  int k = 0;
  while ((1 << k) < v) k++;
  return k;
}

// The software rasteriser's view of a stage-0 texture. Shifts and masks come from both the width
// and the height, so addressing never leaves the texture; a size that is not a power of two (or
// above 2048) is not sampled at all.
void setSoftwareTexture(const STextureEntry& e) {
  SSoftwareTexture& t = gSoftwareTexture;
  t.width = e.width;
  t.height = e.height;
  switch (e.format) {
    case kTexPaletted:
    case kTexOpacityMap:
    case kTexPaletted32:
      t.texels = e.texels;
      t.opacity = e.format == kTexOpacityMap ? e.opacity : nullptr;
      t.palette = e.palette;
      for (int i = 0; i < 256; i++)
        t.paletteWords[i] = e.palette ? uint32_t(e.palette[i * 3]) << 16 | uint32_t(e.palette[i * 3 + 1]) << 8 |
                                            e.palette[i * 3 + 2]
                                      : 0;
      t.trueColour = 0;
      break;
    case kTexTrueColour:
      t.texels = e.texels;
      t.opacity = nullptr;
      t.palette = nullptr;
      t.trueColour = 1;
      break;
    default:
      t.texels = t.opacity = t.palette = nullptr;
      return;
  }
  if (!isPowerOfTwo(e.width) || !isPowerOfTwo(e.height) || e.width > 2048 || e.height > 2048) {
    t.texels = t.opacity = nullptr;
    return;
  }
  // 256x64 gives k = 8 and m = 6: uShift 16, vShift 10, uMask 255 and vMask 63 << 8. The row bits
  // stay k places up, already multiplied by the width, so column and row combine into a texel
  // index. At the 2048x2048 limit vShift is still 2.
  int k = log2Of(e.width), m = log2Of(e.height);
  t.widthLog2 = k;
  t.uShift = 24 - k;
  t.vShift = 24 - m - k;
  t.uMask = uint32_t(e.width - 1);
  t.vMask = uint32_t(e.height - 1) << k;
}

// Loads a missing texture into a new slot; fatal when neither form can be read.
STextureEntry* loadTexture(STextureRef* ref) {
  int slot = allocTextureEntry();
  STextureEntry* entry = &gTable[slot];
  char name[kTextureNameSize];
  // The copy is cut to 63 characters, which keeps load from stopping on a name that is too long.
  snprintf(name, sizeof name, "%.*s", kTextureNameSize - 1, ref->name);
  char texName[kMaxPath];
  snprintf(texName, sizeof texName, "%s", name);
  changeExtension(texName, ".tex");
  CInStreamFile stream;
  // A converted file that is refused falls through to the source image; ref->index is set only
  // after a load has succeeded.
  if (stream.open("art", texName, 1)) {
    bool loaded = entry->loadOptimized(name, &stream, false);
    stream.close();
    if (loaded) {
      ref->index = slot;
      return entry;
    }
  }
  // Unlike loadOptimized, load does not upload.
  if (entry->load(name)) {
    entry->upload();
    ref->index = slot;
    return entry;
  }
  entry->clear();
  debugPrint("\n\nTEXTURE FAIL: ");
  debugPrint(name);
  debugPrint(" ");
  debugPrint(lastTextureLoadError());
  debugPrint("\n");
  FATAL("Can't load texture %s: %s", name, lastTextureLoadError());
  return entry;
}

}  // namespace

// Must run before the texels are freed. The view is dropped only when it shows these very texels,
// and its opacity and palette go too because they come from the same entry.
void forgetSoftwareTexture(const uint8_t* texels) {
  if (texels && gSoftwareTexture.texels == texels)
    gSoftwareTexture.texels = gSoftwareTexture.opacity = gSoftwareTexture.palette = nullptr;
}

// ---- Slots ----

STextureEntry* findTextureEntry(STextureRef* ref) {
  // A free slot has an empty name; an empty name names nothing.
  if (!ref->name[0]) return nullptr;
  // The remembered index is only a hint: the slot may since have been given to another texture, so
  // the name must agree as well.
  if (ref->index > 0 && ref->index < gUsed && sameName(gTable[ref->index].name, ref->name))
    return &gTable[ref->index];
  for (int slot = 1; slot < gUsed; slot++)
    if (sameName(gTable[slot].name, ref->name)) {
      ref->index = slot;
      return &gTable[slot];
    }
  return nullptr;
}

int allocTextureEntry() {
  if (gCapacity < 2) FATAL("allocTextureEntry - texture cache not initialised");
  int slot;
  // Slots not yet handed out go first; one that was emptied is looked for only once the table is
  // full.
  if (gUsed < gCapacity) {
    slot = gUsed++;
  } else {
    slot = 0;
    int32_t oldest = 0;
    for (int i = 1; i < gCapacity; i++) {
      if (!gTable[i].name[0]) {
        slot = i;
        break;
      }
      // Age counts the binds since this entry's last one: clock 100 and lastUse 40 give 60. A slot
      // filled after allocation but not yet bound has lastUse 0 and so looks oldest.
      int32_t age = int32_t(uint32_t(gBindClock) - uint32_t(gTable[i].lastUse));
      if (slot == 0 || age > oldest) {
        slot = i;
        oldest = age;
      }
    }
  }
  // References that still hold this index are caught by the name check in findTextureEntry.
  gTable[slot].clear();
  return slot;
}

STextureEntry* textureEntry(int slot) { return slot >= 0 && slot < gCapacity ? &gTable[slot] : nullptr; }
int textureCacheUsed() { return gUsed; }
int textureCacheCapacity() { return gCapacity; }
int textureBindClock() { return gBindClock; }

// ---- References ----

void setTexture(STextureRef* ref, int stage) {
  if (stage < 0 || stage >= kTextureStages) return;
  // An empty reference leaves the stage as it was, except stage 4, which gets the white texture.
  if (!ref->name[0]) {
    if (stage == 4) setTexture(&gWhiteTexture, 4);
    return;
  }
  if (!gRenderReady && stage != 0) return;
  STextureEntry* entry = findTextureEntry(ref);
  if (!entry) entry = loadTexture(ref);
  // Both the lookup and the load have set ref->index by now.
  gStageTable[stage] = ref->index;
  entry->lastFrame = gFrameCounter;
  entry->lastStage = stage;
  // Set on every bind: the same texels may come back with another palette or opacity map.
  if (!gRenderReady) setSoftwareTexture(*entry);
  entry->lastUse = gBindClock++;
  if (gRenderReady) {
    // Catches entries loaded before the renderer was ready.
    if (entry->texels && !entry->handle) entry->upload();
    if (entry->handle && gRenderApi.APIDLLsetTexture) gRenderApi.APIDLLsetTexture(entry->handle, stage);
  }
}

void setWhiteTexture(int stage) { setTexture(&gWhiteTexture, stage); }

void unloadTexture(STextureRef* ref) {
  if (STextureEntry* entry = findTextureEntry(ref)) entry->clear();
  // -1 fits no slot, so the next bind searches by name, finds nothing and loads the texture again.
  ref->index = -1;
}

bool isTextureLoaded(STextureRef* ref) { return ref->name[0] && findTextureEntry(ref); }

// The result is one shared object, never null, and the next call overwrites it.
STextureRef* getStageTexture(int stage) {
  memset(&gStageResult, 0, sizeof gStageResult);
  gStageResult.flags = 13;
  if (stage < 0 || stage >= kTextureStages) return &gStageResult;
  gStageResult.index = gStageTable[stage];
  int slot = gStageTable[stage];
  if (slot > 0 && slot < gUsed) memcpy(gStageResult.name, gTable[slot].name, kTextureNameSize);
  return &gStageResult;
}

void findFirstTexture(STextureRef* cursor) {
  cursor->index = 0;
  findNextTexture(cursor);
}

void findNextTexture(STextureRef* cursor) {
  // A cursor whose index is -1, as unloadTexture leaves it, starts at slot 0 and so ends the walk
  // at once.
  for (int slot = cursor->index + 1; slot > 0 && slot < gUsed; slot++)
    if (gTable[slot].name[0]) {
      cursor->index = slot;
      memcpy(cursor->name, gTable[slot].name, kTextureNameSize);
      return;
    }
  memset(cursor, 0, sizeof *cursor);
  cursor->index = kTextureWalkEnd;
}

bool loadPackageTexture(const char* name, CInStream* stream) {
  STextureRef ref = {0, 0, ""};
  snprintf(ref.name, sizeof ref.name, "%s", name);
  STextureEntry* entry = findTextureEntry(&ref);
  // A texture of the same name is reloaded in its own slot.
  if (!entry) entry = &gTable[allocTextureEntry()];
  return entry->loadOptimized(ref.name, stream, false);
}

void cacheOptimizedTextureHeader(STextureRef* ref, CInStream* stream) {
  // A texture already in the cache leaves the stream unread.
  if (findTextureEntry(ref)) return;
  int slot = allocTextureEntry();
  if (!gTable[slot].loadOptimized(ref->name, stream, true))
    FATAL("cacheOptimizedTextureHeader - Unable to load %s\n", ref->name);
  ref->index = slot;
}

void refreshTexture(STextureRef* ref) {
  STextureEntry* entry = findTextureEntry(ref);
  if (entry && gStageTable[0] == ref->index && gRenderReady && entry->texels) entry->upload();
}

// ---- Life cycle ----

void initTextureCache(int entries) {
  debugPrintf("TEXTURE: init(size=%d)\n", entries);
  // A second start replaces the table (and the textures) of the first.
  if (gTable) freeTextureCache();
  gTable = static_cast<STextureEntry*>(calloc(size_t(entries > 0 ? entries : 1), sizeof(STextureEntry)));
  if (!gTable) FATAL("Out of memory");
  // Set before the reset, which clears gCapacity entries and relies on calloc's zeros, since clear
  // frees whatever pointers it finds.
  gCapacity = entries;
  resetTextureCache();
}

void resetTextureCache() {
  debugPrintf("TEXTURE: Resetting cache...\n");
  gBindClock = 0;
  gUsed = 1;
  for (int i = 0; i < gCapacity; i++) gTable[i].clear();
  if (gRenderApi.APIDLLfreeAllTextures) gRenderApi.APIDLLfreeAllTextures();
  gTransformActive = 1;
  gGameFlag = 0;
}

void flushTextureCache() { resetTextureCache(); }

void freeTextureCache() {
  // The reset releases buffers and handles while the table still exists.
  resetTextureCache();
  free(gTable);
  gTable = nullptr;
  gCapacity = 0;
  gUsed = 0;
}

void reloadTextures() {
  if (!gRenderApi.APIDLLfreeAllTextures) return;
  // The handles are zeroed before the renderer drops its textures, so that the second pass makes
  // new ones. Entries without texels are left with no handle.
  for (int slot = 1; slot < gUsed; slot++) {
    STextureEntry& e = gTable[slot];
    if (e.handle && gRenderApi.APIDLLfreeTexture) gRenderApi.APIDLLfreeTexture(e.handle);
    e.handle = 0;
  }
  gRenderApi.APIDLLfreeAllTextures();
  if (!gRenderReady) return;
  for (int slot = 1; slot < gUsed; slot++)
    if (gTable[slot].texels) gTable[slot].upload();
}

void setTextureGameFlag(int inGame) { gGameFlag = inGame; }
int getTextureGameFlag() { return gGameFlag; }

void getTextureMemoryText(char* out) {
  int sum = 0;
  for (int slot = 1; slot < gUsed; slot++) {
    const STextureEntry& e = gTable[slot];
    // Counts the top level only, at one byte per texel: a 256x256 texture adds 64KB.
    if (e.name[0] && e.lastFrame == gFrameCounter && e.lastStage == 0 && e.format == kTexPaletted)
      sum += e.width * e.height;
  }
  if (sum > gMax8BitMemory) gMax8BitMemory = sum;
  snprintf(out, 128, "8-bit texture memory used stage 0 : %dKB  max : %dKB", sum / 1024, gMax8BitMemory / 1024);
}

// ---- Forwarding entries ----

int setShaderType(EShadingType type) {
  CMini3D::shadingType = type;
  return gRenderApi.APIDLLsetShaderType ? gRenderApi.APIDLLsetShaderType(type) : 0;
}

void setTextureAddressMode(int mode, int stage) {
  if (gRenderReady && gRenderApi.APIDLLsetTextureAddress) gRenderApi.APIDLLsetTextureAddress(mode, stage);
}

void setTextureMatrix(const float* m) {
  // Repeated nulls are dropped: only the first after a matrix or a cache reset is passed on.
  if (m) {
    if (gRenderReady && gRenderApi.APIDLLsetTextureMatrix) gRenderApi.APIDLLsetTextureMatrix(m);
    gTransformActive = 1;
  } else if (gTransformActive) {
    if (gRenderReady && gRenderApi.APIDLLsetTextureMatrix) gRenderApi.APIDLLsetTextureMatrix(nullptr);
    gTransformActive = 0;
  }
}

void resetTextureState() {
  CMini3D::setAlphaRef(0);
  if (gRenderReady && gRenderApi.APIDLLsetTextureAddress) gRenderApi.APIDLLsetTextureAddress(0, 0);
  setTextureMatrix(nullptr);
}

bool renderTexturesAvailable() { return gRenderReady && gRenderApi.APIDLLbeginRenderTexture; }

void beginRenderToTexture(int target) {
  // Fatal, where the other forwarding calls just do nothing, so ask renderTexturesAvailable first.
  if (!gRenderApi.APIDLLbeginRenderTexture) FATAL("Need DX8 driver to render to texture");
  gRenderApi.APIDLLbeginRenderTexture(target);
  gRenderingToTexture = 1;
}

void endRenderToTexture() {
  if (gRenderApi.APIDLLendRenderTexture) gRenderApi.APIDLLendRenderTexture();
  gRenderingToTexture = 0;
}

// Any hook may be null; its wrapper then returns 0.
SKeptTextureHooks gKeptTextureHooks;

int exchangeKeptTexture(int target, int slot) {
  if (!renderTexturesAvailable() || !gKeptTextureHooks.exchange) return 0;
  return gKeptTextureHooks.exchange(target, slot);
}

int copyKeptTexture(int target, int slot, int toKept) {
  if (!renderTexturesAvailable() || !gKeptTextureHooks.copy) return 0;
  return gKeptTextureHooks.copy(target, slot, toKept);
}

uint32_t keptTextureGeneration() {
  if (!renderTexturesAvailable() || !gKeptTextureHooks.generation) return 0;
  return gKeptTextureHooks.generation();
}

void setRenderTextureStage(int target, int stage) {
  if (gRenderApi.APIDLLsetRenderTexture) gRenderApi.APIDLLsetRenderTexture(target, stage);
}

void drawToRenderTexture(int value) {
  if (gRenderApi.APIDLLdrawToRenderTexture) gRenderApi.APIDLLdrawToRenderTexture(value);
}

void beginCubeMapFace(int cube, int face) {
  if (gRenderApi.APIDLLbeginCubeMapFace) gRenderApi.APIDLLbeginCubeMapFace(cube, face);
  // Stays 1 from face to face until endCubeMap.
  gRenderingCubeFace = 1;
}

void endCubeMap() {
  if (gRenderApi.APIDLLendCubeMap) gRenderApi.APIDLLendCubeMap();
  gRenderingCubeFace = 0;
}

void setCubeMapTexture(int cube, int stage) {
  if (gRenderApi.APIDLLsetCubeMapTexture) gRenderApi.APIDLLsetCubeMapTexture(cube, stage);
}

int setDynamicTexture(int index, int stage) {
  return gRenderApi.APIDLLsetDynamicTexture ? gRenderApi.APIDLLsetDynamicTexture(index, stage) : 0;
}

// Without the renderer call the result is 0 and the output pointers are not written.
int lockDynamicTexture(int index, void** surface, void** bits, int* pitch, int* size) {
  return gRenderApi.APIDLLlockDynamicTexture ? gRenderApi.APIDLLlockDynamicTexture(index, surface, bits, pitch, size)
                                             : 0;
}

void unlockDynamicTexture() {
  if (gRenderApi.APIDLLunlockDynamicTexture) gRenderApi.APIDLLunlockDynamicTexture();
}
