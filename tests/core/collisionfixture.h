// Small fixtures of the collision tests: triangles, floors and vector checks.
#pragma once

#include <gtest/gtest.h>

#include "core/physics/collisioninfo.h"

namespace collide {

inline SCollisionTriangle triangle(const CVector& a, const CVector& b, const CVector& c) {
  SCollisionTriangle t{{{a.x, a.y, a.z, 0}, {b.x, b.y, b.z, 0}, {c.x, c.y, c.z, 0}}};
  computeFaceNormal(&t);
  return t;
}

// Two triangles of the floor y = 0, x and z from -10 to 10, facing up; they share the diagonal
// x = z. The first covers x <= z.
inline SCollisionTriangle floorA() { return triangle({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}); }
inline SCollisionTriangle floorB() { return triangle({-10, 0, -10}, {10, 0, 10}, {10, 0, -10}); }
// A ceiling at y = 10 facing down.
inline SCollisionTriangle ceiling() { return triangle({-10, 10, -10}, {10, 10, 10}, {-10, 10, 10}); }

inline void expectVector(const CVector& v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

}  // namespace collide
