#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/base/package.h"
#include "engine/model/model.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "tools/lib/files.h"
#include "tools/lib/pkgwriter.h"
#include "tools/lib/texwriter.h"
#include "workfolder.h"

namespace {

using tools::PackageBuilder;

// Counting handlers: every call is recorded with the bytes it chose to read.
struct SCall {
  // The tag is the label of the handler that ran, not the number it was given, so a test can tell
  // two handlers of the same tag apart.
  std::string tag, name, data;
};
std::vector<SCall> gCalls;
// Must not exceed the 256 bytes of the buffer in record(). Tests may change it, and SetUp puts it
// back to 4.
int gReadCount = 4;  // bytes each handler reads

void record(const char* which, uint32_t tag, const char* name, CInStream* stream) {
  char buffer[256] = {};
  // With a count of 0 the stream is not touched at all. A read that returns nothing or fails is
  // noted as empty data.
  int n = gReadCount > 0 ? stream->read(buffer, gReadCount) : 0;
  gCalls.push_back({which, name, std::string(buffer, n > 0 ? size_t(n) : 0)});
  (void)tag;
}
void textureHandler(uint32_t tag, const char* name, CInStream* s) { record("1tex", tag, name, s); }
void modelHandler(uint32_t tag, const char* name, CInStream* s) { record("_smf", tag, name, s); }
void secondTextureHandler(uint32_t tag, const char* name, CInStream* s) { record("second", tag, name, s); }

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing comes first because handlers outlive a test and the table is limited: adding two
    // more for every test would fill it.
    clearPackageLoadHandlers();
    gCalls.clear();
    gReadCount = 4;
    addPackageLoadHandler(fourCC("1tex"), textureHandler);
    addPackageLoadHandler(fourCC("_smf"), modelHandler);
  }

  bool load(PackageBuilder& p, std::string* error = nullptr) {
    CInStreamMemory in(p.bytes().data(), int(p.bytes().size()));
    // The text is filled beforehand so that an empty error after a good load shows that the loader
    // cleared it itself.
    char text[256] = "untouched";
    bool ok = loadPackageStream(&in, text);
    if (error) *error = text;
    return ok;
  }
};

TEST(FourCC, MostSignificantByteFirst) {
  // The characters 1, t, e, x are 31, 74, 65, 78 in hexadecimal, and the first one ends up in the
  // top byte.
  EXPECT_EQ(fourCC("1tex"), 0x31746578u);
  EXPECT_EQ(fourCC("NoMo"), 0x4E6F4D6Fu);
  EXPECT_EQ(fourCC("smpl"), 0x736D706Cu);
}

TEST_F(Package, ChunksReachTheirHandlersWhateverTheyRead) {
  PackageBuilder p;
  // Handlers read four bytes whatever the size: too few of the 13 in the first chunk, too many for
  // the empty second one and the two-byte third one. The loader must find the next head from the
  // size in the current one, not from where the handler left the stream.
  p.chunk(fourCC("1tex"), "wall.tex", "TEX-DATA-LONG")
      .chunk(fourCC("_smf"), "crate.smb", "")  // size 0: the stream stands at the next head
      .chunk(fourCC("1tex"), "floor.tex", "ab")
      .end()
      .raw("trailing bytes are never read");
  std::string error;
  ASSERT_TRUE(load(p, &error));
  EXPECT_EQ(error, "");
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].tag + gCalls[0].name + gCalls[0].data, "1texwall.texTEX-");
  EXPECT_EQ(gCalls[1].tag + gCalls[1].name, "_smfcrate.smb");
  EXPECT_EQ(gCalls[1].data.substr(0, 4), std::string("adoY", 4));  // the next head's magic
  EXPECT_EQ(gCalls[2].tag + gCalls[2].name, "1texfloor.tex");
  EXPECT_EQ(gCalls[2].data, std::string("abad", 4));  // read past its chunk: the walk is not upset

  gCalls.clear();
  gReadCount = 0;  // handlers that read nothing
  ASSERT_TRUE(load(p));
  EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(Package, OnlyTheEndHead) {
  PackageBuilder p;
  p.end();
  EXPECT_TRUE(load(p));
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(Package, TheFirstHandlerOfATagWins) {
  // SetUp has already registered a handler for this tag. The second registration is accepted
  // without an error but is not reached.
  addPackageLoadHandler(fourCC("1tex"), secondTextureHandler);
  PackageBuilder p;
  p.chunk(fourCC("1tex"), "a", "x").end();
  ASSERT_TRUE(load(p));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].tag, "1tex");
}

TEST_F(Package, NamesAreTerminatedForTheHandlers) {
  PackageBuilder p;
  // A name of 64 characters leaves no room for a terminator, so the handler sees the first 63.
  p.chunk(fourCC("1tex"), std::string(64, 'n'), "x").end();
  ASSERT_TRUE(load(p));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].name, std::string(63, 'n'));
}

TEST_F(Package, CorruptFilesAreRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    PackageBuilder package;
    const char* error;
  };
  std::vector<Case> cases;
  {
    PackageBuilder p;
    // The unknown tag stands between two known ones: the chunk before it has been handled by the
    // time the load fails.
    p.chunk(fourCC("1tex"), "a", "x").chunk(fourCC("abcd"), "thing", "y").chunk(fourCC("1tex"), "b", "").end();
    cases.push_back({"unknown tag", p, "Unknown tag 'abcd', name 'thing'"});
  }
  {
    PackageBuilder p;
    p.head(0x12345678, fourCC("1tex"), 0, "a").end();
    cases.push_back({"bad magic", p, "File is corrupt - magic value mismatch in chunk head"});
  }
  {
    PackageBuilder p;
    // Five bytes are too few for a head. No tag or name has been read at that point, so the
    // message has none to give, unlike the next case.
    p.chunk(fourCC("1tex"), "a", "x").raw("short");
    cases.push_back({"short head", p, "I/O error or file is corrupt"});
  }
  {
    PackageBuilder p;
    p.head(kPackageMagic, fourCC("1tex"), 500, "big").raw("xx").end();
    cases.push_back({"size past the end", p, "I/O error or file is corrupt, at tag '1tex', name 'big'"});
  }
  {
    // A negative size would walk backwards to this head for ever.
    PackageBuilder p;
    // A head is 76 bytes long, so a size of -76 leads from its end back to its own start.
    p.head(kPackageMagic, fourCC("1tex"), -76, "loop").end();
    cases.push_back({"negative size", p, "File is corrupt - negative chunk size at tag '1tex', name 'loop'"});
  }
  for (Case& c : cases) {
    gCalls.clear();
    std::string error;
    // EXPECT rather than ASSERT, so that one failing case does not keep the others from running.
    EXPECT_FALSE(load(c.package, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  EXPECT_LE(gCalls.size(), 1u);  // only the chunks before the fault were handled
}

TEST_F(Package, LoadsFromThePackageFolder) {
  testutil::WorkFolder dir;
  PackageBuilder p;
  p.chunk(fourCC("_smf"), "m", "data").end();
  ASSERT_TRUE(tools::makeFolders(dir / "package"));
  ASSERT_TRUE(tools::writeFile(dir / "package/level1.pkg", p.bytes().data(), p.bytes().size()));
  // The caller gives only the file name and the loader adds the folder. The file was written in
  // lower case, so the lookup must ignore letter case.
  EXPECT_TRUE(loadPackage("LEVEL1.PKG"));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].data, "data");
  // A package that cannot be found is reported by the return value; one that is found but faulty
  // ends the program, as the next test shows.
  EXPECT_FALSE(loadPackage("missing.pkg"));
}

TEST_F(Package, LoadFailuresAreFatal) {
  testutil::WorkFolder dir;
  PackageBuilder p;
  p.chunk(fourCC("zzzz"), "odd", "").end();
  ASSERT_TRUE(tools::makeFolders(dir / "package"));
  ASSERT_TRUE(tools::writeFile(dir / "package/bad.pkg", p.bytes().data(), p.bytes().size()));
  // The loader's own message is kept, with the name of the package put in front of it.
  EXPECT_DEATH(loadPackage("bad.pkg"), "Error loading bad.pkg: Unknown tag 'zzzz', name 'odd'");
}

// A paletted 8 x 8 texture whose texels all hold one index.
std::string texChunk(uint8_t index, int size) {
  tools::STexImage t;
  t.width = t.height = size;
  // 256 colours of three bytes each. They are all black, since the test looks at the sizes of the
  // textures and not at their texels.
  t.palette.assign(768, 0);
  t.indices.assign(size_t(size * size), index);
  std::vector<uint8_t> bytes;
  // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a string.
  EXPECT_TRUE(tools::buildTexFile(t, &bytes));
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(Package, TexturesReachTheCacheAndAreReplacedInPlace) {
  // SetUp has registered a recording handler for 1tex, and the first handler of a tag wins, so the
  // table must be emptied before the real one is added.
  clearPackageLoadHandlers();
  addPackageLoadHandler(fourCC("1tex"), packageHandlerTexture);
  gRenderReady = 0;
  // Output printed while the cache is in use is caught here and thrown away at the end. The two
  // calls must stay paired, as gtest allows only one capture at a time.
  testing::internal::CaptureStdout();
  initTextureCache(8);
  PackageBuilder first, second;
  first.chunk(fourCC("1tex"), "crate.tif", texChunk(1, 8)).end();
  // The same name in other letter case must find the entry of the first texture. The size goes
  // from 8 to 16 to show that the contents were replaced.
  second.chunk(fourCC("1tex"), "CRATE.TIF", texChunk(2, 16)).end();
  ASSERT_TRUE(load(first));
  STextureRef ref = {13, 0, "crate.tif"};
  STextureEntry* entry = findTextureEntry(&ref);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->width, 8);
  int used = textureCacheUsed();
  ASSERT_TRUE(load(second));
  EXPECT_EQ(findTextureEntry(&ref), entry);  // the same slot, now holding the new texture
  EXPECT_EQ(entry->width, 16);
  EXPECT_EQ(textureCacheUsed(), used);
  freeTextureCache();
  testing::internal::GetCapturedStdout();
}

TEST_F(Package, SixteenHandlersAndNoMore) {
  // Counting starts at 2 because SetUp has already added two handlers. After the loop the table is
  // exactly full, and one more is fatal.
  for (int i = 2; i < kMaxPackageHandlers; i++) addPackageLoadHandler(uint32_t(i), modelHandler);
  EXPECT_DEATH(addPackageLoadHandler(99, modelHandler), "addPackageLoadHandler - too many!");
}

}  // namespace
