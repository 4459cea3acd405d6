#include "core/world/nodeactors.h"

#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/world/nodeclass.h"

namespace {

// A box round what the query can still reach, a little larger than the query, so that the actors a
// node lists are passed over by six comparisons when they stand clear of it; the exact tests decide
// the rest. None for the kinds without one.
struct SQueryReach {
  CVector min, max;
  bool bounded;
};

constexpr float kReachPad = 0.01f;

SQueryReach queryReach(const CCollisionInfo* q) {
  SQueryReach r{CVector(0, 0, 0), CVector(0, 0, 0), true};
  auto span = [&r](const CVector& a, const CVector& b, float grow) {
    r.min = CVector(std::fmin(a.x, b.x) - grow, std::fmin(a.y, b.y) - grow, std::fmin(a.z, b.z) - grow);
    r.max = CVector(std::fmax(a.x, b.x) + grow, std::fmax(a.y, b.y) + grow, std::fmax(a.z, b.z) + grow);
  };
  switch (q->kind) {
    case CCollisionInfo::kSegment:
      span(q->segmentStart, q->segmentStart.add(q->segmentDirection.scaled(q->segmentLength * q->hitFraction)), kReachPad);
      break;
    case CCollisionInfo::kSphere:
    case CCollisionInfo::kFaceGather:
      span(q->centre, q->centre, q->radius + kReachPad);
      break;
    case CCollisionInfo::kMovingSphere: {
      // Out to the hit found so far, when there is one: nothing farther can be taken.
      const float length = q->hitFraction < 1.0f ? q->displacementLength * q->hitFraction : q->displacementLength;
      span(q->centre, q->centre.add(q->unitDisplacement.scaled(length)), q->radius + kReachPad);
      break;
    }
    case CCollisionInfo::kParabola:
    case CCollisionInfo::kSweptPolyhedron:
    case CCollisionInfo::kMovingCapsule:
    case CCollisionInfo::kPolyhedron:
      span(q->bounds.min, q->bounds.max, kReachPad);
      break;
    default:
      r.bounded = false;
      break;
  }
  return r;
}

bool isClearOf(const SQueryReach& r, const CVector& c, float radius) {
  return r.bounded && (c.x + radius < r.min.x || c.x - radius > r.max.x || c.y + radius < r.min.y ||
                       c.y - radius > r.max.y || c.z + radius < r.min.z || c.z - radius > r.max.z);
}

}  // namespace

SNodeActor nodeEntryOf(COrvexActor* a) {
  // A bare base has no class record and is asked itself by the walks.
  return {a->boundsCentre, a->radius, a, a->actorType ? a->getActorType() : nullptr};
}

CVector toActorFrame(const COrvexActor* a, const CVector& p) {
  CVector local;
  a->matrix.transformTransposed(local, p.subtract(a->position));
  return local;
}

bool collideListedActors(CCollisionInfo* q, const std::vector<SNodeActor>& listed) {
  if (q->ignoreCount < 0 || q->queryClass == 3 || listed.empty()) return false;
  // Newest first, passed over by their spheres and classes as the node keeps them when they stand
  // clear of the query or are of a class it ignores. A hit test may relink the actor it asks (its
  // bounds brought up to date): the actors not yet asked keep their places below it.
  bool result = false;
  SQueryReach reach = queryReach(q);
  const SClassFilter ignoredClasses = q->ignoredClassFilter();
  CNodeClassTest ignored(ignoredClasses);
  for (size_t i = listed.size(); i-- > 0;) {
    if (i >= listed.size()) continue;
    const SNodeActor& entry = listed[i];
    if (isClearOf(reach, entry.centre, entry.radius) || ignored.matches(entry)) continue;
    COrvexActor* a = entry.actor;
    if (a->noCollision || q->isOutsideSphere(a->boundsCentre, a->radius) || q->isIgnoredActor(a)) continue;
    if (a->hitTest(q)) {
      q->actor = a;
      result = true;
      if (q->stopAtFirstHit) return true;
      reach = queryReach(q);  // drawn in to the nearer hit
    }
  }
  return result;
}

bool offerHitDamage(CCollisionInfo* hit, const SDamage* damage, const CVector& local, CPortalSet::ActorHitCallback callback,
                    void* user, SDamage* copy) {
  *copy = *damage;
  copy->hitPointLocal = local;
  copy->auxIndex = hit->subIndex[0];
  copy->groundType = hit->groundType;
  return !callback || callback(hit, copy, user);
}

int visitListedActors(const CCollisionInfo* q, const std::vector<SNodeActor>& listed, const SDamage* damage,
                      CPortalSet::ActorHitCallback callback, void* user) {
  if (q->ignoreCount < 0) return 0;
  int delivered = 0;
  const SClassFilter ignoredClasses = q->ignoredClassFilter();
  auto test = [&](COrvexActor* a) {
    if (q->isIgnored(a, ignoredClasses)) return;
    CCollisionInfo* hit = q->pushCopy();
    if (a->hitTest(hit)) {
      hit->actor = a;
      SDamage copy;
      if (offerHitDamage(hit, damage, toActorFrame(a, hit->hitPoint), callback, user, &copy)) {
        a->onDamage(&copy);
        delivered++;
      }
    }
    CCollisionInfo::popCopy(hit);
  };
  // Newest first, as the list holds them before any is asked, passed over by the spheres kept for
  // them (their bounds as linked), so those clear of the query are not reached. A hit may change
  // the list (one moved away, deleted or added): each is asked only while the list still holds it,
  // found by its address alone, so one deleted by an earlier hit is never read and one that moved
  // away does not end the visit.
  std::vector<COrvexActor*> pending(listed.size());
  for (size_t i = 0; i < listed.size(); i++) pending[listed.size() - 1 - i] = listed[i].actor;
  for (size_t k = 0; k < pending.size(); k++) {
    COrvexActor* a = pending[k];
    size_t i = pending.size() - 1 - k;  // its place while the list is as it was
    if (i >= listed.size() || listed[i].actor != a) {
      i = listed.size();
      for (size_t j = 0; j < listed.size(); j++)
        if (listed[j].actor == a) i = j;
      if (i == listed.size()) continue;  // no longer listed
    }
    if (!q->isOutsideSphere(listed[i].centre, listed[i].radius)) test(a);
  }
  return delivered;
}

int pickListedActors(const std::vector<SNodeActor>& listed, const CVector& centre, float radius, CNodeClassTest* ofClass,
                     COrvexActor** out, int count, int capacity) {
  for (size_t i = listed.size(); i-- > 0 && count < capacity;) {
    const SNodeActor& entry = listed[i];
    const float reach = radius + entry.radius;
    const float dx = entry.centre.x - centre.x, dy = entry.centre.y - centre.y, dz = entry.centre.z - centre.z;
    if (reach * reach < dx * dx + dy * dy + dz * dz || (ofClass && !ofClass->matches(entry))) continue;
    out[count++] = entry.actor;
  }
  return count;
}
