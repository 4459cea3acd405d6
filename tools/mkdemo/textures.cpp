#include "tools/mkdemo/textures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/texwriter.h"
#include "tools/mkdemo/pods.h"

namespace {

// A plain 32-bit texture of one colour, with its full chain of levels.
bool addSolidTexture(const char* name, int size, uint32_t colour) {
  tools::STexImage image;
  image.format = 3;
  image.width = image.height = size;
  for (int s = size; s > 1; s >>= 1) image.mipLevels++;
  image.colours.assign(tools::texLevelTexels(size, size, image.mipLevels), colour);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildTexFile(image, &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s: %s\n", name, error.c_str());
    return false;
  }
  addDemoPodFile("W32ART.POD", std::string("art\\") + name, bytes);
  return true;
}

}  // namespace

bool addDemoTextures() {
  // Untextured drawing binds the white texture.
  return addSolidTexture("WHITE.tex", 8, 0xFFFFFFFF);
}
