/*
 * Tests how CImageFile reads and writes TIFF pictures, entirely in memory. TiffBuilder collects
 * directory entries and strips and lays them out as file bytes in either byte order; readTiff
 * feeds such bytes to an image, and writeTiff returns the bytes an image produces. The tests
 * compare decoded pixels and palettes with worked values, check the exact error text of refused
 * input, and read written files back. Entries and strips have to be added before build is called,
 * since it computes the offsets from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/render/imagefile.h"

namespace {

// Builds TIFF files of either byte order: a directory of entries whose longer values are placed
// after it, then the strips.
class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian) : big_(bigEndian) {}

  // An entry with its values; values that do not fit the value field go behind the directory.
  void entry(uint16_t tag, uint16_t type, std::vector<uint32_t> values) { entries_.push_back({tag, type, values}); }
  void shorts(uint16_t tag, std::vector<uint32_t> values) { entry(tag, 3, values); }
  void longs(uint16_t tag, std::vector<uint32_t> values) { entry(tag, 4, values); }
  // Strip data; the StripOffsets entry is made from them.
  void strip(std::vector<uint8_t> bytes) { strips_.push_back(bytes); }

  // The file order is header, directory, strips, longer values. It works on a copy of the entries,
  // so building leaves the builder unchanged.
  std::vector<uint8_t> build() {
    std::vector<uint8_t> out;
    out.push_back(big_ ? 'M' : 'I');
    out.push_back(big_ ? 'M' : 'I');
    put16(out, 42);
    put32(out, 8);
    // Lay out: directory, then the strips, then the extra value blocks.
    size_t count = entries_.size() + (strips_.empty() ? 0 : 1);
    // Offset of the first strip: header 8, entry count 2, 12 for each entry, and 4 for the link to
    // a next directory. Six entries give 8 + 2 + 72 + 4 = 86. The count must already include the
    // strip offsets entry added below, or the strip offsets would be 12 bytes short.
    size_t at = 8 + 2 + 12 * count + 4;
    std::vector<uint32_t> stripOffsets;
    for (auto& s : strips_) {
      stripOffsets.push_back(uint32_t(at));
      at += s.size();
    }
    std::vector<Entry> all = entries_;
    if (!strips_.empty()) all.push_back({273, 4, stripOffsets});
    // The standard wants ascending tags. Tag 273 was appended last and callers may add theirs in
    // any order, so the sort is needed.
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    std::vector<uint8_t> extra;
    put16(out, uint16_t(all.size()));
    for (const Entry& e : all) {
      int size = e.type == 1 ? 1 : e.type == 3 ? 2 : 4;
      put16(out, e.tag);
      put16(out, e.type);
      put32(out, uint32_t(e.values.size()));
      std::vector<uint8_t> data;
      for (uint32_t v : e.values) size == 1 ? data.push_back(uint8_t(v)) : size == 2 ? put16(data, v) : put32(data, v);
      // Up to four bytes are stored in the entry itself, from the left in both byte orders: a
      // big-endian short 3 becomes 00 03 00 00. Longer data leaves an offset here instead; by now
      // "at" is the end of the last strip, where the extra block will begin.
      if (data.size() <= 4) {
        data.resize(4, 0);
        out.insert(out.end(), data.begin(), data.end());
      } else {
        put32(out, uint32_t(at + extra.size()));
        extra.insert(extra.end(), data.begin(), data.end());
      }
    }
    // A zero link ends the chain of directories.
    put32(out, 0);
    for (auto& s : strips_) out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
  }

 private:
  struct Entry {
    uint16_t tag, type;
    std::vector<uint32_t> values;
  };
  void put16(std::vector<uint8_t>& out, uint32_t v) {
    if (big_) {
      out.push_back(uint8_t(v >> 8));
      out.push_back(uint8_t(v));
    } else {
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(v >> 8));
    }
  }
  void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(big_ ? v >> (24 - 8 * i) : v >> (8 * i)));
  }
  bool big_;
  std::vector<Entry> entries_;
  std::vector<std::vector<uint8_t>> strips_;
};

// The standard stores a colour map by channel: 256 reds, 256 greens, then 256 blues, each 16 bits
// wide. The reader has to turn this into byte triples.
std::vector<uint32_t> colourMap() {
  std::vector<uint32_t> map(768, 0);
  map[0] = 65535;        // red of entry 0
  map[1] = 32768;        // red of entry 1
  map[256 + 1] = 257;    // green of entry 1
  map[512 + 2] = 65535;  // blue of entry 2
  return map;
}

// A paletted 3 x 2 picture, optionally with an alpha sample.
std::vector<uint8_t> palettedTiff(bool bigEndian, bool alpha) {
  // With alpha, each pixel has two 8-bit samples, index then alpha, so the strip grows from 6 to
  // 12 bytes.
  TiffBuilder b(bigEndian);
  b.longs(256, {3});
  b.longs(257, {2});
  b.shorts(258, alpha ? std::vector<uint32_t>{8, 8} : std::vector<uint32_t>{8});
  b.shorts(259, {1});
  b.shorts(262, {3});
  b.shorts(277, {alpha ? 2u : 1u});
  b.longs(278, {2});
  b.shorts(320, colourMap());
  if (alpha)
    b.strip({0, 10, 1, 20, 2, 30, 2, 40, 1, 50, 0, 60});
  else
    b.strip({0, 1, 2, 2, 1, 0});
  return b.build();
}

int readTiff(CImageFile* image, const std::vector<uint8_t>& bytes, char* error) {
  image->setFileName("t.tif");
  CInStreamMemory in(const_cast<uint8_t*>(bytes.data()), int(bytes.size()));
  return image->readFrom(&in, error);
}

std::vector<uint8_t> writeTiff(CImageFile* image, char* error) {
  image->setFileNameOnly("t.tif");
  COutStreamMemory out;
  if (!image->writeTo(&out, error)) return {};
  return std::vector<uint8_t>(out.data(), out.data() + out.highWaterMark());
}

TEST(TiffFiles, BigEndianReadsLikeItsLittleEndianTwin) {
  for (bool alpha : {false, true}) {
    char error[kImageErrorSize];
    CImageFile little, big;
    ASSERT_EQ(readTiff(&little, palettedTiff(false, alpha), error), 1) << error;
    ASSERT_EQ(readTiff(&big, palettedTiff(true, alpha), error), 1) << error;
    EXPECT_EQ(little.bitsPerPixel, 8);
    EXPECT_EQ(little.alphaKind, alpha ? 1 : 0);
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++) EXPECT_EQ(big.getPixel(x, y), little.getPixel(x, y));
    EXPECT_EQ(memcmp(big.palette, little.palette, 768), 0);
    // Colour-map values scale to bytes with integer division.
    EXPECT_EQ(little.palette[0], 255);
    // 32768 * 255 / 65535 is 127.5 and is cut to 127, where rounding would give 128. The green
    // value 257 becomes exactly 1.
    EXPECT_EQ(little.palette[3], 127);
    EXPECT_EQ(little.palette[4], 1);
    EXPECT_EQ(little.palette[8], 255);
    // Pixel (1, 0) has index 1, whose colour is 7F 01 00. Its alpha is the strip's 20 (0x14), or
    // 255 when the file has no alpha sample.
    EXPECT_EQ(little.getPixel(1, 0), alpha ? 0x147F0100u : 0xFF7F0100u);
  }
}

TEST(TiffFiles, RgbFilesAndStrips) {
  // 24-bit RGB: read as 32-bit with alpha 255, with the warning naming the file.
  TiffBuilder rgb(false);
  rgb.longs(256, {2});
  rgb.longs(257, {1});
  rgb.shorts(258, {8, 8, 8});
  rgb.shorts(262, {2});
  rgb.shorts(277, {3});
  rgb.longs(278, {1});
  rgb.strip({1, 2, 3, 4, 5, 6});
  char error[kImageErrorSize];
  CImageFile image;
  testing::internal::CaptureStdout();
  ASSERT_EQ(readTiff(&image, rgb.build(), error), 1) << error;
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Please convert t.tif to an indexed texture.\n"),
            std::string::npos);
  EXPECT_EQ(image.bitsPerPixel, 32);
  EXPECT_EQ(image.getPixel(0, 0), 0xFF010203u);
  EXPECT_EQ(image.getPixel(1, 0), 0xFF040506u);

  // Three strips of 10 rows hold a picture of 25 rows: 10, 10 and 5.
  TiffBuilder strips(true);
  strips.longs(256, {1});
  strips.longs(257, {25});
  strips.shorts(258, {8, 8, 8, 8});
  strips.shorts(262, {2});
  strips.shorts(277, {4});
  strips.longs(278, {10});
  for (int s = 0; s < 3; s++) {
    std::vector<uint8_t> bytes;
    // Each pixel holds its strip number in red and its row within the strip in green, so a strip
    // placed at the wrong height shows in the values: row 24 is row 4 of strip 2.
    for (int r = 0; r < (s < 2 ? 10 : 5); r++) bytes.insert(bytes.end(), {uint8_t(s), uint8_t(r), 0, 255});
    strips.strip(bytes);
  }
  CImageFile tall;
  ASSERT_EQ(readTiff(&tall, strips.build(), error), 1) << error;
  EXPECT_EQ(tall.getPixel(0, 9), 0xFF000900u);
  EXPECT_EQ(tall.getPixel(0, 10), 0xFF010000u);
  EXPECT_EQ(tall.getPixel(0, 24), 0xFF020400u);

  // The standard's "one strip" row count reads as one strip.
  TiffBuilder single(false);
  single.longs(256, {1});
  single.longs(257, {2});
  single.shorts(258, {8, 8, 8, 8});
  single.shorts(262, {2});
  // The reader must limit this strip to the picture's 2 rows, 2 * 4 = 8 bytes. No
  // samples-per-pixel entry is given either, and the file still has to load.
  single.longs(278, {0xFFFFFFFF});
  single.strip({1, 2, 3, 4, 5, 6, 7, 8});
  CImageFile one;
  ASSERT_EQ(readTiff(&one, single.build(), error), 1) << error;
  EXPECT_EQ(one.getPixel(0, 1), 0x08050607u);
}

// The unsupported cases have no strips at all, yet the expected text names the unsupported
// feature, so that check has to come before any complaint about absent entries.
TEST(TiffFiles, RefusesUnsupportedAndMalformedFiles) {
  auto base = [](TiffBuilder& b, std::vector<uint32_t> bits = {8}) {
    b.longs(256, {3});
    b.longs(257, {2});
    b.shorts(258, bits);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<Case> cases;
  {
    TiffBuilder b(false);
    base(b);
    b.shorts(259, {5});
    cases.push_back({"compressed", b.build(), "Unsupported Compression: 5"});
  }
  {
    TiffBuilder b(false);
    base(b);
    b.shorts(262, {1});
    cases.push_back({"greyscale", b.build(), "Unsupported PhotometricInterpretation: 1"});
  }
  {
    TiffBuilder b(false);
    base(b, {16});
    cases.push_back({"16-bit", b.build(), "Unsupported BitsPerSample/count"});
  }
  {
    TiffBuilder b(false);
    base(b);
    b.shorts(284, {2});
    cases.push_back({"planar", b.build(), "Unsupported PlanarConfiguration: 2"});
  }
  {
    TiffBuilder b(false);
    base(b);
    b.shorts(262, {3});
    b.longs(278, {2});
    b.strip(std::vector<uint8_t>(6));
    cases.push_back({"no colour map", b.build(), "File is corrupt."});
  }
  {
    TiffBuilder b(false);
    base(b);
    b.shorts(262, {3});
    b.shorts(320, colourMap());
    b.strip(std::vector<uint8_t>(6));
    cases.push_back({"no rows per strip", b.build(), "File is corrupt."});
  }
  {
    TiffBuilder b(false);
    b.longs(256, {3, 3});
    cases.push_back({"width with two values", b.build(), "File is corrupt."});
  }
  {
    TiffBuilder b(false);
    base(b, {8, 8, 8, 8});
    b.shorts(262, {2});
    b.longs(278, {2});
    // The picture needs 3 * 2 * 4 = 24 bytes. The strip starts at 86, and only its 10 bytes and
    // the 8 bytes of the bits entry follow, so the file ends at 104 and the read comes up short.
    b.strip(std::vector<uint8_t>(10));
    cases.push_back({"short strip", b.build(), "Error accessing file, or file is corrupt"});
  }
  {
    TiffBuilder b(false);
    // 100000 * 100000 * 4 is 40000000000 bytes, more than 32 bits hold, so a size worked out in
    // 32-bit arithmetic would wrap to a smaller one.
    b.longs(256, {100000});
    b.longs(257, {100000});
    b.shorts(258, {8, 8, 8, 8});
    b.shorts(262, {2});
    b.longs(278, {100000});
    b.strip(std::vector<uint8_t>(4));
    cases.push_back({"huge", b.build(), "File is corrupt."});
  }
  cases.push_back({"not a tiff", {'P', 'K', 42, 0, 8, 0, 0, 0}, "File is corrupt."});
  // Three bytes cannot fill the header, so this counts as a failed read and not as a wrong
  // signature.
  cases.push_back({"cut header", {'I', 'I', 42}, "Error accessing file, or file is corrupt"});
  for (const Case& c : cases) {
    char error[kImageErrorSize] = "";
    CImageFile image;
    EXPECT_EQ(readTiff(&image, c.bytes, error), 0) << c.what;
    EXPECT_STREQ(error, c.error) << c.what;
  }
}

TEST(TiffFiles, WrittenFilesReadBack) {
  char error[kImageErrorSize];
  CImageFile paletted;
  paletted.width = 3;
  paletted.height = 2;
  paletted.bitsPerPixel = 8;
  paletted.alphaKind = 1;
  ASSERT_TRUE(paletted.allocPixels());
  for (int i = 0; i < 6; i++) {
    paletted.pixels[i] = uint8_t(i * 40);
    paletted.alphaPlane[i] = uint8_t(i * 50);
  }
  for (int i = 0; i < 768; i++) paletted.palette[i] = uint8_t(i * 5);
  std::vector<uint8_t> file = writeTiff(&paletted, error);
  // 158 bytes precede the strip, which fits a directory of 12 entries: 8 + 2 + 144 + 4. Then come
  // 6 pixels of 2 bytes and 768 colour-map values of 2 bytes.
  ASSERT_EQ(file.size(), 158u + 12 + 1536) << error;
  EXPECT_EQ(file[158], 0);  // the strip: index, alpha, index, alpha ...
  EXPECT_EQ(file[161], 50);
  CImageFile back;
  ASSERT_EQ(readTiff(&back, file, error), 1) << error;
  EXPECT_EQ(back.alphaKind, 1);
  EXPECT_EQ(memcmp(back.pixels, paletted.pixels, 6), 0);
  EXPECT_EQ(memcmp(back.alphaPlane, paletted.alphaPlane, 6), 0);
  EXPECT_EQ(memcmp(back.palette, paletted.palette, 768), 0);

  CImageFile rgba;
  rgba.width = 2;
  rgba.height = 2;
  rgba.bitsPerPixel = 32;
  ASSERT_TRUE(rgba.allocPixels());
  // The first pixel is 0x11223344 as alpha, red, green, blue. In the file alpha moves to the end,
  // giving 22 33 44 11.
  for (int i = 0; i < 4; i++) rgba.setPixel(i % 2, i / 2, 0x11223344u * uint32_t(i + 1));
  file = writeTiff(&rgba, error);
  ASSERT_EQ(file.size(), 154u + 16) << error;
  EXPECT_EQ(file[154], 0x22);  // red, green, blue, alpha
  EXPECT_EQ(file[157], 0x11);
  CImageFile back32;
  ASSERT_EQ(readTiff(&back32, file, error), 1) << error;
  for (int i = 0; i < 4; i++) EXPECT_EQ(back32.getPixel(i % 2, i / 2), rgba.getPixel(i % 2, i / 2));

  CImageFile other;
  other.width = other.height = 1;
  // A 24-bit picture can be allocated but not written, so writeTiff returns an empty vector.
  other.bitsPerPixel = 24;
  ASSERT_TRUE(other.allocPixels());
  EXPECT_TRUE(writeTiff(&other, error).empty());
  EXPECT_STREQ(error, "Can't save this format");
}

}  // namespace
