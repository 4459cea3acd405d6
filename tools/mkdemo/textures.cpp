#include "tools/mkdemo/textures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/texwriter.h"
#include "tools/mkdemo/pods.h"

namespace {

// A 32-bit texture whose every level is drawn by texel(x, y, level size), with its full chain
// of levels.
template <class Texel>
bool addPatternTexture(const char* name, int size, Texel texel) {
  tools::STexImage image;
  image.format = 3;
  image.width = image.height = size;
  for (int s = size; s > 1; s >>= 1) image.mipLevels++;
  for (int s = size; s >= 1; s >>= 1)
    for (int y = 0; y < s; y++)
      for (int x = 0; x < s; x++) image.colours.push_back(texel(x * size / s, y * size / s));
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildTexFile(image, &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s: %s\n", name, error.c_str());
    return false;
  }
  addDemoPodFile("W32ART.POD", std::string("art\\") + name, bytes);
  return true;
}

bool addSolidTexture(const char* name, int size, uint32_t colour) {
  return addPatternTexture(name, size, [colour](int, int) { return colour; });
}

// Planks: brown boards across, with dark seams and a lighter grain.
uint32_t plankTexel(int x, int y) {
  if (y % 16 == 0 || x < 2 || x > 61) return 0xFF3A2412;
  int grain = ((x * 7 + (y / 16) * 13) % 11) < 2 ? 0x14 : 0;
  return 0xFF000000u | uint32_t(0x9A + grain) << 16 | uint32_t(0x62 + grain) << 8 | 0x2C;
}

// Lid plate: a dark metal check with bright studs at the corners of each check.
uint32_t lidTexel(int x, int y) {
  int cx = x % 16, cy = y % 16;
  if ((cx == 2 || cx == 3) && (cy == 2 || cy == 3)) return 0xFFE8E0C0;
  return ((x / 16 + y / 16) & 1) ? 0xFF56606A : 0xFF3C444C;
}

}  // namespace

bool addDemoTextures() {
  // Untextured drawing binds the white texture; the crate model wears the two patterns.
  return addSolidTexture("WHITE.tex", 8, 0xFFFFFFFF) && addPatternTexture("CRATEPLANK.tex", 64, plankTexel) &&
         addPatternTexture("CRATELID.tex", 64, lidTexel);
}

bool addDemoPatternTexture(const char* name, int size, const std::function<uint32_t(int, int)>& texel) {
  return addPatternTexture(name, size, texel);
}
