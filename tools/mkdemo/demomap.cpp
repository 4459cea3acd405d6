#include "tools/mkdemo/demomap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lib/hazardwriter.h"
#include "tools/lib/mapinfwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/textures.h"

namespace {

// The legend's icons in their places on its 128-texel sheet: a swatch in each door's colour (the
// key cards show the same), the blast door, the one-way arrow, the safe point and the teleporter.
// The legend adds them over the blue kiosk, so each is bright on black.
uint32_t legendTexel(int x, int y) {
  const auto swatch = [](int x0, int y0, int x1, int y1, int x, int y) {
    return x >= x0 + 3 && x <= x1 - 3 && y >= y0 + 3 && y <= y1 - 3;
  };
  if (swatch(0, 0, 31, 31, x, y)) return 0xFFFF2020u;     // red door
  if (swatch(32, 0, 63, 31, x, y)) return 0xFF3050FFu;    // blue door
  if (swatch(64, 0, 95, 31, x, y)) return 0xFF20E030u;    // green door
  if (swatch(96, 0, 127, 31, x, y)) return ((x + y) / 6) % 2 ? 0xFFFFC020u : 0xFF303030u;  // blast door
  if (x < 48 && y >= 32 && y < 80) {  // one way: an arrow pointing right
    const int dx = x - 6, dy = y - 56;
    return (dx >= 0 && dx < 22 && dy >= -4 && dy <= 4) || (dx >= 22 && dx < 36 && std::abs(dy) <= 35 - dx)
               ? 0xFFF0F0F0u
               : 0xFF000000u;
  }
  if (x >= 48 && x < 96 && y >= 80) {  // safe point: a ring
    const int dx = 2 * (x - 48) - 47, dy = 2 * (y - 80) - 47, d = dx * dx + dy * dy;
    return d < 40 * 40 && d > 28 * 28 ? 0xFFFFE040u : 0xFF000000u;
  }
  if (x < 48 && y >= 80) {  // teleporter: a disc
    const int dx = 2 * x - 47, dy = 2 * (y - 80) - 47;
    return dx * dx + dy * dy < 40 * 40 ? 0xFFC040FFu : 0xFF000000u;
  }
  return 0xFF000000u;
}

}  // namespace

bool addDemoMapInfo() {
  // The rooms run 60 units along x from world 0; twelve columns of 5 units, six rows.
  tools::SMapInf map;
  map.worldXMax = 60;
  map.worldYMax = 30;
  map.legoX = 12;
  map.legoY = 6;
  const std::string text = tools::buildMapInf(map);
  // A level whose root has no map of its own shows the first area's: the same rooms under that
  // area's name.
  const char* const roots[] = {"1_demo", "01_airlock_port"};
  for (const std::string root : roots)
    addDemoPodFile("COMMON.POD", "data\\" + root + "_map.inf", std::vector<uint8_t>(text.begin(), text.end()));
  // The map's pictures: plain stand-ins, so that the game's texture caching finds every one; the
  // border fades are black inside and white at the edge (and the inverse), the markers discs.
  const auto grey = [](int x, int y) { return ((x ^ y) & 8) ? 0xFF606060u : 0xFF404040u; };
  const auto edge = [](int x, int y) {
    const int d = std::max(std::abs(2 * x - 31), std::abs(2 * y - 31));  // 1 .. 31
    return uint32_t(d < 23 ? 0 : (d - 22) * 28);
  };
  const auto fade = [edge](int x, int y) { return 0xFF000000u | edge(x, y) * 0x010101u; };
  const auto fadeInv = [edge](int x, int y) { return 0xFF000000u | (255u - edge(x, y)) * 0x010101u; };
  const auto disc = [](int x, int y) {
    const int dx = 2 * x - 31, dy = 2 * y - 31;
    return dx * dx + dy * dy < 31 * 31 ? 0xFFFFFFFFu : 0xFF000000u;
  };
  // The halves: light rooms on a dark ground, so the mini-map card shows over a bright view.
  const auto rooms = [](int x, int y) { return (y > 8 && y < 24 && x % 8 != 0) ? 0xFFA0D0F0u : 0xFF203040u; };
  for (const std::string root : roots)
    for (const char* half : {"_map_left.tex", "_map_right.tex"})
      if (!addDemoPatternTexture((root + half).c_str(), 32, rooms)) return false;
  for (const char* name : {"CircuitG2.tex", "mapKiosk.tex"})
    if (!addDemoPatternTexture(name, 32, grey)) return false;
  if (!addDemoPatternTexture("MapLegend.tex", 128, legendTexel)) return false;
  return addDemoPatternTexture("BorderFade.tex", 32, fade) && addDemoPatternTexture("BorderFadeInv.tex", 32, fadeInv) &&
         addDemoPatternTexture("mapHeroIcon.tex", 32, disc) && addDemoPatternTexture("mapHeroIconPulse.tex", 32, disc);
}

void addMapDemoActors(tools::SMissionFile& mission) {
  // Objective markers the map shows once the mission asks for its objectives: the red key card in
  // the store and the exit teleporter at the yard's far end.
  mission.actors.push_back({"CWayPoint", "Obj_RedKey", tools::buildWayPointBlock("Obj_RedKey", 26, 2, 6)});
  mission.actors.push_back({"CWayPoint", "Obj_Teleport", tools::buildWayPointBlock("Obj_Teleport", 55, 2, 12)});
}
