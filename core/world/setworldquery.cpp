/*
 * Answers the game's questions about the world: sweeps, actor visits, damage, sight and travel
 * distance. CCollisionWorldQuery turns each probe into a CCollisionInfo and leaves the actual
 * search to virtual calls, which CSetWorldQuery forwards to gOrvexSet and gPortalSet. Callers
 * reach the query in use through worldQuery, and setWorldQuery can swap it.
 */
#include "core/world/setworldquery.h"

#include <algorithm>

#include "core/physics/collisioninfo.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"

// The build stops if the two unreached values ever differ.
static_assert(kWorldUnreached == kUnreachedDistance);

// Moving shapes are given a displacement, not an end point: from (1, 0, 0) to (4, 0, 0) passes (3,
// 0, 0).
void buildProbeQuery(const SProbe& p, CCollisionInfo* q) {
  switch (p.shape) {
    case SProbe::kRay: q->setSegment(p.from, p.to); break;
    case SProbe::kSphere: q->setSphere(p.from, p.radius); break;
    case SProbe::kMovingSphere: q->setMovingSphere(p.from, p.radius, p.to.subtract(p.from)); break;
    case SProbe::kMovingCapsule: q->setMovingCapsule(p.from, p.axisEnd, p.radius, p.to.subtract(p.from)); break;
  }
  q->queryClass = p.queryClass;
  q->stopAtFirstHit = p.anyHit ? 1 : 0;
  if (p.ignored) q->ignoreActor(p.ignored);
  if (p.ignoredClasses) q->ignoreClass(p.ignoredClasses);
  for (int i = 0; i < p.extraIgnoredCount; i++) q->ignoreActor(p.extraIgnored[i]);
  if (p.worldOnly) q->ignoreAllActors();
  if (p.actorsOnly) q->actorsOnly = 1;
}

// Damage has its own query class, which replaces the probe's unless the probe asks to keep its own
// through ownClass.
void buildDamageQuery(const SProbe& area, CCollisionInfo* q) {
  buildProbeQuery(area, q);
  if (!area.ownClass) q->queryClass = kDamageQueryClass;
}

namespace setworldquery {

// The visit of a ray walk: every actor hit is visited, and nothing is damaged.
struct SRayVisit {
  CActorVisit* visit;
  int count;
};

bool visitActorHit(CCollisionInfo* hit, SDamage*, void* user) {
  auto* v = static_cast<SRayVisit*>(user);
  // Hits on the level itself carry no actor and are neither visited nor counted.
  if (hit->actor) {
    (*v->visit)(hit->actor, hit->hitPoint);
    v->count++;
  }
  return false;
}

// The damage sweep's filter: breakable set pieces always take their copy.
bool acceptActorHit(CCollisionInfo* hit, SDamage*, void* user) {
  // The null test comes first, so the caller's filter is never handed a null actor.
  return !hit->actor || (*static_cast<CActorFilter*>(user))(hit->actor);
}

// Clamping the centre to the box gives the box's nearest point. A centre 2 units outside one face
// with r = 2 compares 4 <= 4 and touches; a centre inside has distance 0.
bool sphereTouchesBox(const CVector& c, float r, const CBoundingBox3D& box) {
  const float dx = c.x - std::clamp(c.x, box.min.x, box.max.x);
  const float dy = c.y - std::clamp(c.y, box.min.y, box.max.y);
  const float dz = c.z - std::clamp(c.z, box.min.z, box.max.z);
  return dx * dx + dy * dy + dz * dz <= r * r;
}

}  // namespace setworldquery

using namespace setworldquery;

// On a miss the result is false and hit is left as the caller had it.
bool CCollisionWorldQuery::sweep(const SProbe& probe, SProbeHit* hit) {
  CCollisionInfo q;
  buildProbeQuery(probe, &q);
  if (!collide(&q)) return false;
  hit->fraction = std::min(q.hitFraction, 1.0f);
  hit->point = q.hitPoint;
  hit->normal = q.hitNormal;
  hit->actor = q.actor;
  hit->room = q.roomIndex;
  hit->groundType = q.groundType;
  // The part number comes from a different field for an actor than for the level, so it means
  // something only together with hit->actor.
  hit->part = q.actor ? q.subIndex[0] : q.partIndex;
  hit->partFlags = q.partFlags;
  hit->breaker = q.breakerIndex;
  hit->face = q.hitFaceIndex;
  for (int i = 0; i < 3; i++) hit->triangle[i] = q.hitTriangle[i];
  return true;
}

// Limits the probe to actors whatever its own flags say, and passes a blank damage record because
// the walk it shares with damageActors takes one.
int CCollisionWorldQuery::forEachActorOnRay(const SProbe& ray, CActorVisit visit) {
  CCollisionInfo q;
  buildProbeQuery(ray, &q);
  q.actorsOnly = 1;
  SDamage none;
  none.init();
  SRayVisit v{&visit, 0};
  visitHits(&q, &none, visitActorHit, &v);
  return v.count;
}

int CCollisionWorldQuery::forEachActorInBox(const CBoundingBox3D& box, CActorVisit visit) {
  const CVector centre = box.min.add(box.max).scaled(0.5f);
  // Half the diagonal makes a sphere through the box's corners: a 6 by 2 by 3 box has a diagonal
  // of 7 and a reach of 3.5. That sphere bulges past the faces, so each actor found is tested
  // again against the box.
  const float reach = 0.5f * box.max.subtract(box.min).length();
  const int n = findActorsInSphere(centre, reach, near_, kMaxSetActors, nullptr);
  int count = 0;
  for (int i = 0; i < n; i++) {
    COrvexActor* a = near_[i];
    if (!sphereTouchesBox(a->boundsCentre, a->radius, box)) continue;
    visit(a, a->boundsCentre);
    count++;
  }
  return count;
}

int CCollisionWorldQuery::damageActors(const SProbe& area, const SDamage& damage, CActorFilter accept) {
  CCollisionInfo q;
  buildDamageQuery(area, &q);
  return visitHits(&q, &damage, acceptActorHit, &accept);
}

bool CCollisionWorldQuery::lineOfSight(const CVector& from, const CVector& to, COrvexActor* looker, COrvexActor* target) {
  // A sight query: rooms that cannot see each other answer at once, and actors answer for
  // whether they block sight.
  CCollisionInfo q;
  q.setSegment(from, to);
  q.queryClass = 1;
  q.stopAtFirstHit = 1;
  // Both ends of the line usually lie inside these two actors, whose own bodies would otherwise
  // block it; either may be null.
  if (looker) q.ignoreActor(looker);
  if (target) q.ignoreActor(target);
  return !collide(&q);
}

namespace setworldquery {

class CSetWorldQuery final : public CCollisionWorldQuery {
 public:
  int findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                         const char* classExpression) override {
    return gOrvexSet.findActorsInSphere(centre, radius, out, capacity, classExpression);
  }

  int roomAt(const CVector& point) override { return gPortalSet.findRoomAtPoint(point); }

  // Measures along room origins, not from the points themselves, so two points in one room are 0
  // apart. A room is queued again when a shorter way turns up: reached directly at 10, then
  // through another room at 3 + 4, it ends at 7. A goal with no chain of neighbours stays at
  // kWorldUnreached.
  float travelDistance(const CVector& from, const CVector& to) override {
    const CPortalSet& set = gPortalSet;
    const int start = set.findRoomAtPoint(from), goal = set.findRoomAtPoint(to);
    if (start < 0 || goal < 0 || start >= set.roomCount || goal >= set.roomCount) return kWorldUnreached;
    // The rooms' own distances belong to the heroes' pass: this walk keeps its own, by the same
    // rule (origin to origin through the neighbour lists).
    std::fill(distance, distance + set.roomCount, kWorldUnreached);
    distance[start] = 0;
    int head = 0, count = 1;
    ring[0] = start;
    while (count > 0) {
      const int ai = ring[head];
      const CRoom* a = set.rooms[ai];
      head = (head + 1) % kMaxRooms;
      count--;
      for (int i = 0; i < a->neighbourRoomCount; i++) {
        const int bi = a->neighbourRooms[i];
        if (bi < 0 || bi >= set.roomCount) continue;
        const float d = set.rooms[bi]->origin.subtract(a->origin).length() + distance[ai];
        // Equal distances are refused too, so a room is queued again only for a strict gain and
        // loops between neighbours die out.
        if (distance[bi] <= d) continue;
        distance[bi] = d;
        if (count >= kMaxRooms) break;
        // The slot after the last waiting room, wrapped round: in a ring of 8, head 6 and count 3
        // give slot 1.
        ring[(head + count) % kMaxRooms] = bi;
        count++;
      }
    }
    return distance[goal];
  }

 protected:
  bool collide(CCollisionInfo* query) override { return gOrvexSet.collide(query); }
  int visitHits(CCollisionInfo* query, const SDamage* damage, CPortalSet::ActorHitCallback callback,
                void* user) override {
    return gOrvexSet.forEachActorHit(query, damage, callback, user);
  }

 private:
  // Scratch of the travel walk; game thread only.
  float distance[kMaxRooms] = {};
  int ring[kMaxRooms] = {};
};

// The set's answers and the query in use (a test may put its own in place).
struct SWorldQueries {
  CSetWorldQuery set;
  CWorldQuery* current = &set;
};
// Initialised at compile time, so worldQuery already works while other files' static objects are
// being constructed.
constinit SWorldQueries gWorldQueries;

}  // namespace setworldquery

CWorldQuery* worldQuery() { return setworldquery::gWorldQueries.current; }

// Null goes back to the set's own query. Only the pointer is kept, so a replacement must outlive
// its use here.
void setWorldQuery(CWorldQuery* query) {
  setworldquery::gWorldQueries.current = query ? query : &setworldquery::gWorldQueries.set;
}
