#include "tools/mkdemo/skytextures.h"

#include <cmath>
#include <cstdint>

#include "tools/mkdemo/textures.h"

namespace skytextures {

uint32_t argb(int a, int r, int g, int b) {
  auto c = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A scattering of stars on black: a cheap hash picks which texels shine. Every texel is opaque:
// the star field is the first thing drawn each frame and nothing clears the frame before it, so a
// see-through black would keep part of the last frame, glow and HUD included, and the world's glow
// would build on it frame after frame.
uint32_t starTexel(int x, int y) {
  const uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
  const int level = (h % 61u) == 0 ? 255 : (h % 23u) == 0 ? 110 : 0;
  return argb(255, level, level, level);
}

// Haze: soft bands, brighter towards the middle, as alpha over white so the vertex colour tints it.
uint32_t verticalHazeTexel(int x, int y) {
  const float band = 0.5f + 0.5f * std::sin(float(y) * 0.19f) * std::cos(float(x) * 0.05f);
  return argb(int(band * 90.0f), 255, 255, 255);
}
uint32_t diagonalHazeTexel(int x, int y) {
  const float band = 0.5f + 0.5f * std::sin(float(x + y) * 0.14f);
  return argb(int(band * 70.0f), 255, 255, 255);
}

// A lit disc with a dark limb, transparent outside.
uint32_t discTexel(int x, int y, int size, int r, int g, int b) {
  const float half = float(size) * 0.5f;
  const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
  const float d2 = dx * dx + dy * dy;
  if (d2 >= 1.0f) return 0;
  const float light = 0.35f + 0.65f * std::sqrt(1.0f - d2) * (0.6f - 0.4f * dx);
  return argb(255, int(float(r) * light), int(float(g) * light), int(float(b) * light));
}

// A dark vertical gradient with a thin frame: behind the menus and while a level loads.
uint32_t backdropTexel(int x, int y, int size, int r, int g, int b) {
  const int edge = size / 32;
  if (x < edge || y < edge || x >= size - edge || y >= size - edge) return argb(255, r, g, b);
  const float t = float(y) / float(size);
  return argb(255, int(float(r) * 0.3f * (1.0f - t)), int(float(g) * 0.3f * (1.0f - t)),
              int(float(b) * 0.3f * (1.0f - t)) + 20);
}

}  // namespace skytextures

bool addDemoSkyTextures() {
  using namespace skytextures;
  return addDemoPatternTexture("stars_2.tex", 128, starTexel) &&
         addDemoPatternTexture("stars_haze_vertical.tex", 64, verticalHazeTexel) &&
         addDemoPatternTexture("stars_haze_diagonal.tex", 64, diagonalHazeTexel) &&
         addDemoPatternTexture("planet02.tex", 64, [](int x, int y) { return discTexel(x, y, 64, 120, 170, 230); }) &&
         addDemoPatternTexture("moon1.tex", 32, [](int x, int y) { return discTexel(x, y, 32, 220, 210, 190); }) &&
         addDemoPatternTexture("moon2.tex", 32, [](int x, int y) { return discTexel(x, y, 32, 200, 120, 90); }) &&
         addDemoPatternTexture("menu_background_ingame.tex", 256,
                               [](int x, int y) { return backdropTexel(x, y, 256, 90, 110, 160); }) &&
         addDemoPatternTexture("loadscreen_1_demo.tex", 256,
                               [](int x, int y) { return backdropTexel(x, y, 256, 200, 140, 60); });
}
