/*
 * Finds the next point a walker or flier should head for, and answers lookups of path nodes by
 * place or name. findPath tries its last answer, then a straight move, then the graph: it ties
 * both ends to reachable nodes and searches from the destination back to the start. The searches
 * share the open list, the node cache and the stamps in the nodes, so one must finish before
 * another begins. A stamp has meaning only against pathGeneration or pathExclusion, which saves
 * clearing the nodes before each search.
 */
#include "core/world/pathsearch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "core/physics/collisioninfo.h"
#include "core/state/orvexactor.h"
#include "core/physics/vecops.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/base/textutil.h"
#include "engine/math/random.h"

using namespace vecops;

namespace {

// A slot answers for a point within 1.5 on each axis, the same walkMask and the same direction;
// start is 1 when the move goes from the point to the node.
struct SClosestCellCacheSlot {
  CVector position;
  int32_t walkMask;
  int32_t node;  // -1: an empty slot
  uint8_t start;
};

// cost is the length of the links from the destination to this node.
struct SOpenEntry {
  int32_t node;
  float cost;
};

SClosestCellCacheSlot gCache[kPathCacheSlots];
// A binary heap with the cheapest entry at 0; the children of i sit at 2i + 1 and 2i + 2.
SOpenEntry gOpen[kPathOpenListSize];
int gOpenCount = 0;

float axisOf(const CVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool passesKind(const SPathNode& n, int kind) {
  switch (kind) {
    case 0:
      return !(n.flags & kPathNodeDisabled);
    case 1:
      return n.flags & kPathKind1;
    case 2:
      return n.flags & kPathKind2;
    case 3:
      return n.flags & kPathFlight;
    case 4:
      return n.flags & kPathSpecialLink;
    case 5:
      return n.flags & kPathKind5;
    default:
      return false;
  }
}

// The k-d search over [lo, hi] split on axis; best is a squared distance, in and out.
void closestNode(int lo, int hi, int axis, const CVector& p, float dmin, float* best, int* bestIndex, int kind,
                 int32_t mask) {
  const CPortalSet& set = gPortalSet;
  // The nodes' stored order must itself be a k-d tree: the middle of each range splits it on axis,
  // and the halves split on the next of x, y, z. Reordering the nodes would make this miss some.
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const SPathNode& n = set.pathNodes[mid];
    float delta = axisOf(p, axis) - axisOf(n.position, axis);
    // The distance along one axis never exceeds the full distance, so this cheap compare rejects a
    // node before the costlier tests.
    if (n.stamp != set.pathExclusion && delta * delta < *best && passesKind(n, kind) && isPathNodeUsable(n, mask)) {
      float d2 = lengthSquared(p - n.position);
      if (d2 < *best && d2 >= dmin) {
        *best = d2;
        *bestIndex = mid;
      }
    }
    int next = (axis + 1) % 3;
    // The point's own side goes first to shrink best. With delta 5 and best 16 the far side starts
    // at 25 and is skipped; with best 36 the loop carries on into it.
    if (delta >= 0) {
      closestNode(mid + 1, hi, next, p, dmin, best, bestIndex, kind, mask);
      if (!(delta * delta <= *best)) return;
      hi = mid - 1;
    } else {
      closestNode(lo, mid - 1, next, p, dmin, best, bestIndex, kind, mask);
      if (!(delta * delta <= *best)) return;
      lo = mid + 1;
    }
    axis = next;
  }
}

// Stamping on entry lets a node into the queue once per search, so it keeps the first parent it
// was given.
void queuePush(int node, float cost) {
  if (gOpenCount > kPathOpenListSize - 1) FATAL("queuePush - queue full?!");
  gPortalSet.pathNodes[node].stamp = gPortalSet.pathGeneration;
  int i = gOpenCount++;
  gOpen[i] = {node, cost};
  while (i > 0) {
    int parent = (i - 1) / 2;
    if (!(gOpen[i].cost <= gOpen[parent].cost)) break;
    std::swap(gOpen[i], gOpen[parent]);
    i = parent;
  }
}

// The list must not be empty. The last entry takes the root's place and sinks below any cheaper
// child.
SOpenEntry queuePop() {
  SOpenEntry top = gOpen[0];
  gOpen[0] = gOpen[--gOpenCount];
  int i = 0;
  for (;;) {
    int left = 2 * i + 1, right = left + 1;
    if (left >= gOpenCount) break;
    int child = right < gOpenCount && gOpen[right].cost < gOpen[left].cost ? right : left;
    if (!(gOpen[child].cost < gOpen[i].cost)) break;
    std::swap(gOpen[i], gOpen[child]);
    i = child;
  }
  return top;
}

bool isRoomOpen(int room) {
  const CPortalSet& set = gPortalSet;
  return room >= 0 && room < set.roomCount && set.rooms[room]->open;
}

// The node's own flags, not the walker's mask, choose between the flight and the walking test.
bool canReach(const CVector& from, const CVector& to, int32_t nodeFlags) {
  return (nodeFlags & kPathFlight) ? clearFlight(from, to) : walkTest(from, to);
}

// A node usable by the walker whose connection with the point holds, or -1.
int findWalkableNode(const SPathSearch* search, const CVector& point, bool start) {
  // A cached node is returned without testing the way to it again.
  for (const SClosestCellCacheSlot& slot : gCache)
    if (slot.node >= 0 && slot.walkMask == search->walkMask && slot.start == uint8_t(start) &&
        std::fabs(slot.position.x - point.x) < 1.5f && std::fabs(slot.position.y - point.y) < 1.5f &&
        std::fabs(slot.position.z - point.z) < 1.5f)
      return slot.node;
  CPortalSet& set = gPortalSet;
  // A fresh generation used as the exclusion mark means no node is excluded yet. Each node that
  // fails below is stamped with it, so the next attempt finds the next closest, up to four in all.
  set.pathGeneration++;
  set.pathExclusion = set.pathGeneration;
  for (int attempt = 0; attempt < 4; attempt++) {
    float best = 1e30f;
    int node = -1;
    closestNode(0, set.pathNodeCount - 1, 0, point, -1e30f, &best, &node, 0, search->walkMask);
    if (node < 0) return -1;
    SPathNode& n = set.pathNodes[node];
    // Tested in the direction of travel: from the start to its node, or from the last node to the
    // destination.
    bool holds = start ? canReach(point, n.position, n.flags) : canReach(n.position, point, n.flags);
    if (holds) {
      gCache[randomDraw() % kPathCacheSlots] = {point, search->walkMask, node, uint8_t(start)};
      return node;
    }
    n.stamp = set.pathGeneration;
  }
  return -1;
}

// Tests a box, not a sphere: offsets of 1.4 on all three axes pass a limit of 1.5 though the
// points are about 2.4 apart.
bool withinPerAxis(const CVector& a, const CVector& b, float limit, bool inclusive) {
  float dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y), dz = std::fabs(a.z - b.z);
  return inclusive ? dx <= limit && dy <= limit && dz <= limit : dx < limit && dy < limit && dz < limit;
}

bool isOutside(const CBoundingBox3D& b, const CVector& p) {
  return p.x < b.min.x || p.y < b.min.y || p.z < b.min.z || p.x > b.max.x || p.y > b.max.y || p.z > b.max.z;
}

void remember(SPathSearch* s, int result) {
  s->cachedPosition = s->position;
  s->cachedDestination = s->destination;
  s->cachedWaypoint = s->waypoint;
  s->cachedResult = result;
}

// The waypoint falls back to the destination. Remembering -1 lets findPath repeat the failure for
// nearby ends without a new search.
int fail(SPathSearch* s) {
  s->waypoint = s->destination;
  remember(s, -1);
  s->startNode = s->destinationNode = s->reachedNode = -1;
  return -1;
}

}  // namespace

// The three kind flags ask nothing of the walker; each other flag on the node must also be in
// walkMask.
bool isPathNodeUsable(const SPathNode& node, int32_t walkMask) {
  if (node.flags & kPathNodeDisabled) return false;
  int32_t needed = node.flags & ~(kPathKind1 | kPathKind2 | kPathKind5);
  return (needed & ~walkMask) == 0;
}

void clearPathNodeCache() {
  for (SClosestCellCacheSlot& slot : gCache) slot = {CVector(0, 0, 0), 0, -1, 0};
}

// Cheap tests come first: over 100 units fails and under 0.2 passes before any room or collision
// query. Then a line and a body-sized panel are tried along the way.
bool walkTest(const CVector& a, const CVector& b) {
  const CVector d = b - a;
  const float d2 = lengthSquared(d);
  if (d2 > 100.0f * 100.0f) return false;
  if (d2 < 0.04f) return true;
  CPortalSet& set = gPortalSet;
  // A point outside every room counts as lying in a room that is not open.
  int ra = set.findRoomAtPoint(a), rb = set.findRoomAtPoint(b);
  // Between two rooms that are not open the reach is 30 units, so 40 (1600 against 900) fails; one
  // open room restores the full 100.
  if (!isRoomOpen(ra) && !isRoomOpen(rb) && d2 > 30.0f * 30.0f) return false;
  if (ra != rb && !set.isRoomInNeighbourList(ra, rb)) return false;
  const CVector lift(0, 2, 0);
  {
    // The line ignores actors; the panel sweep below does not, apart from the current one.
    CCollisionInfo q;
    q.setSegment(a + lift, b + lift);
    q.ignoreAllActors();
    q.stopAtFirstHit = 1;
    if (set.collide(&q)) return false;
  }
  // A nearly vertical move gives the panel no heading, so it is judged by height alone, up to 3
  // units.
  if (std::fabs(d.x) >= 0.01f || std::fabs(d.z) >= 0.01f) {
    CMatrix turn;
    turn.fromEuler(CEulerAngles{0, std::atan2(d.x, d.z), 0});
    // A panel 3 wide and 3.5 high, turned to face the move. With the lift it covers 2 to 5.5 units
    // above the path, so lower obstacles do not stop it.
    static const CVector kBody[4] = {{-1.5f, 0, 0}, {1.5f, 0, 0}, {1.5f, 3.5f, 0}, {-1.5f, 3.5f, 0}};
    CCollisionInfo q;
    q.kind = CCollisionInfo::kSweptPolyhedron;
    q.vertexCount = 4;
    for (int i = 0; i < 4; i++) {
      turn.transform(q.vertices[i], kBody[i]);
      q.vertices[i] = q.vertices[i] + a + lift;
    }
    q.faceCount = 2;
    const int32_t faces[2][3] = {{0, 1, 3}, {3, 1, 2}};
    for (int f = 0; f < 2; f++)
      for (int k = 0; k < 3; k++) q.faces[f].vertex[k] = faces[f][k];
    q.sweep = d;
    q.computePolyhedronBounds();
    // The walker stands where the sweep starts: its own body is not in its way.
    if (gCurrentActor) q.ignoreActor(gCurrentActor);
    // Only whether anything is in the way counts, so the first hit settles it.
    q.stopAtFirstHit = 1;
    return !set.collide(&q);
  }
  return std::fabs(d.y) <= 3.0f;
}

bool clearFlight(const CVector& a, const CVector& b) {
  CCollisionInfo q;
  // Raised by its own radius, the sphere touches the path's points from above instead of sinking
  // below them.
  q.setMovingSphere(a + CVector(0, 1.5f, 0), 1.5f, b - a);
  q.ignoreAllActors();
  q.stopAtFirstHit = 1;
  return !gOrvexSet.collide(&q);
}

// Returns 1 within half a unit of the destination, 0 with a waypoint to head for, and -1 on
// failure.
int findPath(SPathSearch* s) {
  s->linkFlags = 0;
  s->waypoint = s->destination;
  if (lengthSquared(s->position - s->destination) < 0.25f) return 1;
  // The last answer holds while both ends stay within 1.5 per axis, until the walker comes that
  // near the cached waypoint; then a new search moves it on.
  if (withinPerAxis(s->position, s->cachedPosition, 1.5f, false) &&
      withinPerAxis(s->destination, s->cachedDestination, 1.5f, false) &&
      !withinPerAxis(s->position, s->cachedWaypoint, 1.5f, true)) {
    // A cached waypoint about at the old destination is dropped for the current destination, which
    // may have shifted slightly.
    if (lengthSquared(s->cachedDestination - s->cachedWaypoint) > 1.5f) s->waypoint = s->cachedWaypoint;
    return s->cachedResult;
  }
  const bool flier = s->walkMask & kPathFlight;
  if (flier ? clearFlight(s->position, s->destination) : walkTest(s->position, s->destination)) {
    s->waypoint = s->destination;
    s->startNode = s->destinationNode = -1;
    remember(s, 0);
    return 0;
  }
  CPortalSet& set = gPortalSet;
  if (set.pathNodeCount <= 0) {
    debugPrintf("WARNING: Pathfinding failed (no path graph)\n");
    return fail(s);
  }
  if (isOutside(set.pathBounds, s->position)) {
    debugPrintf("WARNING: Pathfinding start location ( %.1f %.1f %.1f) is outside of path graph\n", s->position.x,
                s->position.y, s->position.z);
    return fail(s);
  }
  if (isOutside(set.pathBounds, s->destination)) {
    debugPrintf("WARNING: Pathfinding destination ( %.1f %.1f %.1f) is outside of path graph\n", s->destination.x,
                s->destination.y, s->destination.z);
    return fail(s);
  }
  int startNode = findWalkableNode(s, s->position, true);
  if (startNode < 0) {
    debugPrintf("WARNING: Can't find the closest path point that I can walk from start (%.f %.1f %.1f) - pathfinding "
                "failed\n",
                s->position.x, s->position.y, s->position.z);
    return fail(s);
  }
  int destinationNode = findWalkableNode(s, s->destination, false);
  if (destinationNode < 0) {
    debugPrintf("WARNING: Can't find the closest path point that I can walk to dest (%.f %.1f %.1f) - pathfinding "
                "failed\n",
                s->destination.x, s->destination.y, s->destination.z);
    return fail(s);
  }
  s->startNode = startNode;
  s->destinationNode = destinationNode;
  SPathNode* nodes = set.pathNodes;
  int next = -1;
  if (startNode == destinationNode) {
    next = startNode;
  } else {
    // Backwards from the destination, so that each label's parent leads on towards it.
    set.pathGeneration++;
    // A search stops as soon as it meets the start, so entries of the last one may remain.
    gOpenCount = 0;
    queuePush(destinationNode, 0);
    while (gOpenCount > 0 && next < 0) {
      SOpenEntry e = queuePop();
      const SPathNode& n = nodes[e.node];
      for (int i = 0; i < 8 && n.neighbours[i] >= 0; i++) {
        int m = n.neighbours[i];
        // The node being expanded is the one to visit after the start. If the destination links to
        // A at length 10 and A links to the start, A is popped at cost 10 and becomes next.
        if (m == startNode) {
          next = e.node;
          s->nextNodeFlags = n.flags;
          break;
        }
        SPathNode& neighbour = nodes[m];
        if (neighbour.stamp != set.pathGeneration && isPathNodeUsable(neighbour, s->walkMask)) {
          neighbour.parent = e.node;
          queuePush(m, e.cost + n.linkLengths[i]);
        }
      }
    }
    if (next < 0) {
      s->nextNode = -1;
      return fail(s);
    }
  }
  // When both nodes carry the link flag, the caller gets the far end in linkTarget, while the
  // waypoint stays at the near end.
  if ((nodes[startNode].flags & kPathSpecialLink) && (nodes[next].flags & kPathSpecialLink) ) {
    s->linkFlags = nodes[next].flags;
    s->linkTarget = nodes[next].position;
    next = startNode;
  }
  const int previousNext = s->nextNode;
  s->nextNode = next;
  int sNode = startNode, tNode = next;
  const float toT = lengthSquared(s->position - nodes[tNode].position);
  // A walker within 1.5 of the next node, and nearer to it than to the start node, counts as
  // having reached it and heads for its parent.
  if (toT < lengthSquared(s->position - nodes[sNode].position) && toT < 2.25f) {
    sNode = tNode;
    int parent = nodes[tNode].parent;
    // The destination's parent is not set by this search and may be left from an earlier one, so
    // it is not followed.
    if (parent >= 0 && parent < set.pathNodeCount && tNode != destinationNode) tNode = parent;
  }
  if (lengthSquared(s->position - nodes[sNode].position) < 2.25f) {
    // Away from sNode, the walker heads straight for tNode if it can reach it, else for sNode
    // first. The test is skipped while it is still on the same leg from a start node it had
    // reached.
    s->reachedNode = sNode;
  } else if (!(sNode == s->reachedNode && sNode == startNode && tNode == previousNext)) {
    if (!canReach(s->position, nodes[tNode].position, nodes[tNode].flags)) tNode = sNode;
  }
  s->waypoint = nodes[tNode].position;
  remember(s, 0);
  return 0;
}

SPathNode* CPortalSet::findClosestPathPoint(const CVector& point, int kind, int32_t walkMask, int, int,
                                            float minDistance, float maxDistance) {
  // Without this, nodes that failed in an earlier findWalkableNode could be passed over. The
  // pointer returned goes stale when the graph is freed.
  pathExclusion = -1;
  float best = maxDistance * maxDistance;
  int index = -1;
  closestNode(0, pathNodeCount - 1, 0, point, minDistance * minDistance, &best, &index, kind, walkMask);
  return index >= 0 ? &pathNodes[index] : nullptr;
}

namespace {

int compareNames(const char* a, const char* b) {
  for (;; a++, b++) {
    int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb || !ca) return ca - cb;
  }
}

}  // namespace

// A node needs one bit of flagMask, so a mask of 0 collects nothing. Capacity cuts in node order,
// before the sort.
int CPortalSet::collectPatrolPoints(CVector* out, const char* pattern, int capacity, int32_t flagMask) {
  std::vector<int> kept;
  for (int i = 0; i < pathNodeCount; i++) {
    const SPathNode& n = pathNodes[i];
    if (!wildcardMatch(pattern, n.name, false) || !(n.flags & flagMask)) continue;
    if (int(kept.size()) < capacity)
      kept.push_back(i);
    else
      debugPrintf("Ignoring patrol point '%s' - too many!\n", n.name);
  }
  // Names compare character by character, so p10 comes before p2.
  std::sort(kept.begin(), kept.end(),
            [this](int a, int b) { return compareNames(pathNodes[a].name, pathNodes[b].name) < 0; });
  for (size_t i = 0; i < kept.size(); i++) out[i] = pathNodes[kept[i]].position;
  return int(kept.size());
}

int CPortalSet::findPathPointByName(const char* name) const {
  for (int i = 0; i < pathNodeCount; i++)
    if (compareNames(pathNodes[i].name, name) == 0) return i;
  return -1;
}

void CPortalSet::enablePathPoint(int index, bool enable) {
  if (index < 0 || index >= pathNodeCount) return;
  int32_t before = pathNodes[index].flags;
  if (enable)
    pathNodes[index].flags &= ~kPathNodeDisabled;
  else
    pathNodes[index].flags |= kPathNodeDisabled;
  // A cached node may now be disabled, or a closer one usable, so a real change empties the cache.
  if (pathNodes[index].flags != before) clearPathNodeCache();
}

SPathNode* COrvexSet::findClosestPathPoint(const CVector& point, int kind, int walkMask, int unusedA, int unusedB,
                                           float minDistance, float maxDistance) {
  return gPortalSet.findClosestPathPoint(point, kind, walkMask, unusedA, unusedB, minDistance, maxDistance);
}

int COrvexSet::collectPatrolPoints(CVector* out, const char* pattern, int capacity, int32_t flagMask) {
  return gPortalSet.collectPatrolPoints(out, pattern, capacity, flagMask);
}
