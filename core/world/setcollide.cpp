// The set's collision entry points: queries, damage by area, the ground probe and water height.
#include "core/state/orvexactor.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"
#include "core/world/setcollide.h"
#include "core/world/water.h"

using namespace vecops;

bool COrvexSet::collide(CCollisionInfo* query) { return gPortalSet.collide(query); }

namespace setcollide {

bool collideWithSet(CCollisionInfo* query) { return gOrvexSet.collide(query); }
// A query's hit on a breakable set piece hands it the damage.
void damageBreaker(int index, SDamage* damage) {
  // The index comes from a query and may name no breaker; a value out of range is ignored.
  if (index >= 0 && index < gPortalSet.breakerCount) gPortalSet.breakers[index].addDamage(damage);
}
// Only raises the flag; CPortalSet::initScene sets it back to 0.
void cameraJumped() { gPortalSet.cameraJumped = 1; }

}  // namespace setcollide

void linkSetCollision() {
  gCoreServices.collideWithSet = setcollide::collideWithSet;
  gCoreServices.cameraJumped = setcollide::cameraJumped;
  setBreakerDamageHandler(setcollide::damageBreaker);
}

int COrvexSet::damageActors(CCollisionInfo* query, SDamage* damage) { return gPortalSet.damageActors(query, damage); }

int COrvexSet::forEachActorHit(CCollisionInfo* query, const SDamage* damage, CPortalSet::ActorHitCallback callback,
                               void* user) {
  return gPortalSet.forEachActorHit(query, damage, callback, user);
}

// Probes from 2 above the position down over 100. At y = 10 the probe starts at 12: a hit at
// fraction 0.1 gives height 12 - 10 = 2, and a miss gives -88, so the height alone does not tell a
// miss from ground at that depth.
float COrvexSet::findGroundHeight(const CVector& position, float halfSize, CCollisionInfo* callerQuery) {
  CCollisionInfo fresh;
  CCollisionInfo* q = &fresh;
  // The caller's settings are taken over, and the query is copied back at the end with the hit and
  // also the probe's shape.
  if (callerQuery) *q = *callerQuery;
  const CVector top = position + CVector(0, 2, 0);
  const CVector drop(0, -100, 0);
  if (halfSize <= 0) {
    q->setSegment(top, top + drop);
  } else {
    const float s = halfSize;
    q->kind = CCollisionInfo::kSweptPolyhedron;
    q->vertexCount = 4;
    q->vertices[0] = CVector(top.x - s, top.y, top.z - s);
    q->vertices[1] = CVector(top.x + s, top.y, top.z - s);
    q->vertices[2] = CVector(top.x + s, top.y, top.z + s);
    q->vertices[3] = CVector(top.x - s, top.y, top.z + s);
    q->faceCount = 2;
    // The two triangles share the edge between corners 1 and 3 and together cover the square of
    // side 2 * halfSize.
    const int32_t faces[2][3] = {{0, 1, 3}, {1, 2, 3}};
    for (int f = 0; f < 2; f++)
      for (int k = 0; k < 3; k++) q->faces[f].vertex[k] = faces[f][k];
    q->sweep = drop;
    q->computePolyhedronBounds();
    q->queryClass = 8;
  }
  float height = top.y - 100.0f;
  if (gPortalSet.collide(q)) {
    height = top.y - 100.0f * q->hitFraction;
    // Geometry with no surface of its own is the set's default ground; a miss names none.
    if (q->groundType == 0) q->groundType = defaultGroundType;
  }
  if (callerQuery) *callerQuery = *q;
  return height;
}

float COrvexSet::getWaterHeight(const CVector& point) {
  // A water grid takes precedence; water actors are looked at only without one.
  if (gSetWater.grid) return gPortalSet.getWaterGridHeight(point);
  for (int i = 0; i < waterActorCount; i++) {
    const COrvexActor* a = waterActors[i];
    CVector local;
    // Moves the point into the actor's own frame, so that a turned water box can be tested along
    // its axes.
    a->matrix.transformTransposed(local, point - a->position);
    const CVector& lo = a->localBoxMin;
    const CVector& hi = a->localBoxMax;
    // The point may lie up to 100 below the box or 5 above it and still count as in this water.
    // The first actor that matches wins.
    if (local.x < lo.x || local.x > hi.x || local.z < lo.z || local.z > hi.z || local.y < lo.y - 100 ||
        local.y > hi.y + 5)
      continue;
    CVector surface;
    // The spot on the box's top face in line with the point is turned back to world space, so a
    // tilted surface gives its own height there.
    a->matrix.transform(surface, CVector(local.x, hi.y, local.z));
    return surface.y + a->position.y;
  }
  return -999.9f;
}

// Without water the height is -999.9, so a point is reported under water only if it lies below
// that.
bool COrvexSet::isUnderWater(const CVector& point) { return point.y < getWaterHeight(point); }
