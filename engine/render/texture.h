// The texture cache: names to loaded textures, bound per stage, with the software texture state
// for the software path, and the forwarding entries for texture addressing, transforms,
// render-to-texture, cube maps and dynamic textures.
#pragma once

#include <cstdint>

#include "engine/draw/renderstates.h"
#include "engine/render/texfile.h"

class CInStream;

// The reference through which every user names a texture.
struct STextureRef {
  int32_t flags;  // 13 in the built-in references; the cache neither reads nor changes it
  int32_t index;  // slot where the name was last found: 0 not resolved, -1 unloaded; a hint only
  char name[kTextureNameSize];  // with its image extension, compared without regard to case
};
static_assert(sizeof(STextureRef) == 72);

constexpr int kTextureStages = 8;
// The cursor index that ends a walk of findFirstTexture / findNextTexture.
constexpr int32_t kTextureWalkEnd = 0x7FFFFFF0;

// The texture the software rasteriser samples, set by a stage-0 bind while no renderer is ready.
// Texel index = ((U >> uShift) & uMask) + ((V >> vShift) & vMask), U and V in 8.24 fixed point.
// Null texels mean the texture cannot be sampled in software (no texels, or a size that is not a
// power of two): the rasteriser draws untextured.
struct SSoftwareTexture {
  int32_t width;
  int32_t height;
  const uint8_t* texels;   // indices (palettised) or 0xAARRGGBB words (trueColour)
  const uint8_t* opacity;  // palettised with an opacity map: one byte per texel
  const uint8_t* palette;  // red, green, blue per entry
  uint32_t paletteWords[256];  // 0x00RRGGBB
  int32_t trueColour;
  int32_t widthLog2;
  int32_t uShift;
  int32_t vShift;
  uint32_t uMask;
  uint32_t vMask;
};
extern SSoftwareTexture gSoftwareTexture;
// Called before an entry's texels are freed: the software state must not keep pointing at them.
void forgetSoftwareTexture(const uint8_t* texels);

extern STextureRef gWhiteTexture;

// ---- References
void setTexture(STextureRef* ref, int stage);
void setWhiteTexture(int stage);
void unloadTexture(STextureRef* ref);
bool isTextureLoaded(STextureRef* ref);
STextureRef* getStageTexture(int stage);
void findFirstTexture(STextureRef* cursor);
void findNextTexture(STextureRef* cursor);
// The "1tex" package chunk: loads the converted texture into the slot of that name (replacing a
// cached texture of the same name in place) or into a new slot.
bool loadPackageTexture(const char* name, CInStream* stream);
void cacheOptimizedTextureHeader(STextureRef* ref, CInStream* stream);
void refreshTexture(STextureRef* ref);

// ---- Cache life cycle
void initTextureCache(int entries);
void resetTextureCache();
void flushTextureCache();
void freeTextureCache();
void reloadTextures();
void setTextureGameFlag(int inGame);
int getTextureGameFlag();
// out holds 128 characters.
void getTextureMemoryText(char* out);

// ---- Slots (for the entry operations and tests)
STextureEntry* findTextureEntry(STextureRef* ref);
int allocTextureEntry();
STextureEntry* textureEntry(int slot);
int textureCacheUsed();
int textureCacheCapacity();
int textureBindClock();

// ---- Forwarding entries
int setShaderType(EShadingType type);
void setTextureAddressMode(int mode, int stage);
void setTextureMatrix(const float* m);
void resetTextureState();
// Whether a back end is ready and draws into render textures; the software path has none, and
// whatever draws through them goes without.
bool renderTexturesAvailable();
void beginRenderToTexture(int target);
void endRenderToTexture();
void setRenderTextureStage(int target, int stage);
void drawToRenderTexture(int value);
void beginCubeMapFace(int cube, int face);
void endCubeMap();
void setCubeMapTexture(int cube, int stage);
int setDynamicTexture(int index, int stage);
int lockDynamicTexture(int index, void** surface, void** bits, int* pitch, int* size);
void unlockDynamicTexture();
// Textures kept beside the render textures, where the back end has them: render texture `target`
// and kept texture `slot` change places (0 when there is no such pair or no back end is ready);
// the generation changes whenever the back end makes or drops its targets, and with it whatever
// they held; it is 0 while no textures are kept. A copy puts render texture `target`'s picture
// into kept texture `slot` (toKept 1) or the kept picture into the render texture (toKept 0),
// leaving the source as it was.
struct SKeptTextureHooks {
  int (*exchange)(int target, int slot) = nullptr;
  uint32_t (*generation)() = nullptr;
  int (*copy)(int target, int slot, int toKept) = nullptr;
};
extern SKeptTextureHooks gKeptTextureHooks;
int exchangeKeptTexture(int target, int slot);
int copyKeptTexture(int target, int slot, int toKept);
uint32_t keptTextureGeneration();
// Read by the drawing layer.
extern int gRenderingToTexture;
extern int gRenderingCubeFace;
