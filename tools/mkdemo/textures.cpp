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

// The demo set's stone: grey flags with dark joints, dark enough that a lit floor stays under the
// world glow's threshold and the HUD's cards added over it keep their contrast, even where a blast's
// orange light falls on it under the health bar.
uint32_t stoneTexel(int x, int y) { return (x % 16 == 0 || y % 16 == 0) ? 0xFF343434u : 0xFF585450u; }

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

// Plaster: a warm off-white with a faint mottle; its bump map is the mottle as a height.
uint32_t plasterTexel(int x, int y) {
  const uint32_t h = ((uint32_t(x) * 2246822519u) ^ (uint32_t(y) * 3266489917u)) >> 11;
  const uint32_t g = 196 + h % 20;
  return 0xFF000000u | g << 16 | (g - 8) << 8 | (g - 20);
}
uint32_t plasterBumpTexel(int x, int y) {
  const uint32_t g = 128 + ((((uint32_t(x) * 2246822519u) ^ (uint32_t(y) * 3266489917u)) >> 11) % 24);
  return 0xFF000000u | g << 16 | g << 8 | 0xFF;
}

// Metal: riveted blue-grey panels; the bump map raises the rivets, the specular map shines on
// the panels and not in the seams.
bool metalSeam(int x, int y) { return x % 32 < 2 || y % 32 < 2; }
bool metalRivet(int x, int y) { return (x % 32 == 5 || x % 32 == 26) && (y % 32 == 5 || y % 32 == 26); }
uint32_t metalTexel(int x, int y) {
  if (metalSeam(x, y)) return 0xFF262A30;
  if (metalRivet(x, y)) return 0xFFB0B8C0;
  return 0xFF5A6470u + uint32_t((x + y) % 8);
}
uint32_t metalBumpTexel(int x, int y) { return metalRivet(x, y) ? 0xFFC0C0FFu : metalSeam(x, y) ? 0xFF4040FFu : 0xFF8080FFu; }
uint32_t metalSpecTexel(int x, int y) { return metalSeam(x, y) ? 0xFF101010u : 0xFFA0A0A0u; }

// A grate: dark bars with clear holes between them (cut out by the alpha test).
uint32_t grateTexel(int x, int y) { return (x % 8 < 3 || y % 8 < 3) ? 0xFF383430u : 0x00000000u; }

// Glass: a pale green tint, mostly see-through, streaked a little more opaque.
uint32_t glassTexel(int x, int y) { return ((x + y) % 16 < 2 ? 0x90u : 0x50u) << 24 | 0xB0D8C8u; }

// A room's light texture: its light falling off from a bright middle. The rooms' light stays
// under the world glow's threshold (70% of full) so that only lamps and blasts glow.
uint32_t lightTexel(int x, int y, uint32_t r, uint32_t g, uint32_t b) {
  const int dx = x - 16, dy = y - 16;
  const int fall = 255 - (dx * dx + dy * dy) * 160 / 512;
  auto scale = [fall](uint32_t c) { return c * uint32_t(fall) / 255; };
  return 0xFF000000u | scale(r) << 16 | scale(g) << 8 | scale(b);
}

// The sky: deep blue overhead, lighter at the horizon in the middle rows.
uint32_t skyTexel(int, int y) {
  const int d = y < 32 ? 32 - y : y - 32;
  return 0xFF000000u | uint32_t(90 - d) << 16 | uint32_t(120 - d) << 8 | uint32_t(180 - d);
}

// The projector's grille: light through the gaps between dark bars, black at the border.
uint32_t grilleTexel(int x, int y) {
  if (x < 2 || y < 2 || x > 29 || y > 29) return 0xFF000000u;
  return x % 6 < 2 ? 0xFF000000u : 0xFFFFF0D0u;
}

// The controller icon atlas: a 256-texel sheet of 32-texel pale tiles with dark rims, one per icon.
uint32_t controllerIconTexel(int x, int y) {
  const int cx = x % 32, cy = y % 32;
  if (cx < 2 || cy < 2 || cx > 29 || cy > 29) return 0x00000000u;
  return (cx < 4 || cy < 4 || cx > 27 || cy > 27) ? 0xFF303030u : 0xFFD8D8D8u;
}

// The demo set's own materials, its rooms' light textures, its sky and the projector's grille.
bool addDemoSetTextures() {
  return addPatternTexture("PLASTER.tex", 32, plasterTexel) && addPatternTexture("PLASTERBUMP.tex", 32, plasterBumpTexel) &&
         addPatternTexture("METAL.tex", 64, metalTexel) && addPatternTexture("METALBUMP.tex", 64, metalBumpTexel) &&
         addPatternTexture("METALSPEC.tex", 64, metalSpecTexel) && addPatternTexture("GRATE.tex", 32, grateTexel) &&
         addPatternTexture("GLASS.tex", 32, glassTexel) &&
         addPatternTexture("HALLLIGHT.tex", 32, [](int x, int y) { return lightTexel(x, y, 150, 132, 112); }) &&
         addPatternTexture("STORELIGHT.tex", 32, [](int x, int y) { return lightTexel(x, y, 112, 112, 150); }) &&
         addPatternTexture("YARDLIGHT.tex", 32, [](int x, int y) { return lightTexel(x, y, 150, 150, 118); }) &&
         // The first mission's rooms at 60%, under the world glow (see models.cpp).
         addPatternTexture("DIMHALL.tex", 32, [](int x, int y) { return lightTexel(x, y, 90, 79, 67); }) &&
         addPatternTexture("DIMSTORE.tex", 32, [](int x, int y) { return lightTexel(x, y, 67, 67, 90); }) &&
         addPatternTexture("DIMYARD.tex", 32, [](int x, int y) { return lightTexel(x, y, 90, 90, 71); }) &&
         addPatternTexture("DEMOSKY.tex", 64, skyTexel) && addPatternTexture("GRILLE.tex", 32, grilleTexel);
}

}  // namespace

bool addDemoTextures() {
  // Untextured drawing binds the white texture; the crate model wears the two patterns; scene start
  // binds the moon, the fog particle and the set's stone; the
  // post effect caches its grain; models drawn in the set overlay the specular noise, and the aura
  // view lays its own texture under them; message texts load the controller icons; the demo set brings its materials, light textures, sky
  // and projector grille.
  return addSolidTexture("WHITE.tex", 8, 0xFFFFFFFF) && addPatternTexture("CRATEPLANK.tex", 64, plankTexel) &&
         addPatternTexture("CRATELID.tex", 64, lidTexel) && addPatternTexture("MOONFACE.tex", 64, moonTexel) &&
         addPatternTexture("VOLFOG.tex", 32, fogTexel) && addPatternTexture("STONE.tex", 32, stoneTexel) &&
         addPatternTexture("GRAIN.tex", 32, grainTexel) && addPatternTexture("SPECNOISE.tex", 32, specNoiseTexel) &&
         addPatternTexture("AURATEXTURE00.tex", 32, auraTexel) &&
         addPatternTexture("CONTROLLER_ICONS.tex", 256, controllerIconTexel) && addDemoSetTextures();
}

bool addDemoPatternTexture(const char* name, int size, const std::function<uint32_t(int, int)>& texel) {
  return addPatternTexture(name, size, texel);
}
