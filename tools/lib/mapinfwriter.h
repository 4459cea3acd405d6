// Writes a level map's calibration file ("<mission>_map.inf"): seventeen lines in a fixed order,
// "key value" lines in groups with one comment line between groups.
#pragma once

#include <string>

namespace tools {

struct SMapInf {
  float pixxMin = 9, pixyMin = 154, pixxMax = 971, pixyMax = 468;
  float worldXMax = 854, worldYMax = 278;
  int xMaxRez = 1024, yMaxRez = 512, baseTextureSize = 512;
  int negativeLegoX = 0, negativeLegoY = 0;
  int legoX = 27, legoY = 10;  // cell counts as the file gives them
};

std::string buildMapInf(const SMapInf& map);

}  // namespace tools
