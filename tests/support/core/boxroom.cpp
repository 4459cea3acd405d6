/*
 * Answers the game's world queries from a list of actors and a few planes and boxes. A collision
 * query tries the geometry first: its shape becomes a probe, the probe's contact with walls, floor
 * and ledge is worked out, and the contact is written into the query only if it beats the fraction
 * already there. The listed actors are then tested on the same query. A visit goes the other way
 * round, actors before geometry. Actor entries are rebuilt from the bare pointers for every query,
 * so a listed actor has to stay alive until it is unlisted.
 */
#include "boxroom.h"

#include <algorithm>
#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/world/nodeactors.h"
#include "core/world/nodeclass.h"

using namespace vecops;

namespace boxroom {

constexpr float kNone = 2;  // beyond any fraction

CVector along(const SProbe& p, float t) { return p.from + (p.to - p.from) * t; }

float probeRadius(const SProbe& p) { return p.shape == SProbe::kRay ? 0.0f : p.radius; }

// The first t in [0, 1] at which a + t d is inside the box, and the face's outward normal.
float enterBox(const CVector& a, const CVector& d, const CBoundingBox3D& box, CVector* normal) {
  // Clips the path against the box one axis at a time, keeping the latest entry and the earliest
  // exit. From (0, 1, 0) moving (10, 0, 0) against x 2..4, y 0..2, the x axis gives 0.2 to 0.4, so
  // the result is 0.2 with normal (-1, 0, 0).
  const float p[3] = {a.x, a.y, a.z}, v[3] = {d.x, d.y, d.z};
  const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
  float enter = 0, leave = 1;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; i++) {
    // No movement on this axis would mean dividing by zero; the start is either between the two
    // faces for the whole path or never.
    if (v[i] == 0) {
      if (p[i] < lo[i] || p[i] > hi[i]) return kNone;
      continue;
    }
    float t0 = (lo[i] - p[i]) / v[i], t1 = (hi[i] - p[i]) / v[i];
    const float s = v[i] > 0 ? -1.0f : 1.0f;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t1);
    // Also rejects a box behind the start, whose exit is negative, and one past the end, whose
    // entry is above 1.
    if (enter > leave) return kNone;
  }
  *normal = CVector(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0);
  if (axis < 0) *normal = CVector(0, 1, 0);  // starts inside: pushed up out of it
  return enter;
}

// Growing the block by the probe's radius lets a moving sphere be swept as its centre point. With
// radius 0.5 the default ledge becomes x 1.5..4.5 with its top at 2.5; the grown edges stay
// square.
CBoundingBox3D ledge(const SBoxRoomShape& s, float grow) {
  return {CVector(s.ledgeX0 - grow, -grow, -s.halfWidth - grow),
          CVector(s.ledgeX1 + grow, s.ledgeTop + grow, s.halfWidth + grow)};
}

CVector closestInBox(const CVector& p, const CBoundingBox3D& b) {
  return CVector(std::clamp(p.x, b.min.x, b.max.x), std::clamp(p.y, b.min.y, b.max.y),
                 std::clamp(p.z, b.min.z, b.max.z));
}

}  // namespace boxroom

using namespace boxroom;

CStandInSet::CStandInSet() { setWorldQuery(this); }

CStandInSet::~CStandInSet() { setWorldQuery(nullptr); }

// Dropping the actor first keeps it listed once; listing it again moves it to the end.
void CStandInSet::list(COrvexActor* actor) {
  unlist(actor);
  actors_.push_back(actor);
}

void CStandInSet::unlist(COrvexActor* actor) { std::erase(actors_, actor); }

std::vector<SNodeActor> CStandInSet::entries() const {
  std::vector<SNodeActor> listed;
  listed.reserve(actors_.size());
  for (COrvexActor* actor : actors_) listed.push_back(nodeEntryOf(actor));
  return listed;
}

int CStandInSet::findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                                    const char* classExpression) {
  const SClassFilter filter = resolveClassExpr(classExpression);
  CNodeClassTest ofClass(filter);
  // A null class expression hands on no class test, so actors are not filtered by class.
  return pickListedActors(entries(), centre, radius, classExpression ? &ofClass : nullptr, out, 0, capacity);
}

bool CStandInSet::collide(CCollisionInfo* query) {
  const bool geometry = !query->actorsOnly && collideGeometry(query);
  if (geometry && query->stopAtFirstHit) return true;
  // The actors stand first in the condition so that they are tested even when the geometry was
  // hit; swapped, a geometry contact would hide a nearer actor.
  return collideListedActors(query, entries()) || geometry;
}

int CStandInSet::visitHits(CCollisionInfo* query, const SDamage* damage, CPortalSet::ActorHitCallback callback,
                           void* user) {
  // The actors answer the query as it stood before the visit; the set tests its rooms on the
  // caller's query as the visit passes them.
  const int delivered = visitListedActors(query, entries(), damage, callback, user);
  // A geometry contact shows only in the query; the returned count covers actors alone.
  if (!query->actorsOnly) collideGeometry(query);
  return delivered;
}

// A moving sphere's displacement becomes an end point: centre (1, 2, 0) moved by (3, 0, 0) gives a
// probe ending at (4, 2, 0). On false the probe is left as it was.
bool CStandInSet::probeOfQuery(const CCollisionInfo& q, SProbe* probe) {
  switch (q.kind) {
    case CCollisionInfo::kSegment:
      *probe = SProbe::ray(q.segmentStart, q.segmentEnd);
      return true;
    case CCollisionInfo::kSphere:
      *probe = SProbe::sphere(q.centre, q.radius);
      return true;
    case CCollisionInfo::kMovingSphere:
      *probe = SProbe::movingSphere(q.centre, q.radius, q.centre + q.displacement);
      return true;
    case CCollisionInfo::kMovingCapsule:
      *probe = SProbe::movingCapsule(q.capsuleA, q.capsuleB, q.capsuleRadius, q.capsuleDisplacement);
      return true;
    default:
      return false;
  }
}

// Overwrites without comparing, so the caller must already know that this contact is nearer than
// the query's.
void CStandInSet::recordGeometryHit(CCollisionInfo* q, float fraction, const CVector& point, const CVector& normal,
                                    int32_t ground, int32_t room, int32_t breaker) {
  q->recordHit(fraction);
  q->hitPoint = point;
  q->hitNormal = normal;
  q->groundType = ground;
  q->roomIndex = room;
  q->breakerIndex = breaker;
}

// Moving the actor later by its position alone leaves the bounds centre behind, and that centre is
// what hitPlacedSphere tests.
void CBoxRoom::place(COrvexActor* actor, const CVector& centre, float radius) {
  actor->position = actor->boundsCentre = centre;
  actor->radius = radius;
  list(actor);
}

bool CBoxRoom::sweepGeometry(const SProbe& probe, SProbeHit* hit) const {
  const float r = probeRadius(probe);
  const CVector& a = probe.from;
  const float half = shape_.halfWidth, wallTop = shape_.wallHeight;
  if (probe.shape == SProbe::kSphere) {
    // At rest: whatever surface the sphere overlaps, ledge first.
    const CVector onLedge = closestInBox(a, ledge(shape_, 0));
    // The order of the table settles overlaps. A sphere of radius 1 at (1.5, 0.5, 0) touches both
    // ledge and floor of the default room and reports the ledge, at (2, 0.5, 0) with normal (-1,
    // 0, 0).
    struct SContact {
      bool touches;
      CVector point, normal;
      int32_t ground;
    } contacts[] = {
        {lengthSquared(onLedge - a) <= r * r, onLedge, unit(a - onLedge), kLedgeGround},
        {a.y - r <= 0, CVector(a.x, 0, a.z), CVector(0, 1, 0), kFloorGround},
        {a.x + r >= half, CVector(half, a.y, a.z), CVector(-1, 0, 0), kWallGround},
        {a.x - r <= -half, CVector(-half, a.y, a.z), CVector(1, 0, 0), kWallGround},
        {a.z + r >= half, CVector(a.x, a.y, half), CVector(0, 0, -1), kWallGround},
        {a.z - r <= -half, CVector(a.x, a.y, -half), CVector(0, 0, 1), kWallGround},
    };
    for (const SContact& c : contacts) {
      if (!c.touches || (c.ground == kWallGround && a.y - r > wallTop)) continue;
      *hit = SProbeHit{0, c.point, c.normal, nullptr, -1, c.ground};
      return true;
    }
    return false;
  }
  const CVector d = probe.to - a;
  float best = kNone;
  CVector normal(0, 0, 0);
  int32_t ground = 0;
  auto consider = [&](float t, const CVector& n, int32_t g) {
    // The strict comparison keeps the first surface on a tie: walls, then floor, then ledge. It
    // also drops kNone and contacts behind the start.
    if (t >= 0 && t <= 1 && t < best) {
      best = t;
      normal = n;
      ground = g;
    }
  };
  // The walls and floor, each moved in by the radius; a wall stops only what meets it below its top.
  const float inner = half - r;
  const float axisFrom[2] = {a.x, a.z}, axisMove[2] = {d.x, d.z};
  for (int i = 0; i < 2; i++) {
    if (axisMove[i] == 0) continue;
    // Only the wall ahead can be met on each axis. With half width 10 and radius 1, a move from x
    // = 0 by 20 meets the plane x = 9 at t = 0.45.
    const float plane = axisMove[i] > 0 ? inner : -inner;
    const float t = (plane - axisFrom[i]) / axisMove[i];
    const float s = axisMove[i] > 0 ? -1.0f : 1.0f;
    if (along(probe, t).y - r <= wallTop) consider(t, i == 0 ? CVector(s, 0, 0) : CVector(0, 0, s), kWallGround);
  }
  if (d.y < 0) {
    // The time at which the centre is one radius above the floor: from y = 5 falling by 10 with
    // radius 1, t = 0.4.
    const float t = (r - a.y) / d.y;
    const CVector at = along(probe, t);
    if (std::fabs(at.x) <= half && std::fabs(at.z) <= half) consider(t, CVector(0, 1, 0), kFloorGround);
  }
  CVector ledgeNormal(0, 0, 0);
  const float t = enterBox(a, d, ledge(shape_, r), &ledgeNormal);
  consider(t, ledgeNormal, kLedgeGround);
  // From here the centre at the contact is moved back along the normal by the radius, which puts
  // the reported point on the surface itself.
  if (best > 1) return false;
  *hit = SProbeHit{best, along(probe, best) - normal * r, normal, nullptr, -1, ground};
  if (ground == kWallGround) hit->breaker = wallBreaker;
  return true;
}

bool CBoxRoom::collideGeometry(CCollisionInfo* q) {
  SProbe probe;
  SProbeHit hit;
  if (!probeOfQuery(*q, &probe) || !sweepGeometry(probe, &hit)) return false;
  // A sphere at rest meets at its contact's distance over its radius, as the set's face test has it.
  float fraction = hit.fraction;
  // The sweep gives 0 for any resting contact, so depth is measured here: radius 2 with its centre
  // 1 above the floor gives 0.5.
  if (probe.shape == SProbe::kSphere)
    fraction = probe.radius > 0 ? std::sqrt(lengthSquared(hit.point - probe.from)) / probe.radius : 0;
  // An equal fraction loses, so a contact already in the query stays.
  if (fraction >= q->hitFraction) return false;
  recordGeometryHit(q, fraction, hit.point, hit.normal, hit.groundType, roomAt(hit.point), hit.breaker);
  return true;
}

bool hitPlacedSphere(COrvexActor* actor, CCollisionInfo* query) {
  if (query->kind != CCollisionInfo::kSphere) return query->testSphere(actor->boundsCentre, actor->radius);
  // Two spheres at rest: they touch or they do not.
  const float reach = query->radius + actor->radius;
  // Squares are compared to spare the root, and exact touching counts: radii 1 and 2 meet at
  // distance 3. Only the hit point is written for this kind, not the fraction.
  if (lengthSquared(query->centre - actor->boundsCentre) > reach * reach) return false;
  query->hitPoint = actor->boundsCentre;
  return true;
}

// The outer bounds belong to the room, and x = 0 belongs to room 1.
int CBoxRoom::roomAt(const CVector& p) {
  if (std::fabs(p.x) > shape_.halfWidth || std::fabs(p.z) > shape_.halfWidth || p.y < 0 || p.y > shape_.wallHeight)
    return -1;
  return p.x < 0 ? 0 : 1;
}

// Where the points lie within their rooms does not matter: in the default room, any point of room
// 0 is 10 from any point of room 1.
float CBoxRoom::travelDistance(const CVector& from, const CVector& to) {
  const int a = roomAt(from), b = roomAt(to);
  if (a < 0 || b < 0) return kWorldUnreached;
  return a == b ? 0.0f : shape_.halfWidth;  // origin to origin: half the width apart
}
