// Fire, explosions and debris.
#pragma once

#include "engine/math/vector.h"

class CFire {
 public:
  void createExplosion(const CVector& position, float size, float force, int flags, int debris,
                       const CVector& velocity);
};
extern CFire gFire;
