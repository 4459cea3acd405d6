/*
 * Checks texture files and the texture cache built on them, with and without a renderer. Images
 * whose texels tell which mip level they belong to are turned into file bytes, then loaded from
 * memory or from the art folder of a work folder. The cache tests bind names with setTexture and
 * judge by the log, the slot numbers, the software sampling state or the calls a fake renderer
 * counted. Detail, renderer table and cache are global, so the fixture sets the cache up afresh
 * for each test and takes it down again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "engine/render/imagefile.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "tools/lib/files.h"
#include "tools/lib/texwriter.h"
#include "engine/base/settings.h"
#include "workfolder.h"

namespace {

using testutil::WorkFolder;

// A paletted texture whose level i is filled with the value 10 + i, and whose opacity level i
// with 100 + i.
tools::STexImage levels(int format, int width, int height, int mipLevels) {
  tools::STexImage t;
  t.format = format;
  t.width = width;
  t.height = height;
  t.mipLevels = mipLevels;
  t.palette.assign(768, 0);
  // Entry i of the palette is the grey (i, i, i), so a byte read back shows its own index: byte
  // 600 belongs to entry 200 and holds 200.
  for (int i = 0; i < 768; i++) t.palette[size_t(i)] = uint8_t(i / 3);
  if (format == 8) t.paletteAlpha.assign(256, 77);
  // mipLevels counts the levels below the full size, hence the <=: 16x8 with 3 gives 16x8, 8x4,
  // 4x2 and 2x1, filled with 10 to 13.
  for (int i = 0; i <= mipLevels; i++) {
    size_t n = size_t(width >> i) * size_t(height >> i);
    if (format == 3) {
      t.colours.insert(t.colours.end(), n, 0xFF000000u + uint32_t(10 + i));
    } else {
      t.indices.insert(t.indices.end(), n, uint8_t(10 + i));
      if (format == 2) t.opacity.insert(t.opacity.end(), n, uint8_t(100 + i));
    }
  }
  return t;
}

std::vector<uint8_t> texBytes(const tools::STexImage& t) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(tools::buildTexFile(t, &bytes, &error)) << error;
  return bytes;
}

bool loadFromBytes(STextureEntry* entry, std::vector<uint8_t> bytes, bool headerOnly = false) {
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  return entry->loadOptimized("t.TIF", &in, headerOnly);
}

// Sets the global texture detail for one scope. The old value is saved before the new one is
// stored, and the destructor puts it back even when an ASSERT leaves the test early.
class DetailSetting {
 public:
  explicit DetailSetting(int value) : saved_(gTextureDetail) { gTextureDetail = value; }
  ~DetailSetting() { gTextureDetail = saved_; }

 private:
  int32_t saved_;
};

TEST(TextureFiles, FormatsAndReducedDetail) {
  // Detail 0 leaves out the largest level: 16x8 with 3 further levels becomes 8x4 with 2, and the
  // first texel is 11, from level 1. Detail 1 keeps them all.
  struct Case {
    int format, detail;
    int width, mipLevels, firstValue;
  } cases[] = {
      {1, 1, 16, 3, 10}, {1, 0, 8, 2, 11}, {2, 0, 8, 2, 11}, {3, 0, 8, 2, 11}, {3, 1, 16, 3, 10}, {8, 0, 8, 2, 11},
  };
  for (const Case& c : cases) {
    DetailSetting detail(c.detail);
    STextureEntry entry = {};
    ASSERT_TRUE(loadFromBytes(&entry, texBytes(levels(c.format, 16, 8, 3)))) << c.format;
    EXPECT_EQ(entry.width, c.width);
    EXPECT_EQ(entry.height, c.width / 2);
    EXPECT_EQ(entry.mipLevels, c.mipLevels);
    EXPECT_STREQ(entry.name, "t.TIF");
    // With one byte per texel the size of all levels is also their number of texels: 128 + 32 + 8
    // + 2 = 170 in full, 42 at reduced detail. The last one lies in the smallest level, so it is
    // 13 in both cases.
    int64_t texels = textureLevelBytes(entry.width, entry.height, entry.mipLevels, 1);
    if (c.format == 3) {
      uint32_t first, last;
      memcpy(&first, entry.texels, 4);
      memcpy(&last, entry.texels + (texels - 1) * 4, 4);
      EXPECT_EQ(first, 0xFF000000u + uint32_t(c.firstValue));
      EXPECT_EQ(last, 0xFF000000u + 13u);
      EXPECT_EQ(entry.palette, nullptr);
    } else {
      EXPECT_EQ(entry.texels[0], c.firstValue);
      EXPECT_EQ(entry.texels[texels - 1], 13);
      EXPECT_EQ(entry.palette[3 * 200], 200);
      // The alpha values follow the 768 colour bytes, one for each entry; the formats without any
      // get 255.
      EXPECT_EQ(entry.palette[768 + 5], c.format == 8 ? 77 : 255);
    }
    if (c.format == 2) {
      EXPECT_EQ(entry.opacity[0], 100 + c.firstValue - 10);
      EXPECT_EQ(entry.opacity[texels - 1], 103);
    }
    entry.clear();
  }
}

TEST(TextureFiles, LegacyCorruptAndUnsupportedFiles) {
  DetailSetting detail(1);
  std::vector<uint8_t> v2 = texBytes(levels(1, 8, 8, 0));
  // Each file starts out good and is then spoilt in one place. The 9 levels are more than 8x8 can
  // give, as 4x4, 2x2 and 1x1 are all that lie below it.
  v2[0] = 2;
  std::vector<uint8_t> cut = texBytes(levels(1, 8, 8, 0));
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> oddSize = texBytes(levels(1, 8, 8, 0));
  oddSize[8] = 12;  // width 12
  std::vector<uint8_t> manyLevels = texBytes(levels(1, 8, 8, 0));
  manyLevels[20] = 9;
  for (auto* bytes : {&v2, &cut, &oddSize, &manyLevels}) {
    STextureEntry entry = {};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadFromBytes(&entry, *bytes));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "TEXTURE: Optimized version of 't.TIF' - file is legacy or corrupt\n"),
              std::string::npos);
    EXPECT_EQ(entry.name[0], 0);
    EXPECT_EQ(entry.texels, nullptr);
  }
  std::vector<uint8_t> dxt = texBytes(levels(1, 8, 8, 0));
  dxt[4] = 12;
  STextureEntry entry = {};
  testing::internal::CaptureStdout();
  // True does not mean that a texture was loaded: the file was recognised, its type has no support
  // here, and the name left empty is what shows it.
  EXPECT_TRUE(loadFromBytes(&entry, dxt));
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("TEXTURE: Loading 't.TIF': 8x8 XBOX DXT1\n"), std::string::npos);
  EXPECT_NE(log.find("TEXTURE: WARNING - type 12 for 't.TIF' not supported on this platform\n"), std::string::npos);
  EXPECT_EQ(entry.name[0], 0);
}

TEST(TextureFiles, SizeRulesOfTheConverter) {
  // The limits on shape depend on the size. 128x512 passes because the rule on width against
  // height ends at width 128, while 32x64 falls to it; 256x16 is below height 64 and not 2 to 1,
  // as 32x16 is.
  struct Case {
    int width, height;
    const char* reason;  // null: accepted
  } cases[] = {
      {64, 64, nullptr},
      {256, 128, nullptr},
      {128, 512, nullptr},
      {48, 48, "must be a power of 2"},
      {4, 4, "must be from 8 ... 1024"},
      {2048, 8, "must be from 8 ... 1024"},
      {32, 64, "must have width greater than height (if width is less than 128)"},
      {256, 16, "width must be exactly twice the height (if height is less than 64)"},
      {32, 16, nullptr},
  };
  for (const Case& c : cases) {
    char reason[128] = "";
    EXPECT_EQ(checkTextureSize(c.width, c.height, reason), c.reason == nullptr) << c.width << "x" << c.height;
    if (c.reason) {
      EXPECT_STREQ(reason, c.reason);
    }
  }
  EXPECT_FALSE(checkTextureSize(3, 3, nullptr));
}

// ---- The cache, with its files in the art folder of a work folder, and a fake renderer ----

struct FakeRenderer {
  static inline int nextHandle, creates, loads, frees, freeAlls, matrixCalls, lastBoundHandle, lastBoundStage,
      lastLoadedMipLevels;
  static inline bool refuse;
  static void install() {
    // Handles start at 1 because 0 is how createTexture refuses.
    nextHandle = 1;
    creates = loads = frees = freeAlls = matrixCalls = lastBoundHandle = lastBoundStage = 0;
    refuse = false;
    gRenderApi.APIDLLcreateTexture = [](const STextureEntry*, int) { return refuse ? 0 : (creates++, nextHandle++); };
    gRenderApi.APIDLLloadTexture = [](int, const STextureEntry* e) {
      lastLoadedMipLevels = e->mipLevels;  // the levels the upload reads from the texels
      return ++loads, 1;
    };
    gRenderApi.APIDLLfreeTexture = [](int) { return ++frees, 1; };
    gRenderApi.APIDLLfreeAllTextures = [] { return ++freeAlls, 1; };
    gRenderApi.APIDLLsetTexture = [](int handle, int stage) {
      lastBoundHandle = handle;
      lastBoundStage = stage;
      return 1;
    };
    gRenderApi.APIDLLsetTextureMatrix = [](const float*) { return ++matrixCalls, 1; };
    gRenderReady = 1;
  }
  static void remove() {
    memset(&gRenderApi, 0, sizeof gRenderApi);
    gRenderReady = 0;
  }
};

class TextureCache : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tools::makeFolders(work / "art"));
    gRenderReady = 0;
    testing::internal::CaptureStdout();  // the cache's log stays out of the test output
    initTextureCache(4);                 // slots 1 to 3
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    // The renderer goes before the cache, so freeing the cache makes no call into the fake.
    FakeRenderer::remove();
    freeTextureCache();
  }
  void writeTex(const std::string& name, const tools::STexImage& t) {
    std::string error;
    ASSERT_TRUE(tools::writeTexFile(work / ("art/" + name), t, &error)) << error;
  }
  void writeImage(const std::string& name, int width, int height, int bits) {
    CImageFile image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bits;
    ASSERT_TRUE(image.allocPixels());
    memset(image.pixels, 0x5A, size_t(image.rowPitch()) * size_t(height));
    image.setFileNameOnly((work / ("art/" + name)).c_str());
    char error[kImageErrorSize];
    ASSERT_EQ(image.write(error), 1) << error;
  }
  // Binds quietly; returns the log.
  std::string bind(STextureRef* ref, int stage) {
    testing::internal::CaptureStdout();
    setTexture(ref, stage);
    return testing::internal::GetCapturedStdout();
  }
  WorkFolder work;
  DetailSetting detail{1};
};

TEST_F(TextureCache, LoadsTheConvertedFormFirstThenTheImage) {
  writeTex("a.tex", levels(1, 8, 8, 0));
  writeImage("a.TIF", 16, 16, 8);
  writeImage("b.tga", 512, 256, 8);
  STextureRef a = {13, 0, "a.TIF"}, b = {13, 0, "b.tga"};
  // The converted file is 8x8 and the image of the same name 16x16, so the size in the log tells
  // which one was read. b has no converted file and falls back to its image.
  EXPECT_NE(bind(&a, 0).find("TEXTURE: Loading 'a.TIF': 8x8 paletted (24-bit palette)\n"), std::string::npos);
  EXPECT_EQ(a.index, 1);
  EXPECT_NE(bind(&b, 0).find("TEXTURE: Loading 'b.tga': 512x256 8-bit\n"), std::string::npos);
  STextureEntry* entry = findTextureEntry(&b);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->format, kTexPaletted);
  EXPECT_EQ(entry->mipLevels, 0);
  EXPECT_EQ(entry->texels[0], 0x5A);
  EXPECT_TRUE(isTextureLoaded(&b));
  EXPECT_STREQ(getStageTexture(0)->name, "b.tga");
  EXPECT_STREQ(getStageTexture(3)->name, "");
}

TEST_F(TextureCache, HintEvictionAndFreeSlots) {
  for (const char* name : {"a.tex", "b.tex", "c.tex", "d.tex"}) writeTex(name, levels(1, 8, 8, 0));
  STextureRef a = {13, 0, "A.TIF"}, b = {13, 0, "b.tif"}, c = {13, 0, "c.tif"}, d = {13, 0, "d.tif"};
  bind(&a, 0);
  bind(&b, 0);
  bind(&c, 0);
  // A cached name is found again without loading, whatever the case of its letters; a stale hint
  // is replaced by the scan.
  STextureRef a2 = {13, 3, "a.tif"};
  // An empty log means that nothing was loaded. This bind also makes slot 1 the most recent, which
  // leaves b the oldest of the three when d arrives.
  EXPECT_EQ(bind(&a2, 0), "");
  EXPECT_EQ(a2.index, 1);
  // The table is full: d evicts b, bound least recently.
  bind(&d, 0);
  EXPECT_EQ(d.index, 2);
  EXPECT_FALSE(isTextureLoaded(&b));
  EXPECT_TRUE(isTextureLoaded(&a));
  // A free slot is taken before any eviction.
  unloadTexture(&c);
  EXPECT_EQ(c.index, -1);
  // a is now the texture bound longest ago and would be the one to go; slot 3, just freed, spares
  // it.
  bind(&b, 0);
  EXPECT_EQ(b.index, 3);
  EXPECT_TRUE(isTextureLoaded(&a));
  EXPECT_TRUE(isTextureLoaded(&d));
  STextureRef never = {13, 5, "never.tif"};
  unloadTexture(&never);
  EXPECT_EQ(never.index, -1);

  STextureRef cursor;
  std::vector<std::string> names;
  for (findFirstTexture(&cursor); cursor.name[0]; findNextTexture(&cursor)) names.push_back(cursor.name);
  // The walk goes in slot order and gives each name as it was spelled at loading, so the later
  // bind as "a.tif" leaves "A.TIF".
  EXPECT_EQ(names, (std::vector<std::string>{"A.TIF", "d.tif", "b.tif"}));
  EXPECT_EQ(cursor.index, kTextureWalkEnd);
  resetTextureCache();
  findFirstTexture(&cursor);
  EXPECT_EQ(cursor.index, kTextureWalkEnd);
  EXPECT_EQ(cursor.name[0], 0);
}

TEST_F(TextureCache, SoftwareStateWithoutARenderer) {
  writeTex("wide.tex", levels(2, 64, 16, 0));
  STextureRef wide = {13, 0, "wide.tif"};
  bind(&wide, 1);
  EXPECT_FALSE(isTextureLoaded(&wide));  // no renderer: only stage 0 does anything
  bind(&wide, 0);
  const SSoftwareTexture& t = gSoftwareTexture;
  EXPECT_EQ(t.width, 64);
  EXPECT_EQ(t.height, 16);
  EXPECT_EQ(t.trueColour, 0);
  ASSERT_NE(t.opacity, nullptr);
  EXPECT_EQ(t.opacity[0], 100);
  EXPECT_EQ(t.paletteWords[2], 0x020202u);
  // The shifts are 24 less the bits used: 24 - 6 = 18 for the 64 columns, 24 - 4 - 6 = 14 for the
  // 16 rows. The 6 more in v leave the row number already multiplied by the width, so adding the
  // two masked values gives the texel index.
  EXPECT_EQ(t.uShift, 18);
  EXPECT_EQ(t.uMask, 63u);
  EXPECT_EQ(t.vShift, 14);
  EXPECT_EQ(t.vMask, 15u << 6);
  // The last texel of the texture is the largest index the masks can make.
  EXPECT_EQ(t.uMask + t.vMask, 64u * 16u - 1u);

  // A size that is not a power of two is not sampled in software.
  STextureRef odd = {13, 0, "odd"};
  testing::internal::CaptureStdout();
  // No bind follows: making a memory texture sets the software state itself. The test keeps no
  // pointer to the two blocks, which are the cache's from here on.
  makeMemoryTexture8(&odd, 48, static_cast<uint8_t*>(calloc(48 * 48, 1)), static_cast<uint8_t*>(calloc(768, 1)),
                     nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gSoftwareTexture.texels, nullptr);

  STextureRef checker = {13, 0, "checker"};
  testing::internal::CaptureStdout();
  makeCheckerTexture(&checker);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(gSoftwareTexture.texels, nullptr);
  EXPECT_EQ(gSoftwareTexture.paletteWords[gSoftwareTexture.texels[0]], 0x00FF00u);
  // The squares are 4 texels wide: texels 0 to 3 are green and magenta starts at texel 4.
  EXPECT_EQ(gSoftwareTexture.paletteWords[gSoftwareTexture.texels[4]], 0xFF00FFu);
  EXPECT_EQ(gSoftwareTexture.texels[3], gSoftwareTexture.texels[0]);
}

// Binding again sets the software state again: a new palette over the same texels shows.
TEST_F(TextureCache, RebindingTheSameTexelsTakesTheirNewPalette) {
  writeTex("pal.tex", levels(1, 8, 8, 0));
  STextureRef pal = {13, 0, "pal.tif"};
  bind(&pal, 0);
  STextureEntry* entry = findTextureEntry(&pal);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->palette, nullptr);
  ASSERT_EQ(gSoftwareTexture.texels, entry->texels);
  entry->palette[0] = 0x12;
  entry->palette[1] = 0x34;
  entry->palette[2] = 0x56;
  // The software state points at the entry's own texels but holds the palette as packed words, so
  // the edit shows only after this bind. The texel pointer is the same as before; a bind that
  // skipped its work on seeing that would keep the old colours.
  bind(&pal, 0);
  EXPECT_EQ(gSoftwareTexture.paletteWords[0], 0x123456u);
}

TEST_F(TextureCache, UnsupportedFormatIsTriedAgainAtTheNextBind) {
  tools::STexImage image = levels(1, 8, 8, 0);
  std::vector<uint8_t> bytes = texBytes(image);
  bytes[4] = 12;
  ASSERT_TRUE(tools::writeFile(work / "art/dxt.tex", bytes.data(), bytes.size()));
  STextureRef ref = {13, 0, "dxt.tif"};
  EXPECT_NE(bind(&ref, 0).find("not supported on this platform"), std::string::npos);
  EXPECT_FALSE(isTextureLoaded(&ref));
  // The second warning shows that the file was read again; had the failed load kept a slot, this
  // bind would find it and log nothing.
  EXPECT_NE(bind(&ref, 0).find("not supported on this platform"), std::string::npos);
}

TEST_F(TextureCache, ImagesThatCannotBeTexturesAreFatal) {
  std::vector<uint8_t> legacy = texBytes(levels(1, 8, 8, 0));
  // The converted file is refused as legacy, so the load falls through to the image, and the
  // message gives the image's size.
  legacy[0] = 2;
  ASSERT_TRUE(tools::writeFile(work / "art/wide.tex", legacy.data(), legacy.size()));
  writeImage("wide.tga", 640, 480, 32);
  STextureRef wide = {13, 0, "wide.tga"}, missing = {13, 0, "missing.tga"};
  EXPECT_DEATH(setTexture(&wide, 0), "Can't load texture wide.tga: Invalid dimensions: 640x480");
  EXPECT_DEATH(setTexture(&missing, 0), "Can't load texture missing.tga: File not found");
  STextureRef outside = {13, 0, "../outside.tga"};
  EXPECT_DEATH(setTexture(&outside, 0), "Can't load texture ../outside.tga: File not found");
}

TEST_F(TextureCache, PackageChunkReplacesATextureInPlace) {
  STextureRef ref = {13, 0, "pkg.tif"};
  std::vector<uint8_t> first = texBytes(levels(1, 8, 8, 0));
  tools::STexImage second = levels(3, 16, 16, 0);
  std::vector<uint8_t> secondBytes = texBytes(second);
  testing::internal::CaptureStdout();
  CInStreamMemory in1(first.data(), int(first.size()));
  EXPECT_TRUE(loadPackageTexture("pkg.tif", &in1));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(isTextureLoaded(&ref));
  int slot = ref.index;
  testing::internal::CaptureStdout();
  CInStreamMemory in2(secondBytes.data(), int(secondBytes.size()));
  EXPECT_TRUE(loadPackageTexture("PKG.TIF", &in2));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(findTextureEntry(&ref), textureEntry(slot));
  EXPECT_EQ(textureEntry(slot)->format, kTexTrueColour);
  EXPECT_EQ(textureEntry(slot)->width, 16);
  // With one texture in slot 1 the figure is 2; a second slot for the new version would have made
  // it 3.
  EXPECT_EQ(textureCacheUsed(), 2);
}

TEST_F(TextureCache, RendererPathAndForwardingEntries) {
  writeTex("a.tex", levels(1, 8, 8, 0));
  writeTex("WHITE.tex", levels(1, 8, 8, 0));
  FakeRenderer::install();
  STextureRef a = {13, 0, "a.tif"}, none = {13, 0, ""};
  bind(&a, 2);
  EXPECT_EQ(FakeRenderer::creates, 1);
  EXPECT_EQ(FakeRenderer::loads, 1);
  EXPECT_EQ(FakeRenderer::lastBoundStage, 2);
  int handle = FakeRenderer::lastBoundHandle;
  bind(&none, 1);
  EXPECT_EQ(FakeRenderer::lastBoundStage, 2);  // an empty name leaves stage 1 alone
  bind(&none, 4);
  EXPECT_EQ(FakeRenderer::lastBoundStage, 4);  // and binds the white texture on stage 4
  EXPECT_STREQ(getStageTexture(4)->name, "WHITE.TIF");

  // A device reset rebuilds every renderer texture from the texels in memory.
  reloadTextures();
  EXPECT_EQ(FakeRenderer::freeAlls, 1);
  // Two textures, a and the white one, were made before and are made again: 2 + 2. The fake does
  // not repeat a handle, so a must now be bound under a new one.
  EXPECT_EQ(FakeRenderer::creates, 4);
  bind(&a, 0);
  EXPECT_NE(FakeRenderer::lastBoundHandle, handle);

  // Switching the texture transform off costs one call, until a reset arms it again.
  int calls = FakeRenderer::matrixCalls;
  setTextureMatrix(nullptr);
  setTextureMatrix(nullptr);
  EXPECT_EQ(FakeRenderer::matrixCalls, calls + 1);
  testing::internal::CaptureStdout();
  resetTextureCache();
  testing::internal::GetCapturedStdout();
  setTextureMatrix(nullptr);
  EXPECT_EQ(FakeRenderer::matrixCalls, calls + 2);

  FakeRenderer::refuse = true;
  unloadTexture(&a);
  // createTexture now gives 0, and the cache ends the program rather than go on without the
  // texture.
  EXPECT_DEATH(bind(&a, 0), "Can't allocate a texture on the video card.  Please lower your graphics settings.");
  EXPECT_DEATH(beginRenderToTexture(0), "Need DX8 driver to render to texture");
}

// A memory texture has one level: made over a cached mip-mapped texture of the same name and size,
// it is uploaded as one level into a new renderer texture.
TEST_F(TextureCache, MemoryTextureOverAMipMappedOneHasOneLevel) {
  writeTex("m.tex", levels(1, 8, 8, 2));
  FakeRenderer::install();
  STextureRef ref = {13, 0, "m.tif"};
  bind(&ref, 0);
  ASSERT_NE(findTextureEntry(&ref), nullptr);
  ASSERT_EQ(findTextureEntry(&ref)->mipLevels, 2);
  ASSERT_EQ(FakeRenderer::creates, 1);
  testing::internal::CaptureStdout();
  makeMemoryTexture8(&ref, 8, static_cast<uint8_t*>(calloc(8 * 8, 1)), static_cast<uint8_t*>(calloc(768, 1)),
                     nullptr);
  testing::internal::GetCapturedStdout();
  STextureEntry* entry = findTextureEntry(&ref);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->mipLevels, 0);
  // The new block holds 8 * 8 = 64 bytes. An upload still told of 2 further levels would read 64 +
  // 16 + 4 = 84 and run past its end.
  EXPECT_EQ(FakeRenderer::lastLoadedMipLevels, 0);
  EXPECT_EQ(FakeRenderer::frees, 1);    // the three-level texture given back
  EXPECT_EQ(FakeRenderer::creates, 2);  // and a one-level one made
}

TEST_F(TextureCache, MemoryTextOfThisFrame) {
  writeTex("a.tex", levels(1, 64, 32, 0));
  STextureRef a = {13, 0, "a.tif"};
  bind(&a, 0);
  char text[128];
  getTextureMemoryText(text);
  // 64 * 32 texels at one byte each are 2048 bytes, shown as 2KB.
  EXPECT_STREQ(text, "8-bit texture memory used stage 0 : 2KB  max : 2KB");
  // A new frame with nothing bound yet starts the used figure at 0, while the maximum stays.
  gFrameCounter++;
  getTextureMemoryText(text);
  EXPECT_STREQ(text, "8-bit texture memory used stage 0 : 0KB  max : 2KB");
}

}  // namespace
