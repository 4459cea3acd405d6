// How a soft body reaches the set's collision, which lives in the game library: the game fills
// gSoftBsimSetLinks at start-up. Until it does, a soft body gathers no faces and only its floor
// plane holds it.
#pragma once

#include "engine/math/box.h"
#include "engine/math/vector.h"

class COrvexActor;

// One set face as the set's collision hands it over: vertices x, y, z, w; the w slots of vertices
// 0, 1 and 2 hold the x, y and z of the unit face normal.
struct SSoftBsimFace {
  float v[3][4];
  CVector vertex(int i) const { return CVector(v[i][0], v[i][1], v[i][2]); }
  CVector normal() const { return CVector(v[0][3], v[1][3], v[2][3]); }
};
static_assert(sizeof(SSoftBsimFace) == 48);

struct SSoftBsimSetLinks {
  // The set's faces that touch the sphere (world), normals filled, at most capacity; the owner's
  // own model is left out. Returns how many.
  int (*gatherFaces)(const CVector& centre, float radius, COrvexActor* owner, SSoftBsimFace* out, int capacity);
  // A sphere of the radius moving from start by motion against the faces: true on a hit, with the
  // nearest fraction and the face's normal; false at once when the sweep cannot touch the box.
  bool (*sweepSphere)(const CVector& start, float radius, const CVector& motion, const SSoftBsimFace* faces, int count,
                      const CBoundingBox3D& box, float* fraction, CVector* normal);
};
extern SSoftBsimSetLinks gSoftBsimSetLinks;
