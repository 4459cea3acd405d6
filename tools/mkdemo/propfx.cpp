#include "tools/mkdemo/propfx.h"

#include <cstdint>
#include <cstdlib>

#include "tools/mkdemo/textures.h"

namespace {

// A right-angle corner mark: bright along the top and left edges, fading inwards.
uint32_t borderTexel(int x, int y) {
  const int d = x < y ? x : y;
  if (d >= 6) return 0;
  return uint32_t(255 - d * 40) << 24 | 0xFFFFFF;
}

// A ring with a clear middle.
uint32_t targetTexel(int x, int y) {
  const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
  return (d2 > 12 * 12 && d2 < 15 * 15) ? 0xFFFF4040u : 0;
}

// One flame cell of 16 x 16: a teardrop, hot at the bottom, shifting with the cell index.
uint32_t flameTexel(int x, int y, int columns) {
  const int cellWidth = 64 / columns, cell = (y / 16) * columns + x / cellWidth;
  const int cx = x % cellWidth - cellWidth / 2, cy = y % 16;
  const int sway = (cell % 5) - 2;
  const int half = (cellWidth / 2) * (cy + 1) / 17;
  if (std::abs(cx - sway * (16 - cy) / 16) > half) return 0;
  const uint32_t g = uint32_t(80 + cy * 10);
  return uint32_t(120 + cy * 8) << 24 | 0xFF0000u | g << 8 | 0x20;
}

// Newspaper: grey columns of print on pale paper.
uint32_t paperTexel(int x, int y) {
  const bool print = (y % 4) != 3 && (x % 16) > 1 && (x * 7 + y * 3) % 5 != 0;
  return print ? 0xFF505050u : 0xFFE0DCD0u;
}

// A fly: a dark dot.
uint32_t flyTexel(int x, int y) {
  const int dx = x - 4, dy = y - 4;
  return dx * dx + dy * dy <= 9 ? 0xFF101010u : 0;
}

// Rays: soft streaks across the strip.
uint32_t raysTexel(int x, int y) {
  const uint32_t streak = (x * 5 % 16) < 6 ? 160u : 40u;
  const uint32_t fade = uint32_t(255 - y * 4);
  return (streak * fade / 255) << 24 | 0xFFF0C0;
}

}  // namespace

bool addDemoPropTextures() {
  return addDemoPatternTexture("targeted.tex", 32, targetTexel) &&
         addDemoPatternTexture("leftupperborder.tex", 16, borderTexel) &&
         addDemoPatternTexture("FLAMESTRIP1.tex", 64, [](int x, int y) { return flameTexel(x, y, 8); }) &&
         addDemoPatternTexture("FLAMESTRIP2.tex", 64, [](int x, int y) { return flameTexel(x, y, 4); }) &&
         addDemoPatternTexture("bzzzzt.tex", 8, flyTexel) && addDemoPatternTexture("temp_rays.tex", 64, raysTexel) &&
         addDemoPatternTexture("newspapr.tex", 32, paperTexel);
}
