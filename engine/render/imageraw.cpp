/*
 * Reads and writes pictures stored as bare pixels, with palette and opacity in side files. With no
 * header in the data, readHeader works out depth and size from file sizes alone, and readPixels
 * then relies on the bitsPerPixel and alphaKind it left. Rows are packed in the file, while rows
 * in memory may be padded to a pitch.
 */
#include "engine/render/imageraw.h"

#include <cstring>

#include "engine/base/kvstream.h"

namespace {

constexpr const char* kAccessError = "Error accessing file, or file is corrupt";
constexpr int kPaletteSize = 768;

struct SRawSize {
  int32_t pixels, width, height;
};
// The pixel count is all there is to go by, so one count can stand for just one shape: 307200 is
// read as 640 x 480.
constexpr SRawSize kRawSizes[] = {
    {1024, 32, 32},        {4096, 64, 64},        {16384, 128, 128},      {65536, 256, 256},
    {262144, 512, 512},    {307200, 640, 480},    {480000, 800, 600},     {786432, 1024, 768},
    {1048576, 1024, 1024}, {4194304, 2048, 2048}, {16777216, 4096, 4096},
};

// Turns pic.raw into pic.act or pic.opa. The copy is unchecked, so out must be as large as the
// stored name.
void sideFileName(const CImageFile* image, const char* extension, char* out) {
  strcpy(out, image->fileInfo.name);
  changeExtension(out, extension);
}

// Reads height rows of rowBytes into a buffer of the given pitch, in one call when they are packed.
bool readRows(CInStream* stream, uint8_t* buffer, int pitch, int rowBytes, int height) {
  if (pitch == rowBytes) {
    int total = rowBytes * height;
    return stream->read(buffer, total) == total;
  }
  // The file has no padding, so each row is placed a pitch apart; padding bytes in memory stay
  // untouched.
  for (int y = 0; y < height; y++)
    if (stream->read(buffer + size_t(y) * size_t(pitch), rowBytes) != rowBytes) return false;
  return true;
}

}  // namespace

int CRawFileFormat::readHeader(CImageFile* image, CInStream* stream, char* errorText) {
  int64_t left = streamBytesLeft(stream);  // the header is read from the start
  if (left < 0) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  int size = int(left);
  SFileInfo act = {};
  sideFileName(image, ".act", act.name);
  int count;
  // A palette file of exactly 768 bytes makes the image 8-bit. A 65536-byte file is then 256 x 256
  // indices; without the palette it is 16384 four-byte pixels, 128 x 128.
  if (findFileInfo(&act) && act.size == kPaletteSize) {
    SFileInfo opa = {};
    sideFileName(image, ".opa", opa.name);
    image->bitsPerPixel = 8;
    // Opacity has one byte per pixel, just like the indices, so a matching file has the image's
    // own size; one of another size is ignored.
    image->alphaKind = findFileInfo(&opa) && opa.size == size ? 1 : 0;
    count = size;
  } else {
    if (size % 4 != 0) {
      setImageError(errorText, "No %s, and file size of %d bytes not a multiple of 4.", act.name, size);
      return 0;
    }
    image->bitsPerPixel = 32;
    image->alphaKind = 3;
    count = size / 4;
  }
  for (const SRawSize& s : kRawSizes)
    if (s.pixels == count) {
      image->width = s.width;
      image->height = s.height;
      return 1;
    }
  // Back to 0, or readFrom would take the header as read and go on without a size.
  image->bitsPerPixel = 0;
  image->alphaKind = 0;
  setImageError(errorText, "Can't determine image dimensions from pixel count of %d", count);
  return 0;
}

int CRawFileFormat::readPixels(CImageFile* image, CInStream* stream, char* errorText) {
  int bits = image->bitsPerPixel;
  if (bits != 8 && bits != 32) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  if (!image->pixels) return 1;
  // Nothing seeks here: the stream has to stand at the first pixel.
  if (!readRows(stream, image->pixels, image->rowPitch(), image->width * bits / 8, image->height)) {
    setImageError(errorText, "%s", kAccessError);
    return 0;
  }
  if (bits != 8) return 1;
  char name[kMaxPath];
  sideFileName(image, ".act", name);
  CInStreamFile act;
  if (!act.openPath(name, 1)) {
    setImageError(errorText, "Can't open '%s'", name);
    return 0;
  }
  if (act.read(image->palette, kPaletteSize) != kPaletteSize) {
    setImageError(errorText, "Error reading '%s'", name);
    return 0;
  }
  act.close();
  // The plane exists when readHeader found a fitting .opa and the buffers were allocated for it.
  if (image->alphaKind != 1 || !image->alphaPlane) return 1;
  sideFileName(image, ".opa", name);
  CInStreamFile opa;
  if (!opa.openPath(name, 1)) {
    setImageError(errorText, "Can't open '%s'", name);
    return 0;
  }
  if (!readRows(&opa, image->alphaPlane, image->alphaRowPitch(), image->width, image->height)) {
    setImageError(errorText, "Error reading '%s'", name);
    return 0;
  }
  return 1;
}

int CRawFileFormat::write(CImageFile* image, COutStream* stream, char* errorText) {
  int rowBytes = image->width * image->bitsPerPixel / 8;
  if (image->pixels)
    for (int y = 0; y < image->height; y++)
      if (stream->write(image->pixels + size_t(y) * size_t(image->rowPitch()), rowBytes) != rowBytes) {
        setImageError(errorText, "Error writing file");
        return 0;
      }
  if (image->bitsPerPixel != 8) return 1;
  char name[kMaxPath];
  sideFileName(image, ".act", name);
  COutStreamFile act;
  if (!act.openPath(name, "wb")) {
    setImageError(errorText, "Can't create '%s'", name);
    return 0;
  }
  if (act.write(image->palette, kPaletteSize) != kPaletteSize) {
    setImageError(errorText, "Error writing '%s'", name);
    return 0;
  }
  act.close();
  if (image->alphaKind != 1 || !image->alphaPlane) return 1;
  sideFileName(image, ".opa", name);
  COutStreamFile opa;
  if (!opa.openPath(name, "wb")) {
    setImageError(errorText, "Can't create '%s'", name);
    return 0;
  }
  // Rows go out without padding, so the .opa gets width * height bytes, the size readHeader
  // compares with.
  for (int y = 0; y < image->height; y++)
    if (opa.write(image->alphaPlane + size_t(y) * size_t(image->alphaRowPitch()), image->width) !=
        image->width) {
      setImageError(errorText, "Error writing '%s'", name);
      return 0;
    }
  return 1;
}
