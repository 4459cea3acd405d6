/*
 * Keeps actors linked into the portal set's BSP tree and answers spatial questions by walking it:
 * who is near a point, who hears a noise, what a query hits and what is to be drawn. An actor
 * hangs at the deepest node whose space holds it whole, so those cut by a plane stay at inner
 * nodes, and the walks look at a node's own actors before going down. Each node holds its actors
 * twice, in a linked list and in an array of entries for sphere and hit tests, and linkActor
 * updates both. It has to run again after an actor moves.
 */
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/state/characterbase.h"
#include "core/state/worldquery.h"
#include "core/physics/collisioninfo.h"
#include "core/world/nodeactors.h"
#include "core/world/nodeclass.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"

namespace {

// The classes the drawing order puts first.
const uint32_t kWaterHash = hashActorTypeName("CWaterActor");
const uint32_t kGlassHash = hashActorTypeName("CGlass");

// Signed distance, positive in front. Callers compare it with radii, so the node's normal must
// have unit length.
float planeDistance(const SBspNode& n, const CVector& p) {
  return n.normal.x * p.x + n.normal.y * p.y + n.normal.z * p.z - n.distance;
}

// -1 behind the node's plane, +1 in front, 0 straddling it.
int classifyActor(const SBspNode& n, const COrvexActor* a) {
  // The bounding sphere settles clear cases. Otherwise the eight box corners decide: with radius 2
  // and a centre 0.5 in front, a single corner behind the plane makes it straddle, while none
  // leaves the actor in front.
  float s = planeDistance(n, a->boundsCentre);
  if (s <= -a->radius) return -1;
  if (s >= a->radius) return 1;
  CBoundingBox3D box = a->getLocalBox();
  for (int c = 0; c < 8; c++) {
    CVector corner, world;
    getBoxCorner(&box, &corner, c);
    a->matrix.transform(world, corner);
    world.addInPlace(a->position);
    float d = planeDistance(n, world);
    if (s <= 0 && d > 0) return 0;
    if (s > 0 && d < 0) return 0;
  }
  return s <= 0 ? -1 : 1;
}

// Lists a room once and drops any beyond the eighth; isActorVisible treats a full list as possibly
// incomplete.
void addRoom(COrvexActor* a, int room) {
  for (int i = 0; i < a->roomCount; i++)
    if (a->rooms[i] == room) return;
  if (a->roomCount < 8) a->rooms[a->roomCount++] = room;
}

}  // namespace

void CPortalSet::linkActor(COrvexActor* a) {
  if (!a) return;
  // An actor in setup state 1, or a set without a tree, leaves the actor linked nowhere.
  if (a->setupState == 1 || bspRoot < 0) {
    a->unlinkFromSet();
    return;
  }
  int stop = bspRoot;
  // Goes down while the actor fits wholly on one side. Straddling yields -2 and a missing child is
  // negative too; both end the descent at the current node, so stop remains a valid index.
  while (bspNodes[stop].room < 0) {
    int side = classifyActor(bspNodes[stop], a);
    int next = side < 0 ? bspNodes[stop].back : side > 0 ? bspNodes[stop].front : -2;
    if (next == -2 || next < 0) break;
    stop = next;
  }
  if (stop != a->bspNode) {
    a->unlinkFromSet();
    SBspNode& node = bspNodes[stop];
    a->nextInNode = node.actors;
    // prevLink holds the address of whichever pointer leads to the actor, so it can be taken out
    // without searching the list. The former head is now reached through this actor's nextInNode,
    // and its prevLink must follow.
    if (node.actors) node.actors->prevLink = &a->nextInNode;
    node.actors = a;
    a->prevLink = &node.actors;
    a->bspNode = stop;
    node.spheres.push_back(nodeEntryOf(a));
  } else {
    // The node is unchanged, so the links stay, but the actor may have moved within it and its
    // array entry has to be renewed.
    std::vector<SNodeActor>& listed = bspNodes[stop].spheres;
    for (size_t i = listed.size(); i-- > 0;) {
      if (listed[i].actor != a) continue;
      listed[i] = nodeEntryOf(a);
      break;
    }
  }
  // The room of the centre.
  int i = stop;
  // The centre alone picks one side at each plane, so even a straddling actor gets a single room
  // here, or -1 if the path ends without one.
  while (i >= 0 && bspNodes[i].room < 0)
    i = planeDistance(bspNodes[i], a->boundsCentre) >= 0 ? bspNodes[i].front : bspNodes[i].back;
  a->room = i >= 0 ? bspNodes[i].room : -1;
  // The rooms the box reaches.
  a->roomCount = 0;
  if (bspNodes[stop].room >= 0) {
    addRoom(a, bspNodes[stop].room);
    return;
  }
  auto gather = [&](auto& self, int index) -> void {
    while (index >= 0 && index < bspNodeCount) {
      const SBspNode& n = bspNodes[index];
      if (n.room >= 0) {
        addRoom(a, n.room);
        return;
      }
      int side = classifyActor(n, a);
      // A straddling actor is followed down both sides: the back by recursion, the front by this
      // loop, since side 0 also selects n.front below.
      if (side == 0) self(self, n.back);
      index = side < 0 ? n.back : n.front;
    }
  };
  gather(gather, stop);
}

// Returns the number of actors written to out, at most capacity; matches beyond that are dropped.
// A null class expression applies no class test.
int CPortalSet::findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                                   const char* classExpression) {
  int count = 0;
  const SClassFilter filter = resolveClassExpr(classExpression);
  CNodeClassTest ofClass(filter);
  auto search = [&](auto& self, int index) -> void {
    if (index < 0 || index >= bspNodeCount || count >= capacity) return;
    const SBspNode& n = bspNodes[index];
    count = pickListedActors(n.spheres, centre, radius, classExpression ? &ofClass : nullptr, out, count, capacity);
    if (n.room >= 0 || count >= capacity) return;
    float s = planeDistance(n, centre);
    // Both sides are searched when the sphere touches the plane: radius 5 at distance 3 goes both
    // ways, at distance 8 only to the front.
    if (s <= radius) self(self, n.back);
    if (s >= -radius) self(self, n.front);
  };
  if (bspRoot >= 0) search(search, bspRoot);
  return count;
}

void CPortalSet::makeNoise(const CVector& point, float radius) {
  float reach = radius + 50.0f;
  auto walk = [&](auto& self, int index) -> void {
    if (index < 0 || index >= bspNodeCount) return;
    const SBspNode& n = bspNodes[index];
    for (COrvexActor* a = n.actors; a;) {
      COrvexActor* next = a->nextInNode;  // a listener may move and relink itself
      if (squareRoot(a->boundsCentre.distanceSquared(point)) < reach - a->radius) a->hearNoise(point, radius);
      a = next;
    }
    if (n.room >= 0) return;
    // Skipping a side loses no listener: actors linked there have their centres beyond the plane,
    // so at least reach away from the point, and the test above would reject them.
    float s = planeDistance(n, point);
    if (s > -reach) self(self, n.front);
    if (s < reach) self(self, n.back);
  };
  if (bspRoot >= 0) walk(walk, bspRoot);
}

// Returns how many actors and breakers took the hit. Actors and breakers are tested with copies,
// while room geometry is tested with the caller's own query, which therefore carries that result
// back. Copies live on a stack and must be popped in reverse order.
int CPortalSet::forEachActorHit(CCollisionInfo* query, const SDamage* damage, ActorHitCallback callback, void* user) {
  if (bspRoot < 0) return 0;
  CCollisionInfo* q = query->pushCopy();
  int delivered = 0;
  auto walk = [&](auto& self, int index) -> void {
    if (index < 0 || index >= bspNodeCount) return;
    const SBspNode& n = bspNodes[index];
    delivered += visitListedActors(q, n.spheres, damage, callback, user);
    if (n.room < 0) {
      auto sideOf = [&](const CVector& p) { return planeDistance(n, p) > 0; };
      bool front = false, back = false;
      switch (q->kind) {
        case CCollisionInfo::kSegment:
          // The two end points are enough, because a straight segment with both ends on one side
          // cannot cross the plane. A point exactly on the plane counts as behind.
          for (const CVector& p : {q->segmentStart, q->segmentStart.add(q->segmentDelta)}) (sideOf(p) ? front : back) = true;
          break;
        case CCollisionInfo::kSphere: {
          float s = planeDistance(n, q->centre);
          front = s >= -q->radius;
          back = s <= q->radius;
          break;
        }
        case CCollisionInfo::kSweptPolyhedron:
        case CCollisionInfo::kPolyhedron:
          // The same holds for a polyhedron's corners: if all lie on one side, so does the whole
          // shape.
          for (int i = 0; i < q->vertexCount; i++) (sideOf(q->vertices[i]) ? front : back) = true;
          break;
        case CCollisionInfo::kMovingSphere:
        case CCollisionInfo::kParabola:
        case CCollisionInfo::kMovingCapsule: {
          // Moving queries reach actors linked below the root as the collision walk does.
          SMovingQuerySides sides = movingQuerySides(n, q);
          front = sides.frontFirst || sides.both;
          back = !sides.frontFirst || sides.both;
          break;
        }
        default:
          break;
      }
      if (front) self(self, n.front);
      if (back) self(self, n.back);
      return;
    }
    if (q->actorsOnly) return;
    int room = n.room;
    if (room >= roomCount) return;
    // A room's breakers must lie next to each other in the array, as the loop stops at the first
    // one that belongs to another room.
    for (int b = rooms[room]->firstBreaker; b >= 0 && b < breakerCount && breakers[b].room == room; b++) {
      if (q->isOutsideBox(breakers[b].box)) continue;
      // Each breaker is tested with a fresh copy, so a hit on one does not alter the query used
      // for the next.
      CCollisionInfo* hit = q->pushCopy();
      SDamage copy;
      if (breakers[b].collide(hit) && offerHitDamage(hit, damage, hit->hitPoint, callback, user, &copy)) {
        // The breaker receives the copy filled in for this hit; the caller's damage record is
        // const and stays as it was.
        breakers[b].addDamage(&copy);
        delivered++;
      }
      CCollisionInfo::popCopy(hit);
    }
    if (!query->actorsOnly && testRoom(room, query)) query->roomIndex = room;
  };
  walk(walk, bspRoot);
  CCollisionInfo::popCopy(q);
  return delivered;
}

int CPortalSet::damageActors(CCollisionInfo* query, SDamage* damage) {
  // The range test relies on the order of the enum's values from kSegment to kPolyhedron.
  if (query->kind < CCollisionInfo::kSegment || query->kind > CCollisionInfo::kPolyhedron)
    FATAL("CPortalSet::damageActors - bogus primitive type");
  CVector centre;
  float radius;
  if (query->kind == CCollisionInfo::kSegment) {
    // The smallest sphere around the segment: from (0,0,0) to (10,0,0) it has centre (5,0,0) and
    // radius 5. It only preselects actors; hitTest decides.
    centre = query->segmentStart.add(query->segmentEnd).scaled(0.5f);
    radius = 0.5f * squareRoot(query->segmentStart.distanceSquared(query->segmentEnd));
    damage->hitPosition = query->segmentStart;
  } else if (query->kind == CCollisionInfo::kSphere) {
    centre = query->centre;
    radius = query->radius;
    damage->hitPosition = centre;
  } else {
    // The other shapes rely on the query's bounds, which the caller must have computed beforehand.
    centre = query->bounds.min.add(query->bounds.max).scaled(0.5f);
    radius = 0.5f * squareRoot(query->bounds.min.distanceSquared(query->bounds.max));
    damage->hitPosition = centre;
  }
  constexpr int kMaxGathered = 512;
  COrvexActor* gathered[kMaxGathered];
  // Gathering first means that the loop below does not depend on node links while onDamage runs.
  // Actors beyond the 512th are not considered.
  int count = findActorsInSphere(centre, radius, gathered, kMaxGathered, nullptr);
  // This changes the caller's query and is not restored on return.
  query->queryClass = kDamageQueryClass;
  int damaged = 0;
  const SClassFilter ignoredClasses = query->ignoredClassFilter();
  // One query for them all: each hit lowers its fraction for the actors tested after it.
  for (int i = 0; i < count; i++) {
    COrvexActor* a = gathered[i];
    if (query->isIgnored(a, ignoredClasses) || !a->hitTest(query)) continue;
    // Each receiver gets its own copy, so the local hit point and part index set for one do not
    // reach the next.
    SDamage copy = *damage;
    copy.dealtAmount = 0;  // what this receiver deals, apart from what the caller has gathered
    copy.hitPointLocal = toActorFrame(a, query->kind == CCollisionInfo::kSphere ? query->centre : query->hitPoint);
    const int part = query->subIndex[0];
    if (query->kind == CCollisionInfo::kPolyhedron && part >= 0) {
      if (auto* character = static_cast<CCharacterBase*>(castActor(a, gCharacterType.hash))) {
        // A part overlapped by a polyhedron is hit at its bone, not at the overlap's corner.
        const int bone = character->getPartBone(part);
        if (bone >= 0) character->model.getBonePosition(&copy.hitPointLocal, bone);
        copy.auxIndex = part;
      }
    }
    a->onDamage(&copy);
    // Only what the receiver dealt counts: one that ignored, absorbed or could not take the hit
    // (asleep, dead) dealt nothing.
    if (copy.dealtAmount > 0) {
      damage->dealtAmount += copy.dealtAmount;
      damaged++;
    }
  }
  return damaged;
}

bool CPortalSet::isActorVisible(const COrvexActor* a) const {
  if (!a) return false;
  const CVector& centre = a->boundsCentre;
  // The far plane limits visibility only while fog is on to hide what lies beyond it.
  bool inView = CMini3D::isFogEnabled() ? CMini3D::isSphereVisible(&centre, a->radius)
                                        : CMini3D::isSphereVisibleIgnoringFar(&centre, a->radius);
  if (!inView) return false;
  // Actors that would appear smaller than 5 on screen are skipped unless marked alwaysDraw.
  if (!a->alwaysDraw && CMini3D::projectedSize(a->radius, &centre) < 5.0f) return false;
  // An actor in as many rooms as it can list may reach further; it counts as seen.
  if (a->roomCount >= 8) return true;
  for (int i = 0; i < a->roomCount; i++) {
    int room = a->rooms[i];
    if (room >= 0 && room < roomCount && rooms[room]->isSphereInClipPlanes(centre, a->radius)) return true;
  }
  return false;
}

// Fills out with up to kMaxVisibleActors actors, so the caller's array must be that large. The
// entries are static and shared between calls, so two calls must not overlap.
int CPortalSet::collectVisibleActors(COrvexActor** out) {
  struct SEntry {
    COrvexActor* actor;
    float key;
  };
  static SEntry entries[kMaxVisibleActors];
  int count = 0;
  CVector eye;
  CMini3D::getCameraPosition(&eye);
  auto walk = [&](auto& self, int index) -> void {
    if (index < 0 || index >= bspNodeCount) return;
    const SBspNode& n = bspNodes[index];
    // A hidden node cuts off everything below it, so a node's flag must be set whenever a child's
    // is.
    if (!n.visible) return;
    for (COrvexActor* a = n.actors; a && count < kMaxVisibleActors; a = a->nextInNode) {
      if (!a->isVisible()) continue;
      // Water first, then glass, so that what lies behind them is drawn through them.
      float key = a->position.distanceSquared(eye);
      // Keys are squared distances, so the bias has limited reach: water at 50 gets 2500 - 10000 =
      // -7500 and precedes everything without a bias, but water at 120 gets 4400 and comes after
      // an ordinary actor at 60 with 3600.
      if (castActor(a, kWaterHash)) key -= 10000.0f;
      if (castActor(a, kGlassHash)) key -= 5000.0f;
      entries[count++] = {a, key};
    }
    if (n.room >= 0) return;
    self(self, n.back);
    self(self, n.front);
  };
  if (bspRoot >= 0) walk(walk, bspRoot);
  std::sort(entries, entries + count, [](const SEntry& x, const SEntry& y) { return x.key < y.key; });
  for (int i = 0; i < count; i++) out[i] = entries[i].actor;
  return count;
}
