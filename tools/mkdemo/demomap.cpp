#include "tools/mkdemo/demomap.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/mapinfwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/textures.h"

bool addDemoMapInfo() {
  // The rooms run 60 units along x from world 0; twelve columns of 5 units, six rows.
  tools::SMapInf map;
  map.worldXMax = 60;
  map.worldYMax = 30;
  map.legoX = 12;
  map.legoY = 6;
  const std::string text = tools::buildMapInf(map);
  addDemoPodFile("COMMON.POD", "data\\1_demo_map.inf", std::vector<uint8_t>(text.begin(), text.end()));
  // The map's pictures: plain stand-ins, so that the game's texture caching finds every one.
  const auto grey = [](int x, int y) { return ((x ^ y) & 8) ? 0xFF606060u : 0xFF404040u; };
  for (const char* name : {"1_demo_map_left.tex", "1_demo_map_right.tex", "CircuitG2.tex", "BorderFade.tex",
                           "BorderFadeInv.tex", "mapKiosk.tex", "MapLegend.tex", "mapHeroIcon.tex",
                           "mapHeroIconPulse.tex"})
    if (!addDemoPatternTexture(name, 32, grey)) return false;
  return true;
}
