// A closed hall as a demo set: one box-shaped room around the origin (x -halfX..halfX, z
// -halfZ..halfZ, floor at 0), floored in concrete, lit by one lamp, with a grid of path points
// over its floor, each linked to its neighbours along x and z.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/vector.h"

struct SHallSet {
  std::string setName;   // models\<setName>.BST
  std::string roomName;
  float halfX = 40, halfZ = 40, height = 30;
  float ambient = 0.35f;
  std::string lampName;
  CVector lampPosition{0, 24, 0};
  int32_t lampColour = 0xFFE0C0;
  float lampRange = 90, lampIntensity = 0.4f;
  // The path grid: columns along x and rows along z, the first point at (gridX, 0, gridZ).
  int gridColumns = 5, gridRows = 5;
  float gridX = -32, gridZ = -32, gridStep = 16;
  std::string pointPrefix;  // the points are named prefix + index
};

// Adds the set to the demo pods; false after printing why on failure.
bool addHallSet(const SHallSet& hall);
