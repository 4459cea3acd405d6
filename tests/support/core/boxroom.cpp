#include "boxroom.h"

#include <algorithm>
#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/world/setworldquery.h"

using namespace vecops;

namespace boxroom {

constexpr float kNone = 2;  // beyond any fraction

CVector along(const SProbe& p, float t) { return p.from + (p.to - p.from) * t; }

float probeRadius(const SProbe& p) { return p.shape == SProbe::kRay ? 0.0f : p.radius; }

// The first t in [0, 1] at which a + t d is within r of c; 0 when it starts within.
float enterSphere(const CVector& a, const CVector& d, const CVector& c, float r) {
  const CVector m = a - c;
  const float cc = dot(m, m) - r * r;
  if (cc <= 0) return 0;
  const float aa = dot(d, d), b = dot(m, d);
  if (aa <= 0 || b >= 0) return kNone;
  const float disc = b * b - aa * cc;
  if (disc < 0) return kNone;
  const float t = (-b - std::sqrt(disc)) / aa;
  return t <= 1 ? t : kNone;
}

// The first t in [0, 1] at which a + t d is inside the box, and the face's outward normal.
float enterBox(const CVector& a, const CVector& d, const CBoundingBox3D& box, CVector* normal) {
  const float p[3] = {a.x, a.y, a.z}, v[3] = {d.x, d.y, d.z};
  const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
  float enter = 0, leave = 1;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; i++) {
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
    if (enter > leave) return kNone;
  }
  *normal = CVector(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0);
  if (axis < 0) *normal = CVector(0, 1, 0);  // starts inside: pushed up out of it
  return enter;
}

CBoundingBox3D ledge(float grow) {
  return {CVector(CBoxRoom::kLedgeX0 - grow, -grow, -CBoxRoom::kHalfWidth - grow),
          CVector(CBoxRoom::kLedgeX1 + grow, CBoxRoom::kLedgeTop + grow, CBoxRoom::kHalfWidth + grow)};
}

CVector closestInBox(const CVector& p, const CBoundingBox3D& b) {
  return CVector(std::clamp(p.x, b.min.x, b.max.x), std::clamp(p.y, b.min.y, b.max.y),
                 std::clamp(p.z, b.min.z, b.max.z));
}

}  // namespace boxroom

using namespace boxroom;

bool deliverSweepDamage(COrvexActor* actor, const SProbe& area, const SDamage& damage, const CActorFilter& accept) {
  CCollisionInfo q;
  buildDamageQuery(area, &q);
  if (q.ignoreCount < 0 || q.isIgnored(actor) || !actor->hitTest(&q)) return false;
  SDamage copy = damage;
  actor->matrix.transformTransposed(copy.hitPointLocal, q.hitPoint - actor->position);
  copy.auxIndex = q.subIndex[0];
  copy.groundType = q.groundType;
  if (!accept(actor)) return false;
  actor->onDamage(&copy);
  return true;
}

CBoxRoom::CBoxRoom() { setWorldQuery(this); }

CBoxRoom::~CBoxRoom() { setWorldQuery(nullptr); }

void CBoxRoom::place(COrvexActor* actor, const CVector& centre, float radius) {
  actor->position = actor->boundsCentre = centre;
  actor->radius = radius;
  actors_.push_back(actor);
}

bool CBoxRoom::passes(const SProbe& probe, COrvexActor* actor) const {
  if (probe.worldOnly || actor == probe.ignored) return false;
  for (int i = 0; i < probe.extraIgnoredCount; i++)
    if (actor == probe.extraIgnored[i]) return false;
  return !(probe.ignoredClasses && probe.ignoredClasses[0] && isActorOfClassExpr(actor, probe.ignoredClasses));
}

bool CBoxRoom::sweepGeometry(const SProbe& probe, SProbeHit* hit) const {
  const float r = probeRadius(probe);
  const CVector& a = probe.from;
  if (probe.shape == SProbe::kSphere) {
    // At rest: whatever surface the sphere overlaps, ledge first.
    const CVector onLedge = closestInBox(a, ledge(0));
    struct SContact {
      bool touches;
      CVector point, normal;
      int32_t ground;
    } contacts[] = {
        {lengthSquared(onLedge - a) <= r * r, onLedge, unit(a - onLedge), kLedgeGround},
        {a.y - r <= 0, CVector(a.x, 0, a.z), CVector(0, 1, 0), kFloorGround},
        {a.x + r >= kHalfWidth, CVector(kHalfWidth, a.y, a.z), CVector(-1, 0, 0), kWallGround},
        {a.x - r <= -kHalfWidth, CVector(-kHalfWidth, a.y, a.z), CVector(1, 0, 0), kWallGround},
        {a.z + r >= kHalfWidth, CVector(a.x, a.y, kHalfWidth), CVector(0, 0, -1), kWallGround},
        {a.z - r <= -kHalfWidth, CVector(a.x, a.y, -kHalfWidth), CVector(0, 0, 1), kWallGround},
    };
    for (const SContact& c : contacts) {
      if (!c.touches || (c.ground == kWallGround && a.y - r > kWallHeight)) continue;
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
    if (t >= 0 && t <= 1 && t < best) {
      best = t;
      normal = n;
      ground = g;
    }
  };
  // The walls and floor, each moved in by the radius; a wall stops only what meets it below its top.
  const float inner = kHalfWidth - r;
  const float axisFrom[2] = {a.x, a.z}, axisMove[2] = {d.x, d.z};
  for (int i = 0; i < 2; i++) {
    if (axisMove[i] == 0) continue;
    const float plane = axisMove[i] > 0 ? inner : -inner;
    const float t = (plane - axisFrom[i]) / axisMove[i];
    const float s = axisMove[i] > 0 ? -1.0f : 1.0f;
    if (along(probe, t).y - r <= kWallHeight) consider(t, i == 0 ? CVector(s, 0, 0) : CVector(0, 0, s), kWallGround);
  }
  if (d.y < 0) {
    const float t = (r - a.y) / d.y;
    const CVector at = along(probe, t);
    if (std::fabs(at.x) <= kHalfWidth && std::fabs(at.z) <= kHalfWidth) consider(t, CVector(0, 1, 0), kFloorGround);
  }
  CVector ledgeNormal(0, 0, 0);
  const float t = enterBox(a, d, ledge(r), &ledgeNormal);
  consider(t, ledgeNormal, kLedgeGround);
  if (best > 1) return false;
  *hit = SProbeHit{best, along(probe, best) - normal * r, normal, nullptr, -1, ground};
  if (ground == kWallGround) hit->breaker = wallBreaker;
  return true;
}

bool CBoxRoom::sweep(const SProbe& probe, SProbeHit* hit) {
  SProbeHit nearest;
  bool any = !probe.actorsOnly && sweepGeometry(probe, &nearest);
  const float r = probeRadius(probe);
  const CVector d = probe.shape == SProbe::kSphere ? CVector(0, 0, 0) : probe.to - probe.from;
  for (COrvexActor* actor : actors_) {
    if (!passes(probe, actor)) continue;
    const float t = enterSphere(probe.from, d, actor->boundsCentre, actor->radius + r);
    if (t > 1 || (any && t >= nearest.fraction)) continue;
    const CVector centre = probe.from + d * t;
    const CVector n = unit(centre - actor->boundsCentre);
    nearest = SProbeHit{t, centre - n * r, n, actor, -1, 0};
    any = true;
  }
  if (!any) return false;
  nearest.room = roomAt(nearest.point);
  *hit = nearest;
  return true;
}

int CBoxRoom::findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                                 const char* classExpression) {
  int count = 0;
  for (COrvexActor* actor : actors_) {
    if (count >= capacity) break;
    const float reach = radius + actor->radius;
    if (lengthSquared(actor->boundsCentre - centre) > reach * reach) continue;
    if (classExpression && !isActorOfClassExpr(actor, classExpression)) continue;
    out[count++] = actor;
  }
  return count;
}

int CBoxRoom::forEachActorOnRay(const SProbe& ray, CActorVisit visit) {
  int count = 0;
  const CVector d = ray.to - ray.from;
  for (COrvexActor* actor : actors_) {
    if (!passes(ray, actor)) continue;
    const float t = enterSphere(ray.from, d, actor->boundsCentre, actor->radius + probeRadius(ray));
    if (t > 1) continue;
    visit(actor, ray.from + d * t);
    count++;
  }
  return count;
}

int CBoxRoom::forEachActorInBox(const CBoundingBox3D& box, CActorVisit visit) {
  int count = 0;
  for (COrvexActor* actor : actors_) {
    const CVector& c = actor->boundsCentre;
    if (lengthSquared(closestInBox(c, box) - c) > actor->radius * actor->radius) continue;
    visit(actor, c);
    count++;
  }
  return count;
}

bool hitPlacedSphere(COrvexActor* actor, CCollisionInfo* query) {
  if (query->kind != CCollisionInfo::kSphere) return query->testSphere(actor->boundsCentre, actor->radius);
  // Two spheres at rest: they touch or they do not.
  const float reach = query->radius + actor->radius;
  if (lengthSquared(query->centre - actor->boundsCentre) > reach * reach) return false;
  query->hitPoint = actor->boundsCentre;
  return true;
}

int CBoxRoom::damageActors(const SProbe& area, const SDamage& damage, CActorFilter accept) {
  int delivered = 0;
  const std::vector<COrvexActor*> now = actors_;  // a victim may leave the room as it is hit
  for (COrvexActor* actor : now) delivered += deliverSweepDamage(actor, area, damage, accept) ? 1 : 0;
  return delivered;
}

int CBoxRoom::roomAt(const CVector& p) {
  if (std::fabs(p.x) > kHalfWidth || std::fabs(p.z) > kHalfWidth || p.y < 0 || p.y > kWallHeight) return -1;
  return p.x < 0 ? 0 : 1;
}

float CBoxRoom::travelDistance(const CVector& from, const CVector& to) {
  const int a = roomAt(from), b = roomAt(to);
  if (a < 0 || b < 0) return kWorldUnreached;
  return a == b ? 0.0f : kHalfWidth;  // origin (-5, 0, 0) to origin (5, 0, 0)
}

bool CBoxRoom::lineOfSight(const CVector& from, const CVector& to, COrvexActor*, COrvexActor*) {
  SProbe sight = SProbe::ray(from, to);
  sight.worldOnly = true;
  SProbeHit hit;
  return !sweepGeometry(sight, &hit);
}
