/*
 * Checks how pictures are read and written as TGA and raw files, and which error text each refusal
 * gives. The extension of the file name selects the format, so a name is set before reading or
 * writing. TGA cases mostly go through memory streams, with headers built byte by byte. Raw cases
 * need a real folder, because size, palette and opacity are worked out from the file and from side
 * files that share its name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/render/imagefile.h"
#include "engine/render/imageraw.h"
#include "engine/render/imagetga.h"
#include "engine/render/tiff.h"
#include "testutil.h"
#include "tools/lib/files.h"

namespace {

using testutil::TempFolder;

// An 18-byte TGA header followed by the given body.
std::vector<uint8_t> tga(int idLength, int mapType, int type, int mapLength, int mapBits, int width, int height,
                         int depth, int descriptor, const std::vector<uint8_t>& body = {}) {
  // Two-byte fields are stored low byte first: a map length of 256 becomes 0, 1. Later checks
  // index this layout directly: type at 2, depth at 16, descriptor at 17.
  std::vector<uint8_t> b = {uint8_t(idLength), uint8_t(mapType), uint8_t(type), 0, 0,
                            uint8_t(mapLength), uint8_t(mapLength >> 8), uint8_t(mapBits), 0, 0, 0, 0,
                            uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                            uint8_t(depth), uint8_t(descriptor)};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Reads an image from bytes through a memory stream, the format taken from the name.
int readBytes(CImageFile* image, const char* name, std::vector<uint8_t> bytes, char* error) {
  image->setFileName(name);
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  return image->readFrom(&in, error);
}

// Writes an image into bytes.
std::vector<uint8_t> writeBytes(CImageFile* image, char* error) {
  COutStreamMemory out;
  // A failed write gives an empty vector and leaves the reason in the error text.
  if (!image->writeTo(&out, error)) return {};
  return std::vector<uint8_t>(out.data(), out.data() + out.highWaterMark());
}

void make32(CImageFile* image, int width, int height, uint32_t fill) {
  image->width = width;
  image->height = height;
  image->bitsPerPixel = 32;
  // A failed assertion leaves this helper but not the test that called it.
  ASSERT_TRUE(image->allocPixels());
  // Each pixel gets the fill plus its index, so a flipped or mirrored picture cannot pass for the
  // right one.
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) image->setPixel(x, y, fill + uint32_t(y * width + x));
}

TEST(ImageFormats, ChosenByExtension) {
  struct Case {
    const char* extension;
    const char* format;  // default extension of the answer, or null
  } cases[] = {{".TGA", ".tga"}, {"tga", ".tga"}, {".tiff", ".tif"}, {".TIF", ".tif"},
               {".raw", "raw"},  {"RAW", "raw"},  {".bmp", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    // Case and the leading dot make no difference, and an unknown or empty extension gives null.
    CImageFileFormat* format = findImageFormat(c.extension);
    if (!c.format)
      EXPECT_EQ(format, nullptr) << c.extension;
    else
      ASSERT_TRUE(format && strcmp(format->defaultExtension(), c.format) == 0) << c.extension;
  }
  CImageFile image;
  char error[kImageErrorSize];
  // Setting a name with an unknown extension is accepted; the failure comes when the picture is
  // written.
  image.setFileName("shot.bmp");
  COutStreamMemory out;
  EXPECT_EQ(image.writeTo(&out, error), 0);
  EXPECT_STREQ(error, "Unknown file format");
  image.setFileName("");
  EXPECT_EQ(image.read(error), 0);
  EXPECT_STREQ(error, "No filename specified");
}

TEST(TgaFiles, TrueColourRoundTripKeepsOrientationAndAlpha) {
  TempFolder dir;
  char error[kImageErrorSize];
  CImageFile image;
  make32(&image, 3, 2, 0x80102030);
  image.setFileNameOnly((dir / "shot.TGA").c_str());
  ASSERT_EQ(image.write(error), 1) << error;

  std::vector<uint8_t> file;
  ASSERT_TRUE(tools::readFile(dir / "shot.TGA", file));
  // An 18-byte header and six pixels of 4 bytes: 42 bytes, with nothing after the pixels.
  ASSERT_EQ(file.size(), 18u + 3 * 2 * 4);
  EXPECT_EQ(file[2], 2);
  EXPECT_EQ(file[16], 32);    // alpha below 240: a 32-bit file
  EXPECT_EQ(file[17], 0x20);  // top row first
  EXPECT_EQ(file[18], 0x30);  // first pixel: blue, green, red, alpha
  EXPECT_EQ(file[21], 0x80);

  CImageFile back;
  back.setFileName((dir / "shot.TGA").c_str());
  ASSERT_EQ(back.read(error), 1) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.alphaKind, 3);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) EXPECT_EQ(back.getPixel(x, y), image.getPixel(x, y));
}

TEST(TgaFiles, TwentyFourBitReadsOpaqueAndWritesBackAsTwentyFourBit) {
  // Bottom row first (descriptor 0) and a 5-byte identification field.
  std::vector<uint8_t> body = {'h', 'e', 'l', 'l', 'o', 1, 2, 3, 4, 5, 6};
  char error[kImageErrorSize];
  CImageFile image;
  // The header announces 5 identification bytes, which must be skipped. The first pixel is then 1,
  // 2, 3 as blue, green, red, giving 0xFF030201 with full alpha filled in.
  ASSERT_EQ(readBytes(&image, "a.tga", tga(5, 0, 2, 0, 0, 1, 2, 24, 0, body), error), 1) << error;
  EXPECT_EQ(image.bitsPerPixel, 32);
  EXPECT_EQ(image.alphaKind, 3);
  EXPECT_EQ(image.getPixel(0, 1), 0xFF030201u);  // the file's first row is the picture's last
  EXPECT_EQ(image.getPixel(0, 0), 0xFF060504u);
  // The alpha kind is 3 just as for a 32-bit file, so it does not show that the alpha is unused.
  // The count of alpha bits does, and the file written below has 24 bits.
  EXPECT_EQ(image.alphaBits(), 0);
  std::vector<uint8_t> written = writeBytes(&image, error);
  ASSERT_EQ(written.size(), 18u + 2 * 3);
  EXPECT_EQ(written[16], 24);
  // Writing puts the top row first, so the two rows come out in the opposite order to the source
  // file.
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 18, written.end()), (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
}

TEST(TgaFiles, PalettedRoundTripAndAlphaRule) {
  char error[kImageErrorSize];
  CImageFile image;
  image.setFileName("p.tga");
  image.width = 4;
  image.height = 2;
  image.bitsPerPixel = 8;
  image.alphaKind = 1;
  // The fields come first, because allocPixels() takes no arguments and has to size the buffers
  // from them.
  ASSERT_TRUE(image.allocPixels());
  for (int i = 0; i < 8; i++) image.pixels[i] = uint8_t(i * 30);
  for (int i = 0; i < 256; i++) {
    image.palette[i * 3] = uint8_t(i);
    image.palette[i * 3 + 1] = uint8_t(255 - i);
    image.palette[i * 3 + 2] = 7;
  }
  // The alpha plane has to be fully opaque for the write to succeed; the end of the test shows
  // that one lower value is refused.
  memset(image.alphaPlane, 255, 8);
  std::vector<uint8_t> written = writeBytes(&image, error);
  // Header, 256 palette entries of 3 bytes, then one byte for each of the 8 pixels: 794 bytes.
  ASSERT_EQ(written.size(), 18u + 768 + 8) << error;
  EXPECT_EQ(written[1], 1);
  EXPECT_EQ(written[16], 8);

  CImageFile back;
  ASSERT_EQ(readBytes(&back, "p.tga", written, error), 1) << error;
  EXPECT_EQ(back.bitsPerPixel, 8);
  EXPECT_EQ(memcmp(back.pixels, image.pixels, 8), 0);
  EXPECT_EQ(memcmp(back.palette, image.palette, 768), 0);
  // Pixel 1 holds index 30, whose entry is red 30, green 225, blue 7, hence 0xFF1EE107.
  EXPECT_EQ(back.getPixel(1, 0), 0xFF1EE107u);

  // A single value below 255 is enough to make the TGA writer refuse a paletted picture.
  image.alphaPlane[5] = 100;
  EXPECT_TRUE(writeBytes(&image, error).empty());
  EXPECT_STREQ(error, "Cannot save paletted imaged with alpha");
}

TEST(TgaFiles, RefusesWhatItCannotRead) {
  // The table goes from unsupported kinds to damaged files. A colour map must have 256 entries of
  // 24 bits, so 255 entries or 32 bits are refused. A size of 20000 x 20000 claims 1.6 billion
  // bytes of pixels. The last three are cut short: 10 bytes of header, 15 of 16 pixel bytes, and
  // one index of two after the palette.
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {tga(0, 0, 2, 0, 0, 1, 1, 16, 0, {0, 0}), "16-bit truecolor image not supported"},
      {tga(0, 0, 10, 0, 0, 1, 1, 32, 0), ".TGA image type 10 not supported"},
      {tga(0, 1, 2, 256, 24, 1, 1, 32, 0), "Truecolor image with colormap not supported"},
      {tga(0, 1, 1, 255, 24, 1, 1, 8, 0), "Invalid colormapped image file format"},
      {tga(0, 1, 1, 256, 32, 1, 1, 8, 0), "Invalid colormapped image file format"},
      {tga(0, 0, 2, 0, 0, 20000, 20000, 32, 0), "File is corrupt."},
      {std::vector<uint8_t>(10, 0), "Error accessing file, or file is corrupt"},
      {tga(0, 0, 2, 0, 0, 2, 2, 32, 0, std::vector<uint8_t>(15, 9)), "Error accessing file, or file is corrupt"},
      {tga(0, 1, 1, 256, 24, 2, 1, 8, 0, std::vector<uint8_t>(768 + 1, 9)), "Error accessing file, or file is corrupt"},
  };
  for (const Case& c : cases) {
    CImageFile image;
    // Starting with an empty text keeps the comparison defined even if the read sets no message.
    char error[kImageErrorSize] = "";
    EXPECT_EQ(readBytes(&image, "bad.tga", c.bytes, error), 0) << c.error;
    EXPECT_STREQ(error, c.error);
  }
}

TEST(TgaFiles, EmptyPictureGetsNoBuffers) {
  char error[kImageErrorSize];
  CImageFile image;
  // Zero width with a height of 5 is still a successful read. It leaves the pixel pointer null,
  // and getPixel() must answer 0 without touching it.
  ASSERT_EQ(readBytes(&image, "e.tga", tga(0, 0, 2, 0, 0, 0, 5, 32, 0x20), error), 1) << error;
  EXPECT_EQ(image.pixels, nullptr);
  EXPECT_EQ(image.getPixel(0, 0), 0u);
}

TEST(ImageFile, FailedWriteLeavesNoFile) {
  TempFolder dir;
  ASSERT_TRUE(tools::writeFile(dir / "plain", std::string("x")));
  char error[kImageErrorSize];
  CImageFile image;
  make32(&image, 2, 2, 0xFF000000);
  image.setFileNameOnly((dir / "plain/shot.tga").c_str());  // a folder that cannot exist
  EXPECT_EQ(image.write(error), 0);
  EXPECT_STREQ(error, "Can't create file");

  image.setFileNameOnly((dir / "shot.bmp").c_str());
  EXPECT_EQ(image.write(error), 0);
  EXPECT_STREQ(error, "Unknown file format");
  // The unknown format must not leave an empty file behind.
  EXPECT_FALSE(testutil::fileExists(dir / "shot.bmp"));
}

TEST(ImageFile, PixelAccessAndAlphaTests) {
  CImageFile image;
  make32(&image, 2, 2, 0xFF000000);
  // Writes outside the picture are ignored. In a flat buffer, (2, 0) would land on (0, 1), and its
  // alpha of 0x12 would upset the alpha test below.
  image.setPixel(-1, 0, 0x12345678);
  image.setPixel(2, 0, 0x12345678);
  EXPECT_EQ(image.getPixel(2, 0), 0u);
  // Clamping takes (5, -3) to the nearest edge pixel (1, 0), while wrapping takes (-1, 3) round to
  // (1, 1).
  EXPECT_EQ(image.getPixelClamped(5, -3), image.getPixel(1, 0));
  EXPECT_EQ(image.getPixelWrapped(-1, 3), image.getPixel(1, 1));
  EXPECT_EQ(image.alphaBits(), 0);
  // An alpha of 250 still counts as one bit; the 200 set next needs the full 8.
  image.setPixel(1, 1, 0xFA000000);
  EXPECT_EQ(image.alphaBits(), 1);
  image.setPixel(0, 1, 0xC8000000);
  EXPECT_EQ(image.alphaBits(), 8);

  // A picture of two pixels: the area covering the right half of one and the left half of the
  // other averages them.
  CImageFile pair;
  pair.width = 2;
  pair.height = 1;
  pair.bitsPerPixel = 32;
  ASSERT_TRUE(pair.allocPixels());
  pair.setPixel(0, 0, 0xFF000000);
  pair.setPixel(1, 0, 0xFF6464C8);
  // Half of each pixel is covered, so the channels average to 0x32, 0x32 and 0x64.
  EXPECT_EQ(pair.sampleArea(0.5f, 0, 1.5f, 1, true), 0xFF323264u);
  EXPECT_FALSE(pair.isGreyscale(10));
  pair.setPixel(1, 0, 0xFF646468);
  // The channels are 100, 100 and 104. A tolerance of 3 accepts them although they lie 4 apart, so
  // the limit is not the plain distance between the highest and lowest channel.
  EXPECT_TRUE(pair.isGreyscale(3));
  EXPECT_FALSE(pair.isGreyscale(2));

  CImageFile paletted;
  paletted.width = paletted.height = 1;
  paletted.bitsPerPixel = 8;
  ASSERT_TRUE(paletted.allocPixels());
  paletted.pixels[0] = 3;
  // Setting a colour on an 8-bit picture does nothing, and the stored index stays 3.
  paletted.setPixel(0, 0, 0xFFFFFFFF);
  EXPECT_EQ(paletted.pixels[0], 3);
  EXPECT_EQ(paletted.alphaBits(), 0);
}

TEST(RawFiles, SizeAndDepthFromTheFileAndItsSideFiles) {
  TempFolder dir;
  char error[kImageErrorSize];
  std::vector<uint8_t> pixels(4096);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = uint8_t(i * 7);
  ASSERT_TRUE(tools::writeFile(dir / "a.raw", pixels.data(), pixels.size()));

  CImageFile wide;
  wide.setFileName((dir / "a.raw").c_str());
  ASSERT_EQ(wide.read(error), 1) << error;
  // Without a palette file, 4096 bytes are read as 1024 pixels of 4 bytes, a 32 x 32 picture.
  EXPECT_EQ(wide.width, 32);
  EXPECT_EQ(wide.bitsPerPixel, 32);
  // The first four bytes are 0, 7, 14 and 21, read low byte first.
  EXPECT_EQ(wide.getPixel(0, 0), 0x150E0700u);

  // With a palette of exactly 768 bytes the same file holds 8-bit pixels; a same-sized .opa
  // gives them alpha.
  std::vector<uint8_t> palette(768, 9), opacity(4096, 200);
  ASSERT_TRUE(tools::writeFile(dir / "a.act", palette.data(), palette.size()));
  ASSERT_TRUE(tools::writeFile(dir / "a.opa", opacity.data(), opacity.size()));
  CImageFile indexed;
  indexed.setFileName((dir / "a.raw").c_str());
  ASSERT_EQ(indexed.read(error), 1) << error;
  // At one byte a pixel the same 4096 bytes make a 64 x 64 picture.
  EXPECT_EQ(indexed.width, 64);
  EXPECT_EQ(indexed.bitsPerPixel, 8);
  EXPECT_EQ(indexed.alphaKind, 1);
  // Alpha 200 comes from the opacity file; the three nines come from the palette, whatever the
  // index.
  EXPECT_EQ(indexed.getPixel(1, 0), 0xC8090909u);

  // A palette of another size is no palette.
  palette.resize(772);
  ASSERT_TRUE(tools::writeFile(dir / "a.act", palette.data(), palette.size()));
  // With the 772-byte palette ignored, the pixels count as 32-bit again, and 4097 is not a
  // multiple of 4.
  pixels.resize(4097);
  ASSERT_TRUE(tools::writeFile(dir / "a.raw", pixels.data(), pixels.size()));
  CImageFile odd;
  odd.setFileName((dir / "a.raw").c_str());
  EXPECT_EQ(odd.readHeader(error), 0);
  EXPECT_EQ(std::string(error), "No " + (dir / "a.act") + ", and file size of 4097 bytes not a multiple of 4.");
  // 400 bytes make 100 pixels. That is a square of 10 x 10, yet it is refused: being square is not
  // enough for a size to be recognised.
  pixels.resize(400);
  ASSERT_TRUE(tools::writeFile(dir / "a.raw", pixels.data(), pixels.size()));
  odd.setFileName((dir / "a.raw").c_str());
  EXPECT_EQ(odd.readHeader(error), 0);
  EXPECT_STREQ(error, "Can't determine image dimensions from pixel count of 100");
}

TEST(RawFiles, PalettedWriteCarriesItsSideFiles) {
  TempFolder dir;
  char error[kImageErrorSize];
  CImageFile image;
  image.width = image.height = 32;
  image.bitsPerPixel = 8;
  image.alphaKind = 1;
  ASSERT_TRUE(image.allocPixels());
  // Pixels repeat every 256 positions while alpha changes every fourth one, so swapping the two
  // planes would show in the comparisons.
  for (int i = 0; i < 1024; i++) {
    image.pixels[i] = uint8_t(i);
    image.alphaPlane[i] = uint8_t(i >> 2);
  }
  for (int i = 0; i < 768; i++) image.palette[i] = uint8_t(i / 3);
  image.setFileNameOnly((dir / "p.raw").c_str());
  ASSERT_EQ(image.write(error), 1) << error;
  EXPECT_TRUE(testutil::fileExists(dir / "p.act"));

  CImageFile back;
  back.setFileName((dir / "p.raw").c_str());
  ASSERT_EQ(back.read(error), 1) << error;
  // This has to be an assertion: without an opacity plane the comparison below would have nothing
  // to read.
  ASSERT_EQ(back.alphaKind, 1);
  EXPECT_EQ(memcmp(back.pixels, image.pixels, 1024), 0);
  EXPECT_EQ(memcmp(back.alphaPlane, image.alphaPlane, 1024), 0);
  EXPECT_EQ(memcmp(back.palette, image.palette, 768), 0);
}

}  // namespace
