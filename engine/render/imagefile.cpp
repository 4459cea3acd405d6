/*
 * Holds a picture in memory and moves it between files and buffers through format objects picked
 * by the name's extension. The formats add themselves to a fixed list during static
 * initialisation, and findImageFormat searches that list. A read finds the file, chooses the
 * format, lets it fill size and depth, allocates buffers and then lets it fill the pixels. A
 * bitsPerPixel of 0 means the header step is still due, so readHeader followed by read does not
 * parse it twice. Colours pass in and out as 0xAARRGGBB words.
 */
#include "engine/render/imagefile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/kvstream.h"
#include "engine/render/imageraw.h"
#include "engine/render/imagetga.h"
#include "engine/render/tiff.h"

void setImageError(char* errorText, const char* format, ...) {
  if (!errorText) return;
  va_list args;
  va_start(args, format);
  vsnprintf(errorText, kImageErrorSize, format, args);
  va_end(args);
}

// ---- The format list ----------------------------------------------------------------------------

namespace {

constexpr int kMaxFormats = 5;
// Plain zero-initialised storage, so it is ready before any format object is constructed.
CImageFileFormat* gFormatList[kMaxFormats];
int gFormatCount;

}  // namespace

// The list keeps the bare pointer and the destructor does not take it out, so a format object has
// to live as long as lookups are made. Once the list is full, a further object is left out without
// a message.
CImageFileFormat::CImageFileFormat() {
  if (gFormatCount < kMaxFormats) gFormatList[gFormatCount++] = this;
}

int CImageFileFormat::matchesExtension(const char* extension) {
  return compareExtensions(extension, defaultExtension()) == 0 ? 1 : 0;
}

int CImageFileFormat::write(CImageFile*, COutStream*, char* errorText) {
  setImageError(errorText, "Can't save this file format");
  return 0;
}

CImageFileFormat* findImageFormat(const char* extension) {
  for (int i = 0; i < gFormatCount; i++)
    if (gFormatList[i]->matchesExtension(extension)) return gFormatList[i];
  return nullptr;
}

// One object of each format, in the order the list is searched.
CTgaFileFormat gTgaFileFormat;
CTiffFileFormat gTiffFileFormat;
CRawFileFormat gRawFileFormat;

// ---- The image ----------------------------------------------------------------------------------

CImageFile::CImageFile() {
  memset(palette, 0, sizeof palette);
  memset(paletteAlpha, 0, sizeof paletteAlpha);
  memset(readerFields, 0, sizeof readerFields);
  clearFields();
}

CImageFile::~CImageFile() { destroy(); }

// Forgets the buffers without freeing them, so destroy frees first. The palettes and readerFields
// are left as they are.
void CImageFile::clearFields() {
  memset(&fileInfo, 0, sizeof fileInfo);
  format = nullptr;
  width = height = bitsPerPixel = alphaKind = 0;
  pixels = alphaPlane = nullptr;
  ownsBuffers = 0;
  pitch = alphaPitch = 0;
  refusedName_ = false;
}

void CImageFile::destroy() {
  if (ownsBuffers) {
    free(pixels);
    free(alphaPlane);
  }
  clearFields();
}

void CImageFile::storeName(const char* directory, const char* name) {
  combinePath(fileInfo.name, directory, name);
  // A name from data (given with a folder) must stay inside the data tree.
  refusedName_ = directory && !isSafeDataName(name);
}

void CImageFile::setFileName(const char* path) {
  destroy();
  storeName(nullptr, path);
}

void CImageFile::setFileNameIn(const char* directory, const char* name) {
  destroy();
  storeName(directory, name);
}

void CImageFile::setFileNameOnly(const char* path) { setFileNameOnlyIn(nullptr, path); }

// Renames without touching pixels or size, so a picture read from a.tga can be written as b.raw.
// Clearing the format and the found path makes the next call choose and search by the new name.
void CImageFile::setFileNameOnlyIn(const char* directory, const char* name) {
  format = nullptr;
  memset(&fileInfo, 0, sizeof fileInfo);
  storeName(directory, name);
}

void CImageFile::copyFileInfo(const CImageFile& other) {
  // Both values are taken before destroy, which would wipe them if other is this same image.
  SFileInfo info = other.fileInfo;
  bool refused = other.refusedName_;
  destroy();
  fileInfo = info;
  refusedName_ = refused;
}

int CImageFile::lookUp(char* errorText) {
  // A path found earlier is kept: the file is not searched for again.
  if (fileInfo.path[0]) return 1;
  return exists(errorText);
}

int CImageFile::exists(char* errorText) {
  if (!fileInfo.name[0]) {
    setImageError(errorText, "No filename specified");
    return 0;
  }
  if (refusedName_ || !findFileInfo(&fileInfo)) {
    setImageError(errorText, "File not found");
    return 0;
  }
  return 1;
}

int CImageFile::findFormat() {
  char extension[kMaxPath];
  splitPath(fileInfo.name, nullptr, nullptr, nullptr, extension);
  format = findImageFormat(extension);
  return format ? 1 : 0;
}

int CImageFile::chooseFormat(char* errorText) {
  if (format || findFormat()) return 1;
  setImageError(errorText, "Unknown file format");
  return 0;
}

int CImageFile::openForReading(CInStreamFile* stream, char* errorText) {
  if (!lookUp(errorText) || !chooseFormat(errorText)) return 0;
  if (!stream->openFileInfo(&fileInfo, 1)) {
    setImageError(errorText, "Can't open file");
    return 0;
  }
  return 1;
}

int CImageFile::readHeader(char* errorText) {
  CInStreamFile stream;
  if (!openForReading(&stream, errorText)) return 0;
  int result = format->readHeader(this, &stream, errorText);
  stream.close();
  return result;
}

int CImageFile::read(char* errorText) {
  CInStreamFile stream;
  if (!openForReading(&stream, errorText)) return 0;
  int result = readFrom(&stream, errorText);
  stream.close();
  return result;
}

int CImageFile::readHeaderFrom(CInStream* stream, char* errorText) {
  if (!chooseFormat(errorText)) return 0;
  return format->readHeader(this, stream, errorText);
}

// When readHeader ran earlier, read opens a new stream and goes straight to readPixels, so a pixel
// reader cannot count on the header having just been consumed.
int CImageFile::readFrom(CInStream* stream, char* errorText) {
  if (!chooseFormat(errorText)) return 0;
  if (bitsPerPixel == 0 && !format->readHeader(this, stream, errorText)) return 0;
  if (!pixels && !allocPixels()) {
    setImageError(errorText, "Out of memory");
    return 0;
  }
  return format->readPixels(this, stream, errorText);
}

int CImageFile::write(char* errorText) {
  COutStreamFile stream;
  if (refusedName_ || !stream.openPath(fileInfo.name, "wb")) {
    setImageError(errorText, "Can't create file");
    return 0;
  }
  int result = chooseFormat(errorText) ? format->write(this, &stream, errorText) : 0;
  stream.close();
  // A failed write leaves no file behind.
  if (!result) deleteFile(fileInfo.name);
  return result;
}

int CImageFile::writeTo(COutStream* stream, char* errorText) {
  if (!chooseFormat(errorText)) return 0;
  return format->write(this, stream, errorText);
}

// Makes uninitialised buffers for the current size, depth and alpha kind, replacing owned ones. A
// size below 1 succeeds with no buffers, which the TGA and RAW pixel readers accept as nothing to
// read.
int CImageFile::allocPixels() {
  if (ownsBuffers) {
    free(pixels);
    free(alphaPlane);
  }
  pixels = alphaPlane = nullptr;
  ownsBuffers = 0;
  if (width < 1 || height < 1) return 1;
  // Sizes come from files: refuse what cannot be a picture before allocating anything.
  if (width > kMaxImageDimension || height > kMaxImageDimension) return 0;
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return 0;
  // At most 16384 * 32 bits, which fits 32 bits. A 100-pixel row at 24 bits is 300 bytes, with no
  // padding unless a wider pitch was set.
  int32_t rowBytes = width * bitsPerPixel / 8;
  if (pitch == 0) pitch = rowBytes;
  bool withPlane = bitsPerPixel == 8 && alphaKind == 1;
  if (alphaPitch == 0 && withPlane) alphaPitch = width;
  // A pitch set beforehand is kept, but one shorter than a row would make rows overlap and the
  // last one run past the buffer.
  if (pitch < rowBytes || (withPlane && alphaPitch < width)) return 0;
  ownsBuffers = 1;
  pixels = static_cast<uint8_t*>(malloc(size_t(pitch) * size_t(height)));
  if (pixels && withPlane) alphaPlane = static_cast<uint8_t*>(malloc(size_t(alphaPitch) * size_t(height)));
  // Both buffers or neither: a lone pixel buffer is released when the alpha plane fails, so a
  // failure leaves null pointers and ownsBuffers 0.
  if (!pixels || (withPlane && !alphaPlane)) {
    free(pixels);
    free(alphaPlane);
    pixels = alphaPlane = nullptr;
    ownsBuffers = 0;
    return 0;
  }
  if (bitsPerPixel == 32) alphaKind = 3;
  return 1;
}

// Keeps size, depth and reader fields, so a later read allocates again without parsing the header.
void CImageFile::freePixels() {
  if (ownsBuffers) {
    free(pixels);
    free(alphaPlane);
  }
  ownsBuffers = 0;
  pixels = alphaPlane = nullptr;
}

// Outside the picture, or without pixels, the result is 0, transparent black. In an 8-bit image
// the index picks the colour: entry 10, 20, 30 with no alpha gives 0xFF0A141E.
uint32_t CImageFile::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || !pixels) return 0;
  const uint8_t* row = pixels + size_t(y) * size_t(rowPitch());
  if (bitsPerPixel == 8) {
    int index = row[x];
    uint32_t alpha = 255;
    if (alphaKind == 1)
      alpha = alphaPlane ? alphaPlane[size_t(y) * size_t(alphaRowPitch()) + size_t(x)] : 255;
    else if (alphaKind == 2)
      alpha = paletteAlpha[index];
    const uint8_t* rgb = palette + index * 3;
    return alpha << 24 | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  }
  if (bitsPerPixel == 32) {
    uint32_t word;
    memcpy(&word, row + size_t(x) * 4, 4);
    return word;
  }
  return 0;
}

// The upper limit goes first so that an empty picture ends at 0 instead of -1; getPixel then turns
// that down and gives 0.
void CImageFile::clampCoordinates(int* x, int* y) const {
  if (*x > width - 1) *x = width - 1;
  if (*x < 0) *x = 0;
  if (*y > height - 1) *y = height - 1;
  if (*y < 0) *y = 0;
}

uint32_t CImageFile::getPixelClamped(int x, int y) const {
  clampCoordinates(&x, &y);
  return getPixel(x, y);
}

uint32_t CImageFile::getPixelWrapped(int x, int y) const {
  if (width < 1 || height < 1) return 0;
  // In C++ the remainder keeps the sign of x: with width 4, -1 % 4 is -1, and adding 4 gives
  // column 3.
  x %= width;
  if (x < 0) x += width;
  y %= height;
  if (y < 0) y += height;
  return getPixel(x, y);
}

// Averages the rectangle by covered area, where pixel i spans i to i + 1. From x0 0.5 to x1 2.0,
// column 0 weighs 0.5 and column 1 weighs 1. Coordinates past the edge repeat the border pixel
// when clamp is set and wrap round otherwise.
uint32_t CImageFile::sampleArea(float x0, float y0, float x1, float y1, bool clamp) const {
  double sum[4] = {0, 0, 0, 0};  // blue, green, red, alpha
  double total = 0;
  int rowFirst = int(std::floor(y0)), rowEnd = int(std::ceil(y1));
  int colFirst = int(std::floor(x0)), colEnd = int(std::ceil(x1));
  for (int i = rowFirst; i < rowEnd; i++) {
    double rowWeight = std::fmin(double(y1) - i, 1.0) * std::fmin(i + 1 - double(y0), 1.0);
    for (int j = colFirst; j < colEnd; j++) {
      double weight = rowWeight * std::fmin(double(x1) - j, 1.0) * std::fmin(j + 1 - double(x0), 1.0);
      uint32_t argb = clamp ? getPixelClamped(j, i) : getPixelWrapped(j, i);
      for (int c = 0; c < 4; c++) sum[c] += double((argb >> (8 * c)) & 0xFF) * weight;
      total += weight;
    }
  }
  uint32_t result = 0;
  for (int c = 0; c < 4; c++) {
    // Dividing by the total cancels the size of the rectangle; an empty one has no weight and
    // gives 0.
    double value = total > 0 ? sum[c] / total : sum[c];
    double channel = std::floor(value + 0.5);
    if (channel < 0) channel = 0;
    if (channel > 255) channel = 255;
    result |= uint32_t(channel) << (8 * c);
  }
  return result;
}

void CImageFile::setPixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width || y >= height || !pixels) return;
  uint8_t* row = pixels + size_t(y) * size_t(rowPitch());
  if (bitsPerPixel == 24) {
    uint8_t* p = row + size_t(x) * 3;
    p[0] = uint8_t(argb);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb >> 16);
  } else if (bitsPerPixel == 32) {
    memcpy(row + size_t(x) * 4, &argb, 4);
  }
}

// Tells how much alpha the picture needs: 8 as soon as a value is below 240, 1 when the lowest is
// 240 to 254, 0 when all are 255 or there is no alpha to scan. One value of 239 ends the scan with
// 8.
int CImageFile::alphaBits() const {
  int smallest = 255;
  if (bitsPerPixel == 8) {
    if (!alphaPlane) return 0;
    for (int y = 0; y < height; y++) {
      const uint8_t* row = alphaPlane + size_t(y) * size_t(alphaRowPitch());
      for (int x = 0; x < width; x++) {
        if (row[x] < 240) return 8;
        if (row[x] < smallest) smallest = row[x];
      }
    }
  } else if (bitsPerPixel == 32) {
    if (!pixels) return 0;
    for (int y = 0; y < height; y++) {
      const uint8_t* row = pixels + size_t(y) * size_t(rowPitch());
      for (int x = 0; x < width; x++) {
        // Byte 3 is the top byte of the 0xAARRGGBB word, which holds on a little-endian machine.
        int alpha = row[x * 4 + 3];
        if (alpha < 240) return 8;
        if (alpha < smallest) smallest = alpha;
      }
    }
  } else {
    return 0;
  }
  return smallest < 255 ? 1 : 0;
}

// Each channel may differ from the truncated average by tolerance: 100, 104, 96 averages 100 and
// passes with 4 but not with 3. A picture of zero size passes, and a negative tolerance counts as
// 0.
bool CImageFile::isGreyscale(int tolerance) const {
  if (tolerance < 0) tolerance = 0;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      uint32_t argb = getPixel(x, y);
      int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
      int average = (r + g + b) / 3;
      for (int c : {r, g, b})
        if (c < average - tolerance || c > average + tolerance) return false;
    }
  return true;
}
