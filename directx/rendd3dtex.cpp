// Back-end textures: 4,095 handles over device textures, made from the texture cache's entries
// and filled level by level through the two image surfaces.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "directx/rendd3dlocal.h"
#include "engine/base/fatal.h"
#include "engine/render/texfile.h"

using namespace plat::gpu;

// Turns cache entries into device textures and hands out small integer handles for them. Creating
// a texture only picks a free record and allocates the levels; loading then converts every level
// to 32-bit texels in one staging array, packs each into a lockable source surface and copies it
// to the matching device level. Handle 0 is kept as the failure value, and a record is free
// exactly when its texture pointer is null. The colour table and the staging array are shared
// scratch, so one load must finish before the next starts.
STextureRecord gTextureRecords[kTextureRecords];

namespace {

// Every texture the cache admits passes through the image surfaces whole.
constexpr int kMaxUploadSize = kUploadSurfaceSize;
static_assert(kUploadSurfaceSize == kMaxTextureSize);

// Rebuilt by each load that needs a palette; its top byte stays zero so that an opacity value can
// be merged in.
uint32_t gColourTable[256];
std::vector<uint32_t> gStaging;

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95 is
// 64. The first test keeps out zero, which would pass the second.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

int log2Of(int v) {
  int n = 0;
  while (v > 1) {
    v >>= 1;
    n++;
  }
  return n;
}

// Code 3 takes the default branch. Codes should stay within 3 to 5, because APIDLLloadTexture
// packs anything other than 3 and 4 as 4-4-4-4.
Format formatOfCode(int code) {
  switch (code) {
    case 4: return Format::R5G6B5;
    case 5: return Format::A4R4G4B4;
    default: return Format::A8R8G8B8;
  }
}

void clearRecord(STextureRecord* r) { memset(r, 0, sizeof *r); }

// Converts the entry's levels into the staging area as 0xAARRGGBB texels.
// The staging area grows to the largest chain uploaded so far and is then reused.
void convertLevels(const STextureRecord* record, const STextureEntry* entry) {
  // Adds up the texels of all levels: 64 x 32 with three levels needs 2048 + 512 + 128 = 2688.
  size_t chain = 0;
  for (int level = 0, w = entry->width, h = entry->height; level < record->levelCount && w > 0 && h > 0;
       level++, w /= 2, h /= 2)
    chain += size_t(w) * size_t(h);
  if (gStaging.size() < chain) gStaging.resize(chain, 0u);
  int width = entry->width, height = entry->height;
  size_t offset = 0;
  uint32_t* out = gStaging.data();
  for (int level = 0; level < record->levelCount && width > 0 && height > 0; level++) {
    size_t n = size_t(width) * size_t(height);
    if (offset + n > gStaging.size()) break;
    switch (entry->format) {
      // One offset serves source and staging, since a paletted texel is one byte and the levels
      // lie back to back in both. The alpha left at zero is harmless, as these formats are created
      // with code 4, which has none.
      case kTexPaletted:
      case kTexPaletted32:
        for (size_t i = 0; i < n; i++) out[offset + i] = gColourTable[entry->texels[offset + i]];
        break;
      case kTexOpacityMap:
        for (size_t i = 0; i < n; i++)
          out[offset + i] = gColourTable[entry->texels[offset + i]] | uint32_t(entry->opacity[offset + i]) << 24;
        break;
      case kTexTrueColour:
        // Copied unchanged, so these texels must already have the staging layout, four bytes each.
        memcpy(out + offset, entry->texels + offset * 4, n * 4);
        break;
      default:
        return;
    }
    offset += n;
    width /= 2;
    height /= 2;
  }
}

}  // namespace

// Forgets the pointers without releasing them; APIDLLfreeAllTextures is the call that releases.
void clearTextureRecords() {
  for (STextureRecord& r : gTextureRecords) clearRecord(&r);
}

int APIDLLcreateTexture(const STextureEntry* entry, int) {
  int handle = 1;
  while (handle < kTextureRecords && gTextureRecords[handle].texture) handle++;
  if (handle >= kTextureRecords) return 0;
  STextureRecord* r = &gTextureRecords[handle];
  clearRecord(r);
  r->format = entry->format;
  r->width = entry->width;
  r->height = entry->height;
  r->flags = entry->flags;
  r->mipLevels = entry->mipLevels;
  r->reserved = entry->reserved;

  int code;
  switch (entry->format) {
    case kTexPaletted:
    case kTexPaletted32: code = 4; break;
    case kTexOpacityMap: code = gD3DRes.defaultTextureFormat; break;
    case kTexTrueColour: code = (entry->flags & kTexFlagIgnoreAlpha) ? 4 : gD3DRes.defaultTextureFormat; break;
    // The texture pointer is still null, so the handle stays free.
    default: return 0;
  }
  r->format = code;
  r->width16 = int16_t(r->width);
  r->height16 = int16_t(r->height);
  // mipLevels counts the levels below the base, so 0 still means one level.
  r->levelCount = r->mipLevels + 1;

  // Both sides are checked, and neither may exceed the image surfaces the levels pass through.
  int smaller = r->width16 < r->height16 ? r->width16 : r->height16;
  if (!isPowerOfTwo(r->width16) || !isPowerOfTwo(r->height16) || r->width16 > kMaxUploadSize ||
      r->height16 > kMaxUploadSize)
    FATAL("Unknown texture size : %d x %d", r->width16, r->height16);
  // The smaller side sets the limit, so that no side reaches zero during the upload: 64 x 16
  // allows log2(16) + 1 = 5 levels, ending at 4 x 1.
  if (r->levelCount < 1 || r->levelCount > log2Of(smaller) + 1) FATAL("Invalid mip level count : %d", r->levelCount);

  r->d3dFormat = formatOfCode(code);
  if (createTexture(r->width, r->height, r->levelCount, 0, r->d3dFormat, Pool::Managed, &r->texture) != kOk) {
    release(r->texture);
    clearRecord(r);
    return 0;
  }
  return handle;
}

int APIDLLreserved14() { return 0; }
int APIDLLreserved15() { return 0; }

// The entry must have the size the record was created with, because convertLevels walks the
// entry's sizes and the upload walks the record's. A load with missing texels, palette or opacity
// returns 1 and leaves the texture unchanged.
int APIDLLloadTexture(int handle, const STextureEntry* entry) {
  if (handle < 1 || handle >= kTextureRecords) return 0;
  STextureRecord* r = &gTextureRecords[handle];
  // A record made free by a release has nothing to fill.
  if (!r->texture || !entry->texels) return 1;
  if (entry->format == kTexPaletted || entry->format == kTexOpacityMap || entry->format == kTexPaletted32) {
    if (!entry->palette || (entry->format == kTexOpacityMap && !entry->opacity)) return 1;
    // The palette holds red, green and blue bytes in turn: 10, 20, 30 becomes 0x000A141E.
    for (int i = 0; i < 256; i++)
      gColourTable[i] = uint32_t(entry->palette[i * 3]) << 16 | uint32_t(entry->palette[i * 3 + 1]) << 8 |
                        entry->palette[i * 3 + 2];
  }
  convertLevels(r, entry);

  int width = r->width16, height = r->height16;
  size_t offset = 0;
  for (int level = 0; level < r->levelCount; level++) {
    Surface* source = r->format == 4 ? gD3DRes.source565 : gD3DRes.alphaSource;
    SRect rect{0, 0, width, height};
    SLockedRect locked;
    if (lockSurface(source, &rect, &locked, kLockNoSysLock) != kOk) FATAL("Unable to lock source texture");
    const uint32_t* in = gStaging.data() + offset;
    for (int y = 0; y < height; y++) {
      // Rows of the source surface are a pitch apart in bytes, while staging rows are packed at
      // the level's width, so the two steps differ.
      uint8_t* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
      const uint32_t* from = in + size_t(y) * width;
      if (r->format == 3) {
        memcpy(row, from, size_t(width) * 4);
      } else if (r->format == 4) {
        auto* out = reinterpret_cast<uint16_t*>(row);
        for (int x = 0; x < width; x++) {
          uint32_t p = from[x];
          // Keeps the top 5, 6 and 5 bits: 0x00FF8040 gives 31, 32 and 8, packed as 0xFC08.
          out[x] = uint16_t(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
        }
      } else {
        auto* out = reinterpret_cast<uint16_t*>(row);
        for (int x = 0; x < width; x++) {
          uint32_t p = from[x];
          // Keeps the top four bits of each channel, alpha first: 0x80FF4020 becomes 0x8F42.
          out[x] = uint16_t((p >> 28) << 12 | ((p >> 20) & 15) << 8 | ((p >> 12) & 15) << 4 | ((p >> 4) & 15));
        }
      }
    }
    if (unlockSurface(source) != kOk) FATAL("Unable to unlock texture level");
    Surface* dest = textureLevel(r->texture, level);
    if (!dest) FATAL("Can't get surface level on texture");
    if (copyRects(source, &rect, dest, 0, 0) != kOk) FATAL("CopyRects failed.");
    // Must advance exactly as convertLevels did, or the next level would read from the wrong
    // place.
    offset += size_t(width) * height;
    width /= 2;
    height /= 2;
  }
  return 1;
}

int APIDLLsetTexture(int handle, int slot) {
  if (handle < 1 || handle >= kTextureRecords || slot < 0 || slot >= kTextureSlots) return 0;
  // A freed handle has a null texture, so setting it empties the slot.
  gDrawState.slots[slot] = gTextureRecords[handle].texture;
  return 1;
}

int APIDLLfreeTexture(int handle) {
  if (handle < 1 || handle >= kTextureRecords) return 0;
  STextureRecord* r = &gTextureRecords[handle];
  // Slots and bound stages hold bare pointers, so both are cleared before the release; otherwise a
  // later draw could use a texture that is gone.
  for (Texture*& slot : gDrawState.slots)
    if (r->texture && slot == r->texture) slot = nullptr;
  for (Texture*& stage : gDrawState.boundStages)
    if (r->texture && stage == r->texture) stage = nullptr;
  release(r->texture);
  clearRecord(r);
  return 1;
}

int APIDLLfreeAllTextures() {
  for (int handle = 1; handle < kTextureRecords; handle++) APIDLLfreeTexture(handle);
  return 1;
}

// Compares widths exactly over the whole array, so a width of 0 also counts cleared records,
// including record 0.
int APIDLLcountTextures(int width) {
  int count = 0;
  for (const STextureRecord& r : gTextureRecords)
    if (r.width == width) count++;
  return count;
}
