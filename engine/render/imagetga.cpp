/*
 * Reads and writes uncompressed TGA pictures, either truecolour or with a 256-entry palette.
 * readHeader checks the 18-byte header against the bytes in the stream and leaves orientation,
 * file depth and ID length in readerFields; readPixels uses those to seek to the data and to put
 * rows and columns in top-left order. Truecolour arrives in memory as 32 bits whichever depth the
 * file has. The writer sends the top row first and picks the file depth from the alpha in use.
 */
#include "engine/render/imagetga.h"

#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/kvstream.h"

namespace {

constexpr int kHeaderSize = 18;
constexpr const char* kAccessError = "Error accessing file, or file is corrupt";

// Reader fields left by the header for the pixel reader.
enum { kRightToLeft, kBottomUp, kFileDepth, kIdLength };

// The low byte comes first: 0x80, 0x02 reads as 640.
int read16(const uint8_t* p) { return p[0] | p[1] << 8; }
void put16(uint8_t* p, int value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

}  // namespace

int CTgaFileFormat::readHeader(CImageFile* image, CInStream* stream, char* errorText) {
  uint8_t header[kHeaderSize];
  if (stream->read(header, kHeaderSize) != kHeaderSize) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  int colourMapType = header[1], imageType = header[2], depth = header[16];
  if (imageType == 2) {
    if (depth != 24 && depth != 32) {
      setImageError(errorText, "%d-bit truecolor image not supported", depth);
      return 0;
    }
    if (colourMapType != 0) {
      setImageError(errorText, "Truecolor image with colormap not supported");
      return 0;
    }
  } else if (imageType == 1) {
    // readPixels takes a fixed 768-byte palette, so just a full map of 256 three-byte entries
    // starting at 0 is accepted.
    if (colourMapType != 1 || read16(header + 3) != 0 || read16(header + 5) != 256 || header[7] != 24 ||
        depth != 8) {
      setImageError(errorText, "Invalid colormapped image file format");
      return 0;
    }
  } else {
    setImageError(errorText, ".TGA image type %d not supported", imageType);
    return 0;
  }
  // Both sizes can reach 65535, and at 4 bytes a pixel that is about 17 GB, so the sum below is
  // done in 64 bits.
  int width = read16(header + 12), height = read16(header + 14);
  // The pixels the header promises must be in the file before a buffer is made for them.
  int64_t pixelBytes = int64_t(width) * height * (depth / 8) + header[0] + (imageType == 1 ? 256 * 3 : 0);
  int64_t left = streamBytesLeft(stream);
  if (width > kMaxImageDimension || height > kMaxImageDimension) {
    setImageError(errorText, "File is corrupt.");
    return 0;
  }
  // A 64 x 32 picture at 24 bits needs 6144 bytes plus the ID. A negative count skips this test,
  // and a short file then fails at its reads in readPixels.
  if (left >= 0 && pixelBytes > left) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  // The image is filled in after the last check, so a refused header leaves it unchanged. Bit 0x20
  // clear means the bottom row is stored first.
  image->readerFields[kRightToLeft] = (header[17] & 0x10) != 0;
  image->readerFields[kBottomUp] = (header[17] & 0x20) == 0;
  image->readerFields[kFileDepth] = depth;
  image->readerFields[kIdLength] = header[0];
  image->width = width;
  image->height = height;
  if (imageType == 1) {
    image->bitsPerPixel = 8;
    image->alphaKind = 0;
  } else {
    image->bitsPerPixel = 32;
    image->alphaKind = 3;
  }
  return 1;
}

int CTgaFileFormat::readPixels(CImageFile* image, CInStream* stream, char* errorText) {
  int depth = image->readerFields[kFileDepth];
  bool paletted = depth == 8;
  // The buffers must have the layout the header described.
  if (image->bitsPerPixel != (paletted ? 8 : 32) || (depth != 8 && depth != 24 && depth != 32) ||
      !stream->seek(kHeaderSize + image->readerFields[kIdLength], 0)) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  if (paletted) {
    uint8_t bgr[256 * 3];
    if (stream->read(bgr, sizeof bgr) != int(sizeof bgr)) {
      setImageError(errorText, "%s", kAccessError);
      return 0;
    }
    for (int i = 0; i < 256; i++) {
      image->palette[i * 3 + 0] = bgr[i * 3 + 2];
      image->palette[i * 3 + 1] = bgr[i * 3 + 1];
      image->palette[i * 3 + 2] = bgr[i * 3 + 0];
    }
  }
  // Without a buffer the read still succeeds, with the palette filled.
  if (!image->pixels) return 1;
  int width = image->width, height = image->height;
  bool bottomUp = image->readerFields[kBottomUp] != 0;
  bool mirrored = image->readerFields[kRightToLeft] != 0;
  for (int i = 0; i < height; i++) {
    // With height 4, the first row of a bottom-up file goes to row 3.
    int y = bottomUp ? height - 1 - i : i;
    uint8_t* row = image->pixels + size_t(y) * size_t(image->rowPitch());
    if (paletted) {
      if (stream->read(row, width) != width) {
        setImageError(errorText, "%s", kAccessError);
        return 0;
      }
      // Half the width is enough, since each swap settles two pixels; a middle one stays.
      if (mirrored)
        for (int x = 0; x < width / 2; x++) std::swap(row[x], row[width - 1 - x]);
      continue;
    }
    for (int x = 0; x < width; x++) {
      // The three calls run left to right, as separate initialisers do, so the file order of blue,
      // green, red is kept.
      int b = stream->getChar(), g = stream->getChar(), r = stream->getChar();
      int a = depth == 32 ? stream->getChar() : 255;
      // A negative value stands for a byte that could not be read, which is why these are ints and
      // not bytes.
      if (b < 0 || g < 0 || r < 0 || a < 0) {
        setImageError(errorText, "%s", kAccessError);
        return 0;
      }
      uint32_t argb = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
      int column = mirrored ? width - 1 - x : x;
      memcpy(row + size_t(column) * 4, &argb, 4);
    }
  }
  return 1;
}

int CTgaFileFormat::write(CImageFile* image, COutStream* stream, char* errorText) {
  int bits = image->bitsPerPixel;
  int width = image->width, height = image->height;
  if ((bits != 8 && bits != 24 && bits != 32) || width > 0xFFFF || height > 0xFFFF) {
    setImageError(errorText, "Can't save this file format");
    return 0;
  }
  int alphaBits = image->alphaBits();
  // The palette entries written here are three bytes, with no room for alpha.
  if (bits == 8 && alphaBits != 0) {
    setImageError(errorText, "Cannot save paletted imaged with alpha");
    return 0;
  }
  // A 32-bit picture whose alpha is 255 throughout is saved at 24 bits, and reading gives the 255
  // back.
  int depth = bits == 8 ? 8 : (bits == 32 && alphaBits != 0 ? 32 : 24);
  uint8_t header[kHeaderSize] = {};
  header[1] = bits == 8 ? 1 : 0;
  header[2] = bits == 8 ? 1 : 2;
  put16(header + 5, bits == 8 ? 256 : 0);
  header[7] = bits == 8 ? 24 : 0;
  put16(header + 12, width);
  put16(header + 14, height);
  header[16] = uint8_t(depth);
  // Top row first, left to right, matching the loop below; readHeader turns this into no flip.
  header[17] = 0x20;
  if (stream->write(header, kHeaderSize) != kHeaderSize) {
    setImageError(errorText, "Error writing file");
    return 0;
  }
  if (bits == 8) {
    uint8_t bgr[256 * 3];
    for (int i = 0; i < 256; i++) {
      bgr[i * 3 + 0] = image->palette[i * 3 + 2];
      bgr[i * 3 + 1] = image->palette[i * 3 + 1];
      bgr[i * 3 + 2] = image->palette[i * 3 + 0];
    }
    if (stream->write(bgr, sizeof bgr) != int(sizeof bgr)) {
      setImageError(errorText, "Error writing file");
      return 0;
    }
  }
  if (!image->pixels || width < 1) return 1;
  int bytesPerPixel = depth / 8;
  // One packed row, so the pitch padding in memory stays out of the file.
  std::vector<uint8_t> out(size_t(width) * size_t(bytesPerPixel));
  for (int y = 0; y < height; y++) {
    const uint8_t* row = image->pixels + size_t(y) * size_t(image->rowPitch());
    if (bits == 8) {
      memcpy(out.data(), row, size_t(width));
    } else if (bits == 24) {
      memcpy(out.data(), row, size_t(width) * 3);
    } else {
      for (int x = 0; x < width; x++) {
        uint32_t argb = image->getPixel(x, y);
        uint8_t* p = out.data() + size_t(x) * size_t(bytesPerPixel);
        p[0] = uint8_t(argb);
        p[1] = uint8_t(argb >> 8);
        p[2] = uint8_t(argb >> 16);
        if (bytesPerPixel == 4) p[3] = uint8_t(argb >> 24);
      }
    }
    if (stream->write(out.data(), int(out.size())) != int(out.size())) {
      setImageError(errorText, "Error writing file");
      return 0;
    }
  }
  return 1;
}
