// Property blocks of rails for mission files, as the game's own save writes them at the latest
// version (the base properties first): a polyline, a spline or a generated spiral.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace tools {

struct SRailBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  int type = 0;  // 0 polyline, 1 spline, 2 spiral
  std::vector<CVector> points;
  // The count written before the points; negative: the number of points.
  int pointCount = -1;
  float friction = 0.5f;
  float spiralRadius = 5, spiralUnitHeight = 5, spiralUnitCount = 4;
  int spiralClockwise = 0;
  float splineTension = 0;
  int interactType = 0;
};

std::string buildRailBlock(const SRailBlock& r);

}  // namespace tools
