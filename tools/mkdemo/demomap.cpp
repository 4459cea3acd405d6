#include "tools/mkdemo/demomap.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/mapinfwriter.h"
#include "tools/mkdemo/pods.h"

bool addDemoMapInfo() {
  // The rooms run 60 units along x from world 0; twelve columns of 5 units, six rows.
  tools::SMapInf map;
  map.worldXMax = 60;
  map.worldYMax = 30;
  map.legoX = 12;
  map.legoY = 6;
  const std::string text = tools::buildMapInf(map);
  addDemoPodFile("COMMON.POD", "data\\1_demo_map.inf", std::vector<uint8_t>(text.begin(), text.end()));
  return true;
}
