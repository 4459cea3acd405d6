// The RAW image format: bare pixels whose count gives the size, with an optional palette (.act)
// and opacity plane (.opa) in side files named like the image.
#pragma once

#include "engine/render/imagefile.h"

class CRawFileFormat : public CImageFileFormat {
 public:
  const char* defaultExtension() override { return "raw"; }
  int readHeader(CImageFile* image, CInStream* stream, char* errorText) override;
  int readPixels(CImageFile* image, CInStream* stream, char* errorText) override;
  int write(CImageFile* image, COutStream* stream, char* errorText) override;
};
