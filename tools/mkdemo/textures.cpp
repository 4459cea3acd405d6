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

// The moon: a pale disc with a darker sea, clear outside the disc.
uint32_t moonTexel(int x, int y) {
  const int dx = x - 32, dy = y - 32, sx = x - 24, sy = y - 38;
  if (dx * dx + dy * dy > 30 * 30) return 0x00000000;
  return sx * sx + sy * sy < 8 * 8 ? 0xFFB8B8A8u : 0xFFE8E8D8u;
}

// A fog particle: white, its opacity falling off from the middle.
uint32_t fogTexel(int x, int y) {
  const int dx = x - 16, dy = y - 16;
  const int d2 = dx * dx + dy * dy;
  const uint32_t alpha = d2 >= 256 ? 0 : uint32_t(255 - d2 * 255 / 256);
  return alpha << 24 | 0xFFFFFF;
}

// The demo set's stone: grey flags with dark joints.
uint32_t stoneTexel(int x, int y) { return (x % 16 == 0 || y % 16 == 0) ? 0xFF404040u : 0xFF8A8680u; }

// Film grain for the post effect: grey noise from a fixed hash.
uint32_t grainTexel(int x, int y) {
  const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
  const uint32_t g = 96 + (h >> 7) % 64;
  return 0xFF000000u | g << 16 | g << 8 | g;
}

// Specular noise for the environment overlay on models: faint, as it is added over the lit colour.
uint32_t specNoiseTexel(int x, int y) {
  const uint32_t h = (uint32_t(x) * 83492791u) ^ (uint32_t(y) * 2654435761u);
  const uint32_t g = (h >> 9) % 40;
  return 0xFF000000u | g << 16 | g << 8 | g;
}

// The aura view's base layer: a dim violet wash, brighter toward the middle.
uint32_t auraTexel(int x, int y) {
  const int dx = x - 16, dy = y - 16;
  const uint32_t glow = uint32_t(96 - (dx * dx + dy * dy) * 96 / 512);
  return 0xFF000000u | (glow / 2 + 24) << 16 | 16u << 8 | (glow + 32);
}

}  // namespace

bool addDemoTextures() {
  // Untextured drawing binds the white texture; the crate model wears the two patterns; scene start
  // binds the moon, the fog particle and the set's stone; the
  // post effect caches its grain; models drawn in the set overlay the specular noise, and the aura
  // view lays its own texture under them.
  return addSolidTexture("WHITE.tex", 8, 0xFFFFFFFF) && addPatternTexture("CRATEPLANK.tex", 64, plankTexel) &&
         addPatternTexture("CRATELID.tex", 64, lidTexel) && addPatternTexture("MOONFACE.tex", 64, moonTexel) &&
         addPatternTexture("VOLFOG.tex", 32, fogTexel) && addPatternTexture("STONE.tex", 32, stoneTexel) &&
         addPatternTexture("GRAIN.tex", 32, grainTexel) && addPatternTexture("SPECNOISE.tex", 32, specNoiseTexel) &&
         addPatternTexture("AURATEXTURE00.tex", 32, auraTexel);
}

bool addDemoPatternTexture(const char* name, int size, const std::function<uint32_t(int, int)>& texel) {
  return addPatternTexture(name, size, texel);
}
