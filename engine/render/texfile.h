// Texture entries: one cached texture (header words, texels in system memory, renderer texture),
// read from a converted .tex file or from a source image, and made from memory.
#pragma once

#include <cstdint>

class CInStream;
struct STextureRef;

// Format codes of texture entries and .tex files.
enum ETextureFormat : int32_t {
  kTexPaletted = 1,       // 8-bit indices, palette of red, green, blue
  kTexOpacityMap = 2,     // as 1, with an opacity byte per texel
  kTexTrueColour = 3,     // 0xAARRGGBB words
  kTexPaletted32 = 8,     // as 1, the palette followed by an alpha byte per entry
};

// Entry flags.
constexpr int32_t kTexFlagIndexZeroClear = 2;  // palette index 0 is transparent
constexpr int32_t kTexFlagIgnoreAlpha = 4;     // the alpha channel is ignored

// Largest width or height a .tex file may give.
constexpr int32_t kMaxTextureSize = 4096;
constexpr int kTextureNameSize = 64;

struct STextureEntry {
  // The six words that follow the version word of a .tex file, in file order.
  int32_t format;
  int32_t width;
  int32_t height;
  int32_t flags;
  int32_t mipLevels;  // levels below the top level
  int32_t reserved;

  uint8_t* texels;   // every level, top first: indices, or 32-bit words for format 3
  uint8_t* opacity;  // format 2: one byte per texel, same level layout
  uint8_t* palette;  // 256 x red, green, blue; 1024 bytes (alpha per entry behind) from .tex files
  char name[kTextureNameSize];
  int32_t lastUse;    // bind clock at the last bind
  int32_t handle;     // renderer texture, 0 = none
  int32_t lastFrame;  // frame of the last bind
  int32_t lastStage;

  void clear();
  void createHardware(bool headerOnly);
  void upload();
  bool loadOptimized(const char* textureName, CInStream* stream, bool headerOnly);
  bool load(const char* textureName);
};

// Texels of every level of a width x height texture with mipLevels levels below the top, at
// bytesPerTexel bytes each.
int64_t textureLevelBytes(int32_t width, int32_t height, int32_t mipLevels, int bytesPerTexel);

// Reason texts of the last failed image load, kept for the cache's fatal message.
const char* lastTextureLoadError();

// Textures made from memory; the cache owns the given buffers from then on (free()).
void makeMemoryTexture8(STextureRef* ref, int size, uint8_t* texels, uint8_t* palette, uint8_t* opacity);
void makeMemoryTexture32(STextureRef* ref, int size, uint32_t* texels, bool useAlpha);
void makeCheckerTexture(STextureRef* ref);
// The size rules of a texture converter; reason (may be null) holds 128 characters.
bool checkTextureSize(int width, int height, char* reason);
