// Image files: the one in-memory picture every image consumer uses, and the pluggable formats
// (TGA, TIFF, RAW) chosen by the file name's extension.
#pragma once

#include <cstdint>

#include "engine/base/dosio.h"

class CInStream;
class CInStreamFile;
class COutStream;
class CImageFileFormat;

// Size of the callers' errorText buffers: a reason may quote a path.
constexpr int kImageErrorSize = 512;
// Largest width or height a reader accepts; larger files are refused before any allocation.
constexpr int kMaxImageDimension = 16384;

// Writes a reason into a caller's errorText buffer of kImageErrorSize bytes.
void setImageError(char* errorText, const char* format, ...) __attribute__((format(printf, 2, 3)));

class CImageFile {
 public:
  SFileInfo fileInfo;
  CImageFileFormat* format;
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;  // 8 palette index, 24 blue-green-red, 32 0xAARRGGBB; 0 = no header yet
  int32_t alphaKind;     // 0 none, 1 alpha plane, 2 palette alpha, 3 alpha in the pixels
  uint8_t* pixels;       // height rows of pitch bytes, top row first
  uint8_t* alphaPlane;   // 8-bit images with alphaKind 1: height rows of alphaPitch bytes
  int32_t ownsBuffers;
  int32_t pitch;       // 0 = width * bitsPerPixel / 8
  int32_t alphaPitch;  // 0 = width
  uint8_t palette[256 * 3];  // red, green, blue
  uint8_t paletteAlpha[256];
  int32_t readerFields[6];  // left by a format's header reader for its pixel reader

  CImageFile();
  ~CImageFile();

  void setFileName(const char* path);
  void setFileNameIn(const char* directory, const char* name);
  void setFileNameOnly(const char* path);
  void setFileNameOnlyIn(const char* directory, const char* name);
  void copyFileInfo(const CImageFile& other);

  int exists(char* errorText);
  int findFormat();
  int readHeader(char* errorText);
  int read(char* errorText);
  int readHeaderFrom(CInStream* stream, char* errorText);
  int readFrom(CInStream* stream, char* errorText);
  int write(char* errorText);
  int writeTo(COutStream* stream, char* errorText);

  int allocPixels();
  void freePixels();

  uint32_t getPixel(int x, int y) const;
  uint32_t getPixelClamped(int x, int y) const;
  uint32_t getPixelWrapped(int x, int y) const;
  void clampCoordinates(int* x, int* y) const;
  uint32_t sampleArea(float x0, float y0, float x1, float y1, bool clamp) const;
  void setPixel(int x, int y, uint32_t argb);
  int alphaBits() const;
  bool isGreyscale(int tolerance) const;

  // Bytes per pixel row and per alpha row, with the 0 defaults applied.
  int32_t rowPitch() const { return pitch ? pitch : width * bitsPerPixel / 8; }
  int32_t alphaRowPitch() const { return alphaPitch ? alphaPitch : width; }

 private:
  void destroy();
  void clearFields();
  void storeName(const char* directory, const char* name);
  int lookUp(char* errorText);
  int chooseFormat(char* errorText);
  // Looks the file up, chooses its format and opens it; says why not in errorText.
  int openForReading(CInStreamFile* stream, char* errorText);
  // Set when the name came from data and would leave the data tree: it is never looked up.
  bool refusedName_ = false;
};

class CImageFileFormat {
 public:
  CImageFileFormat();
  virtual ~CImageFileFormat() {}
  virtual const char* defaultExtension() = 0;
  virtual int matchesExtension(const char* extension);
  virtual int readHeader(CImageFile* image, CInStream* stream, char* errorText) = 0;
  virtual int readPixels(CImageFile* image, CInStream* stream, char* errorText) = 0;
  virtual int write(CImageFile* image, COutStream* stream, char* errorText);
};

// The format list, filled by static initialisation with TGA, TIFF and RAW in that order.
CImageFileFormat* findImageFormat(const char* extension);
