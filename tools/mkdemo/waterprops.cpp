#include "tools/mkdemo/waterprops.h"

#include <cmath>
#include <cstdio>

#include "tools/lib/waterwriter.h"
#include "tools/mkdemo/textures.h"

namespace {

// One frame of rippled water: bands of blue-green that drift with the frame.
uint32_t waterTexel(int x, int y, int frame) {
  const float phase = float(frame) * 0.3926991f;  // a sixteenth of a turn a frame
  const float wave = std::sin(float(x) * 0.39f + phase) + std::sin(float(y) * 0.27f - phase * 0.5f);
  const uint32_t light = uint32_t(150 + int(wave * 40));
  return 0xFF000000u | (light / 4) << 16 | light << 8 | (light + 40 > 255 ? 255u : light + 40);
}

// A thin streak, brightest in its middle.
uint32_t rainTexel(int x, int y) {
  if (x >= 2) return 0;
  const int d = y < 8 ? y : 15 - y;
  return uint32_t(60 + d * 24) << 24 | 0xD0D8FF;
}

// Sixteen flakes in a 4 x 4 atlas, each a soft dot of its own size.
uint32_t snowTexel(int x, int y) {
  const int cell = (y / 8) * 4 + x / 8;
  const int dx = x % 8 - 4, dy = y % 8 - 4, r = 1 + cell % 3;
  return dx * dx + dy * dy <= r * r ? 0xFFFFFFFFu : 0;
}

// A jagged bolt down the middle.
uint32_t boltTexel(int x, int y) {
  const int centre = 16 + ((y / 4) % 2 ? 3 : -3) + (y / 11) * 2 - 3;
  const int d = std::abs(x - centre);
  return d <= 1 ? 0xFFFFFFFFu : d <= 3 ? 0x80C0C0FFu : 0;
}

}  // namespace

void addWaterDemoActors(tools::SMissionFile& mission) {
  tools::SWaterActorBlock pool;
  pool.name = "pool01";
  // In the hall behind the hero's start, in the view beside him while he waits there (his first
  // 80 frames): a pool moves only while it is seen.
  pool.x = 6, pool.y = 0.2f, pool.z = 16;
  pool.sizeX = 5, pool.sizeZ = 5;
  pool.opacity = 0.7f;
  pool.gridX = pool.gridZ = 9;
  pool.dampen = 0.995f;
  pool.tileScale = 3;
  pool.colour[0] = 120, pool.colour[1] = 200, pool.colour[2] = 255;
  pool.heightDelta = 0.5f;
  pool.timeToMoveUp = 1;
  pool.moveUpEvent = "teleporterSeen";
  mission.classes.push_back({"CWaterActor", 12});
  mission.actors.push_back({"CWaterActor", pool.name, tools::buildWaterActorBlock(pool)});
}

bool addDemoWaterTextures() {
  for (int frame = 0; frame < 16; frame++) {
    char name[32];
    snprintf(name, sizeof name, "water%02d.tex", frame);
    if (!addDemoPatternTexture(name, 32, [frame](int x, int y) { return waterTexel(x, y, frame); })) return false;
  }
  return addDemoPatternTexture("RAINDRP1.tex", 16, rainTexel) && addDemoPatternTexture("SNOWFLKE.tex", 32, snowTexel) &&
         addDemoPatternTexture("LBOLT.tex", 32, boltTexel);
}
