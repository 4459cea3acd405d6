// The set's water grid: a rippling surface over the rooms the header marks.
#pragma once

#include "engine/math/vector.h"

class CWater {
 public:
  float height = 0;
  float params[4] = {};

  // The header's first water parameter is the surface height.
  void setup(float firstParameter);
  void free();
  void step(float dt);
  void setHeight(float a, float b);
  float getHeight(const CVector& point) const;
  void render();
};

// The set's grid while a scene with water runs, else null.
extern CWater* gWaterGrid;
