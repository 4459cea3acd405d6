// The TIFF image format: the baseline uncompressed subset (paletted with an optional alpha
// sample, RGB, RGBA; either byte order; one or many strips), written little-endian.
#pragma once

#include <cstdint>

#include "engine/render/imagefile.h"

// One directory entry being decoded, with the image and stream it came from.
struct STiffField {
  CImageFile* image;
  CInStream* stream;
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;     // the value field as read (byte-swapped as a 32-bit word when big-endian)
  uint8_t raw[4];     // the value field's bytes in file order
  uint32_t values[16];
};

// Decodes up to 16 values of an entry (or, with countOnly, just the offset of a longer array);
// returns how many, 0 on failure.
int readTiffFieldValues(STiffField* field, char* errorText, bool countOnly);

class CTiffFileFormat : public CImageFileFormat {
 public:
  const char* defaultExtension() override { return ".tif"; }
  int matchesExtension(const char* extension) override;
  int readHeader(CImageFile* image, CInStream* stream, char* errorText) override;
  int readPixels(CImageFile* image, CInStream* stream, char* errorText) override;
  int write(CImageFile* image, COutStream* stream, char* errorText) override;
};
