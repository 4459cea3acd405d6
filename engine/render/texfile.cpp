/*
 * Fills a texture entry with header words and texels in system memory and passes it to the
 * renderer. The texels come from a converted file (loadOptimized), a source image (load) or the
 * caller's buffers (memoryTextureSlot, then takeBuffer). loadOptimized and the memory routes
 * upload by themselves, while load leaves that to its caller. The entry owns its buffers and its
 * renderer handle; clear releases them and zeroes the rest, and the empty name that results marks
 * the slot as free.
 */
#include "engine/render/texfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/render/imagefile.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "engine/base/settings.h"

namespace {

char gLoadError[kImageErrorSize];

// Only for the log: a format named here need not be loadable. Codes 0, 16 and those outside the
// table give null.
const char* formatText(int format) {
  static const char* const kText[20] = {
      nullptr,
      "paletted (24-bit palette)",
      "8-bit with opacity map",
      "32-bit",
      "16-bit (565)",
      "16-bit (4444)",
      "PS2 paletted (24-bit palette)",
      "PS2 32-bit",
      "paletted (32-bit palette)",
      "PS2 paletted (32-bit palette)",
      "PS2 paletted (4-bit palette)",
      "GameCube compressed",
      "XBOX DXT1",
      "XBOX 8-bit image (256 colors)",
      "XBOX 8-bit image, 32-bit palette, (256 colors)",
      "XBOX true color image",
      nullptr,
      "GameCube 32-bit",
      "GameCube paletted",
      "GameCube paletted (32-bit palette)",
  };
  return format >= 0 && format < 20 ? kText[format] : nullptr;
}

bool isLoadedFormat(int format) {
  return format == kTexPaletted || format == kTexOpacityMap || format == kTexTrueColour || format == kTexPaletted32;
}

bool isPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Rounds up for other values: 96 gives 7, as 128 does. isSaneHeader checks the sizes first, which
// keeps the shift from overflowing.
int log2Of(int32_t v) {
  int k = 0;
  while ((1 << k) < v) k++;
  return k;
}

// The header words of a .tex file must describe a texture the loader can hold.
bool isSaneHeader(const STextureEntry& e) {
  int32_t larger = e.width > e.height ? e.width : e.height;
  return isPowerOfTwo(e.width) && isPowerOfTwo(e.height) && e.width <= kMaxTextureSize &&
         e.height <= kMaxTextureSize && e.mipLevels >= 0 && e.mipLevels <= log2Of(larger);
}

uint8_t* allocOrDie(int64_t bytes, const char* message) {
  void* p = malloc(size_t(bytes > 0 ? bytes : 1));
  if (!p) FATAL("%s", message);
  return static_cast<uint8_t*>(p);
}

// The end position is checked in 64 bits before the count is narrowed for seek.
bool skipBytes(CInStream* stream, int64_t bytes) {
  if (bytes == 0) return true;
  int position = stream->tell();
  return position >= 0 && position + bytes <= 0x7FFFFFFF && stream->seek(int(bytes), 1);
}

bool readBytes(CInStream* stream, uint8_t* buffer, int64_t bytes) {
  while (bytes > 0) {
    int chunk = bytes > (1 << 30) ? (1 << 30) : int(bytes);
    if (stream->read(buffer, chunk) != chunk) return false;
    buffer += chunk;
    bytes -= chunk;
  }
  return true;
}

}  // namespace

// The top level counts too, hence the <=: 8x8 with 2 levels below it gives 64 + 16 + 4 = 84
// texels, or 336 bytes at 4 bytes each. The limit of 31 keeps the shifts within a 32-bit value.
int64_t textureLevelBytes(int32_t width, int32_t height, int32_t mipLevels, int bytesPerTexel) {
  int64_t total = 0;
  for (int i = 0; i <= mipLevels && i < 31; i++) total += int64_t(width >> i) * int64_t(height >> i);
  return total * bytesPerTexel;
}

const char* lastTextureLoadError() { return gLoadError; }

void STextureEntry::clear() {
  if (handle) {
    if (gRenderApi.APIDLLfreeTexture) gRenderApi.APIDLLfreeTexture(handle);
    handle = 0;
  }
  // Done before the free, since the software rasteriser's view borrows this pointer and is matched
  // by its value.
  forgetSoftwareTexture(texels);
  free(texels);
  free(opacity);
  free(palette);
  memset(this, 0, sizeof *this);
}

// Without a ready renderer the handle stays 0 and a later upload tries again. With one, a handle
// of 0 is fatal.
void STextureEntry::createHardware(bool headerOnly) {
  if (!gRenderReady || !gRenderApi.APIDLLcreateTexture) return;
  handle = gRenderApi.APIDLLcreateTexture(this, headerOnly);
  if (handle == 0) FATAL("Can't allocate a texture on the video card.  Please lower your graphics settings.");
}

void STextureEntry::upload() {
  if (!gRenderReady || !texels) return;
  if (!handle) createHardware(false);
  if (gRenderApi.APIDLLloadTexture) gRenderApi.APIDLLloadTexture(handle, this);
}

// False means a cleared entry, and loadTexture then tries the source image. textureName must not
// point at this entry's own name, which clear wipes before the log line reads it.
bool STextureEntry::loadOptimized(const char* textureName, CInStream* stream, bool headerOnly) {
  // A slot reloaded in place gives up its old texels first.
  forgetSoftwareTexture(texels);
  // Freed one by one instead of through clear, so lastUse and lastFrame survive; the old handle is
  // released further down. The null pointers keep a later clear from freeing the buffers twice.
  free(texels);
  free(opacity);
  free(palette);
  texels = opacity = palette = nullptr;
  uint8_t header[28];
  bool ok = stream->read(header, 28) == 28;
  int32_t version = 0;
  if (ok) {
    memcpy(&version, header, 4);
    // The six words land in format through reserved in one copy, so those fields must stay
    // adjacent and in file order.
    memcpy(&format, header + 4, 24);
  }
  if (!ok || version != 3 || !isSaneHeader(*this)) {
    clear();
    debugPrintf("TEXTURE: Optimized version of '%s' - file is legacy or corrupt\n", textureName);
    return false;
  }

  // Reduced detail: skip the top level while reading.
  bool skipTop = gTextureDetail == 0 && mipLevels >= 1;
  // 256x256 with 8 lower levels becomes 128x128 with 7.
  if (skipTop) {
    width /= 2;
    height /= 2;
    mipLevels--;
  }
  const char* text = formatText(format);
  debugPrintf("TEXTURE: Loading '%s': %dx%d ", textureName, width, height);
  if (text)
    debugPrintf("%s", text);
  else
    debugPrintf("unknown format %d", format);
  if (mipLevels >= 1)
    debugPrintf(" %d miplevels\n", mipLevels);
  else
    debugPrintf("\n");

  snprintf(name, sizeof name, "%s", textureName);
  if (handle) {
    if (gRenderApi.APIDLLfreeTexture) gRenderApi.APIDLLfreeTexture(handle);
    handle = 0;
  }
  // A format this renderer does not build is never offered to it.
  if (isLoadedFormat(format)) createHardware(headerOnly);
  if (headerOnly) return true;

  // The sizes are already halved, so the top level holds four times their product: 128x128 here
  // means 65536 texels. The true-colour case multiplies by its 4 bytes per texel.
  int64_t skippedBytes = skipTop ? 4 * int64_t(width) * height : 0;
  const char* outOfMemory = "STextureEntry::loadOptimized - Out of memory";
  bool good = true;
  switch (format) {
    case kTexPaletted:
    case kTexOpacityMap:
    case kTexPaletted32: {
      int64_t bytes = textureLevelBytes(width, height, mipLevels, 1);
      // 768 bytes of colours, then 256 of alpha. Only kTexPaletted32 has the alpha in the file;
      // the other two formats get 255 throughout.
      palette = allocOrDie(1024, outOfMemory);
      good = readBytes(stream, palette, 768);
      if (good && format == kTexPaletted32)
        good = readBytes(stream, palette + 768, 256);
      else
        memset(palette + 768, 255, 256);
      if (good) good = skipBytes(stream, skippedBytes);
      if (good) {
        texels = allocOrDie(bytes, outOfMemory);
        good = readBytes(stream, texels, bytes);
      }
      if (good && format == kTexOpacityMap) {
        // The opacity plane has a top level of its own, so the skip is repeated.
        good = skipBytes(stream, skippedBytes);
        if (good) {
          opacity = allocOrDie(bytes, outOfMemory);
          good = readBytes(stream, opacity, bytes);
        }
      }
      break;
    }
    case kTexTrueColour: {
      int64_t bytes = textureLevelBytes(width, height, mipLevels, 4);
      good = skipBytes(stream, skippedBytes * 4);
      if (good) {
        texels = allocOrDie(bytes, outOfMemory);
        good = readBytes(stream, texels, bytes);
      }
      break;
    }
    // The entry is emptied but the result is true, so loadTexture does not go on to the source
    // image.
    default:
      debugPrintf("TEXTURE: WARNING - type %d for '%s' not supported on this platform\n", format, textureName);
      clear();
      return true;
  }
  if (!good) {
    clear();
    debugPrintf("TEXTURE: Optimized version of '%s' - file is legacy or corrupt\n", textureName);
    return false;
  }
  upload();
  return true;
}

// Checks the header before it reads the pixels, and explains a refusal in gLoadError. Nothing is
// uploaded here. textureName must not point at this entry's own name, since clear wipes it before
// the file is opened.
bool STextureEntry::load(const char* textureName) {
  debugPrintf("TEXTURE: Loading '%s': ", textureName);
  if (strlen(textureName) >= kTextureNameSize) FATAL("Texture name is too big : %s", textureName);
  clear();
  gLoadError[0] = 0;
  CImageFile image;
  image.setFileNameIn("art", textureName);
  // The size is known from the header: a picture that cannot be a texture is refused unread.
  if (!image.readHeader(gLoadError)) {
    debugPrintf("FAILED: %s\n", gLoadError);
    return false;
  }
  int w = image.width, h = image.height;
  if (!isPowerOfTwo(w) || !isPowerOfTwo(h) || w > 2048 || h > 2048) {
    setImageError(gLoadError, "Invalid dimensions: %dx%d", w, h);
    debugPrintf("FAILED: %s\n", gLoadError);
    return false;
  }
  if (image.bitsPerPixel != 8 && image.bitsPerPixel != 32) {
    setImageError(gLoadError, "Invalid bit depth: %d", image.bitsPerPixel);
    debugPrintf("FAILED: %s\n", gLoadError);
    return false;
  }
  if (!image.read(gLoadError)) {
    debugPrintf("FAILED: %s\n", gLoadError);
    return false;
  }
  width = w;
  height = h;
  if (image.bitsPerPixel == 8) {
    // Colours only: unlike a palette from a .tex file, this one has no alpha bytes behind it, so
    // nothing may read past 768.
    palette = allocOrDie(768, "STextureEntry::load - Out of memory");
    memcpy(palette, image.palette, 768);
    if (image.alphaKind == 1 && image.alphaPlane) {
      format = kTexOpacityMap;
      // The plane moves to the entry, and nulling the image's pointer leaves it a single owner.
      // The pixels are handed over likewise.
      opacity = image.alphaPlane;
      image.alphaPlane = nullptr;
      debugPrintf("%dx%d 8-bit with alpha\n", w, h);
    } else {
      format = kTexPaletted;
      debugPrintf("%dx%d 8-bit\n", w, h);
    }
  } else {
    format = kTexTrueColour;
    if (image.alphaBits() == 0) {
      flags |= kTexFlagIgnoreAlpha;
      debugPrintf("%dx%d 32-bit (ignore alpha)\n", w, h);
    } else {
      debugPrintf("%dx%d 32-bit\n", w, h);
    }
  }
  texels = image.pixels;
  image.pixels = nullptr;
  mipLevels = 0;
  snprintf(name, sizeof name, "%s", textureName);
  return true;
}

// ---- Textures made from memory ----

namespace {

// Finds or allocates the slot of the reference's name and makes it a size x size texture of the
// format, keeping its renderer texture when it already is one. Memory textures have one level: a
// slot holding mip levels is made again, or its uploads would read levels the texels lack.
STextureEntry* memoryTextureSlot(STextureRef* ref, int size, int32_t format, int32_t flags) {
  STextureEntry* entry = findTextureEntry(ref);
  if (!entry) {
    ref->index = allocTextureEntry();
    entry = textureEntry(ref->index);
  }
  // A new slot is all zeros, so it differs and gets its name here. A slot that matches keeps its
  // buffers and its renderer handle.
  if (entry->format != format || entry->width != size || entry->height != size || entry->flags != flags ||
      entry->mipLevels != 0) {
    entry->clear();
    snprintf(entry->name, sizeof entry->name, "%s", ref->name);
    entry->format = format;
    entry->width = entry->height = size;
    entry->flags = flags;
  }
  return entry;
}

// Giving the held buffer again keeps it, so texels changed in place can be submitted once more. A
// null frees what was held.
void takeBuffer(uint8_t*& held, uint8_t* given) {
  if (held != given) {
    forgetSoftwareTexture(held);
    free(held);
  }
  held = given;
}

}  // namespace

// With an empty name it returns before taking the buffers, so they stay the caller's. The final
// setTexture binds the result to stage 0 and, without a renderer, points the software rasteriser
// at it.
void makeMemoryTexture8(STextureRef* ref, int size, uint8_t* texels, uint8_t* palette, uint8_t* opacity) {
  if (!ref->name[0]) return;
  if (opacity)
    debugPrintf("TEXTURE: Memory texture '%s': %dx%d 8-bit with opacity map\n", ref->name, size, size);
  else
    debugPrintf("TEXTURE: Memory texture '%s': %dx%d 8-bit\n", ref->name, size, size);
  STextureEntry* entry = memoryTextureSlot(ref, size, opacity ? kTexOpacityMap : kTexPaletted, 0);
  takeBuffer(entry->texels, texels);
  takeBuffer(entry->palette, palette);
  takeBuffer(entry->opacity, opacity);
  if (gRenderReady) entry->upload();
  setTexture(ref, 0);
}

void makeMemoryTexture32(STextureRef* ref, int size, uint32_t* texels, bool useAlpha) {
  if (!ref->name[0]) return;
  if (useAlpha)
    debugPrintf("TEXTURE: Memory texture '%s': %dx%d 32-bit\n", ref->name, size, size);
  else
    debugPrintf("TEXTURE: Memory texture '%s': %dx%d 32-bit (ignore alpha)\n", ref->name, size, size);
  STextureEntry* entry = memoryTextureSlot(ref, size, kTexTrueColour, useAlpha ? 0 : kTexFlagIgnoreAlpha);
  takeBuffer(entry->texels, reinterpret_cast<uint8_t*>(texels));
  takeBuffer(entry->palette, nullptr);
  takeBuffer(entry->opacity, nullptr);
  if (gRenderReady) entry->upload();
  setTexture(ref, 0);
}

void makeCheckerTexture(STextureRef* ref) {
  constexpr int kSize = 64;
  // Tested before allocating, because makeMemoryTexture8 would not take the buffers of a nameless
  // reference.
  if (!ref->name[0]) return;
  uint8_t* texels = static_cast<uint8_t*>(malloc(kSize * kSize));
  uint8_t* palette = static_cast<uint8_t*>(calloc(768, 1));
  if (!texels || !palette) FATAL("Out of memory");
  // Bit 2 of r ^ c flips every 4 texels, which makes 4x4 squares: row 0, column 4 gives 255 and
  // row 4, column 4 gives 254.
  for (int r = 0; r < kSize; r++)
    for (int c = 0; c < kSize; c++) texels[r * kSize + c] = ((r ^ c) & 4) ? 255 : 254;
  // Index 254 becomes green and 255 magenta; calloc left the other components at 0.
  palette[254 * 3 + 1] = 255;
  palette[255 * 3 + 0] = 255;
  palette[255 * 3 + 2] = 255;
  makeMemoryTexture8(ref, kSize, texels, palette, nullptr);
}

bool checkTextureSize(int width, int height, char* reason) {
  auto fail = [&](const char* text) {
    if (reason) snprintf(reason, 128, "%s", text);
    return false;
  };
  if (!isPowerOfTwo(width) || !isPowerOfTwo(height)) return fail("must be a power of 2");
  if (width < 8 || width > 1024 || height < 8 || height > 1024) {
    if (reason) snprintf(reason, 128, "must be from %d ... %d", 8, 1024);
    return false;
  }
  // 64x128 fails here, while 128x256 passes.
  if (width != height && width < 128 && width < height)
    return fail("must have width greater than height (if width is less than 128)");
  // 64x32 passes, 128x32 fails.
  if (width != height && height < 64 && width != height * 2)
    return fail("width must be exactly twice the height (if height is less than 64)");
  return true;
}
