// The TGA image format: uncompressed colour-mapped (8-bit) and true-colour (24 or 32-bit) files.
#pragma once

#include "engine/render/imagefile.h"

class CTgaFileFormat : public CImageFileFormat {
 public:
  const char* defaultExtension() override { return ".tga"; }
  int readHeader(CImageFile* image, CInStream* stream, char* errorText) override;
  int readPixels(CImageFile* image, CInStream* stream, char* errorText) override;
  int write(CImageFile* image, COutStream* stream, char* errorText) override;
};
