/*
 * Reads the set's tree of splitting planes and walks it to find the room at a point and to run
 * collision queries. loadBsp() refuses malformed trees, and the walks lean on that: children
 * always come after their parents. collide() clears roomTested and starts testNode() at the root;
 * that goes down the sides a query touches and at a leaf hands the rooms to testRoom(), which
 * tries their parts and breakers. Findings are written into the query itself, where a later hit
 * overwrites an earlier one.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "core/state/orvexactor.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/world/bstread.h"
#include "core/world/nodeactors.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"

namespace {

constexpr const char* kWho = "CPortalSet::loadBsp";

// The plane's distance is not subtracted here; callers compare with n.distance themselves.
float planeSide(const SBspNode& n, const CVector& p) { return n.normal.x * p.x + n.normal.y * p.y + n.normal.z * p.z; }

// The walks recurse from the root: a node reached from two parents would be walked once for each
// way down (its actors hit, damaged and told of noises twice, and a few dozen such inner nodes take
// a query past any frame), and a tree deeper than the stack can hold ends the program. Both are
// refused as the tree is read (children always come after their parents, so one pass in index
// order settles every node's depth).
void checkTreeShape(const SBspNode* nodes, int count, int root, const char* source) {
  if (count == 0) return;
  std::vector<int32_t> parent(size_t(count), -1), depth(size_t(count), 0);
  depth[size_t(root)] = 1;
  for (int i = 0; i < count; i++) {
    const SBspNode& n = nodes[i];
    // Leaves end every way down; nodes the root does not reach are never walked.
    if (n.room >= 0 || depth[size_t(i)] == 0) continue;
    for (int child : {n.front, n.back}) {
      if (child < 0) continue;
      if (parent[size_t(child)] >= 0)
        FATAL("%s - %s: node %d: a child of both node %d and node %d", kWho, source, child, parent[size_t(child)], i);
      parent[size_t(child)] = i;
      depth[size_t(child)] = std::max(depth[size_t(child)], depth[size_t(i)] + 1);
      if (depth[size_t(child)] > kMaxBspDepth)
        FATAL("%s - %s: node %d lies %d levels deep, more than %d", kWho, source, child, depth[size_t(child)], kMaxBspDepth);
    }
  }
}

}  // namespace

// Tells which side of the plane a moving query visits first and whether it needs the other too. A
// reference point chosen by kind gives the first side; a corner of q->bounds beyond the plane adds
// the other. With distance 10 and the point at 12, a corner at 9 adds the back, one at exactly 10
// does not.
SMovingQuerySides movingQuerySides(const SBspNode& n, const CCollisionInfo* q) {
  const CVector& ref = q->kind == CCollisionInfo::kMovingSphere ? q->centre
                       : q->kind == CCollisionInfo::kParabola   ? q->pathPosition
                                                                : q->capsuleA;
  bool frontFirst = planeSide(n, ref) > n.distance;
  for (int c = 0; c < 8; c++) {
    CVector p;
    getBoxCorner(&q->bounds, &p, c);
    float d = planeSide(n, p) - n.distance;
    if (frontFirst ? d < 0 : d > 0) return {frontFirst, true};
  }
  return {frontFirst, false};
}

// Takes out at most one entry, the last, so an actor listed twice needs two calls.
void CPortalSet::forgetNodeActor(int node, const COrvexActor* actor) {
  if (!bspNodes || node < 0 || node >= bspNodeCount) return;
  std::vector<SNodeActor>& listed = bspNodes[node].spheres;
  for (size_t i = listed.size(); i-- > 0;) {
    if (listed[i].actor != actor) continue;
    listed.erase(listed.begin() + std::ptrdiff_t(i));
    return;
  }
}

// The rooms must be loaded first, since leaves are checked against roomCount. The nodes reach the
// set only after the checks have passed.
void CPortalSet::loadBsp(CInStream* s, const char* source) {
  freeBsp();
  int32_t count = bstReadInt32(s, kWho, source, "node count");
  int32_t root = bstReadInt32(s, kWho, source, "root node");
  bstCheckCount(s, count, 32, kWho, source, "node count");
  if (count > 0 && (root < 0 || root >= count)) FATAL("%s - %s: root node %d outside 0..%d", kWho, source, root, count - 1);
  if (count == 0) root = -1;
  SBspNode* nodes = count ? new (std::nothrow) SBspNode[count]() : nullptr;
  if (count && !nodes) FATAL("Out of memory");
  for (int i = 0; i < count; i++) {
    SBspNode& n = nodes[i];
    bstRead(s, &n.normal, 12, kWho, source, "node normal");
    n.distance = bstReadFloat(s, kWho, source, "node distance");
    n.room = bstReadInt32(s, kWho, source, "node room");
    n.front = bstReadInt32(s, kWho, source, "node front");
    n.back = bstReadInt32(s, kWho, source, "node back");
    n.nextLeaf = bstReadInt32(s, kWho, source, "node next leaf");
    // Children below their parents keep every walk finite; leaves name rooms of the set.
    if ((n.front >= 0 && (n.front <= i || n.front >= count)) || (n.back >= 0 && (n.back <= i || n.back >= count)))
      FATAL("%s - %s: node %d: child outside %d..%d", kWho, source, i, i + 1, count - 1);
    // A room of -1 marks an inner node, 0 or more a leaf.
    if (n.room >= roomCount || n.room < -1) FATAL("%s - %s: node %d: room %d outside the set", kWho, source, i, n.room);
    if (n.nextLeaf < -1 || n.nextLeaf >= count) FATAL("%s - %s: node %d: next leaf %d outside the tree", kWho, source, i, n.nextLeaf);
  }
  checkTreeShape(nodes, count, root, source);
  bspNodes = nodes;
  bspNodeCount = count;
  bspRoot = root;
}

// Actors are unlinked while their nodes still exist. The loop relies on unlinkFromSet() taking the
// actor off the head of the node's list; otherwise it would not end.
void CPortalSet::freeBsp() {
  for (int i = 0; i < bspNodeCount; i++)
    while (COrvexActor* a = bspNodes[i].actors) a->unlinkFromSet();
  delete[] bspNodes;
  bspNodes = nullptr;
  bspNodeCount = 0;
  bspRoot = -1;
}

// Follows a single way down; a point exactly on a plane goes to the front. A negative child or an
// empty tree gives -1.
int CPortalSet::findRoomAtPoint(const CVector& point) const {
  int i = bspRoot;
  while (i >= 0 && i < bspNodeCount) {
    const SBspNode& n = bspNodes[i];
    if (n.room >= 0) return n.room;
    i = planeSide(n, point) >= n.distance ? n.front : n.back;
  }
  return -1;
}

bool CPortalSet::collide(CCollisionInfo* q) {
  // Between rooms that cannot see each other the answer is a hit without any walk, and the query's
  // hit details are not filled in.
  if (q->kind == CCollisionInfo::kSegment && q->queryClass == 1 && q->stopAtFirstHit) {
    if (!canRoomSee(findRoomAtPoint(q->segmentStart), findRoomAtPoint(q->segmentEnd))) return true;
  }
  // Several leaves can lead to one room; the marks keep a query from testing it twice.
  memset(roomTested, 0, sizeof roomTested);
  if (bspRoot < 0) return false;
  return testNode(bspRoot, q);
}

bool CPortalSet::testNode(int index, CCollisionInfo* q) {
  if (index < 0 || index >= bspNodeCount) return false;
  const SBspNode& n = bspNodes[index];
  bool result = false;
  // True tells the caller to stop at once: something was hit and the query wants no more.
  auto visit = [&](int child) {
    if (testNode(child, q)) result = true;
    return result && q->stopAtFirstHit;
  };

  if (n.room < 0) {
    switch (q->kind) {
      case CCollisionInfo::kSegment: {
        bool nearFront = planeSide(n, q->segmentStart) > n.distance;
        if (visit(nearFront ? n.front : n.back)) return true;
        // Worked out after the near side, because a hit there can shorten the segment. From 0 with
        // a delta of 10 and a plane at 6, a hit at fraction 0.5 puts the end at 5, and the far
        // side is skipped.
        CVector end = q->segmentStart.add(q->segmentDelta.scaled(q->hitFraction));
        float d = planeSide(n, end);
        if (nearFront ? d <= n.distance : d >= n.distance) {
          if (visit(nearFront ? n.back : n.front)) return true;
        }
        break;
      }
      case CCollisionInfo::kSweptPolyhedron:
      case CCollisionInfo::kPolyhedron: {
        bool front = false, back = false;
        CVector sweep = q->kind == CCollisionInfo::kSweptPolyhedron ? q->sweep : CVector(0, 0, 0);
        // Each vertex counts both where it starts and where the sweep takes it, so a body that
        // crosses the plane gets both sides.
        for (int i = 0; i < q->vertexCount && !(front && back); i++) {
          const CVector& v = q->vertices[i];
          CVector moved = v.add(sweep.scaled(q->hitFraction));
          (planeSide(n, v) > n.distance ? front : back) = true;
          (planeSide(n, moved) > n.distance ? front : back) = true;
        }
        if (front && !back) {
          if (visit(n.front)) return true;
        } else if (back && !front) {
          if (visit(n.back)) return true;
        } else {
          // A sweep against the normal comes from the front, so that side goes first; no sweep
          // gives 0 and the same order.
          bool frontFirst = planeSide(n, sweep) <= 0;
          if (visit(frontFirst ? n.front : n.back)) return true;
          if (visit(frontFirst ? n.back : n.front)) return true;
        }
        break;
      }
      case CCollisionInfo::kMovingSphere:
      case CCollisionInfo::kParabola:
      case CCollisionInfo::kMovingCapsule: {
        SMovingQuerySides sides = movingQuerySides(n, q);
        if (visit(sides.frontFirst ? n.front : n.back)) return true;
        if (sides.both && visit(sides.frontFirst ? n.back : n.front)) return true;
        break;
      }
      case CCollisionInfo::kSphere:
      case CCollisionInfo::kFaceGather: {
        // With radius 5 and the centre 3 behind the plane, side is -3: the back goes first and the
        // front follows, as -3 > -5. Merely touching the plane does not add the other side.
        float side = planeSide(n, q->centre) - n.distance;
        if (side <= 0) {
          if (visit(n.back)) return true;
          if (side > -q->radius && visit(n.front)) return true;
        } else {
          if (visit(n.front)) return true;
          if (side < q->radius && visit(n.back)) return true;
        }
        break;
      }
      default:
        break;
    }
  } else if (!q->actorsOnly) {
    // The leaf's room, then the rooms of the leaves that share its region.
    int leaf = index;
    // The step limit ends a nextLeaf chain that runs in a circle; loading checks only that each
    // link is in range.
    for (int steps = 0; leaf >= 0 && leaf < bspNodeCount && steps <= bspNodeCount; steps++) {
      int room = bspNodes[leaf].room;
      if (room >= 0 && room < roomCount && !roomTested[room]) {
        if (testRoom(room, q)) {
          q->roomIndex = room;
          result = true;
          if (q->stopAtFirstHit) return true;
        }
        roomTested[room] = 1;
      }
      leaf = bspNodes[leaf].nextLeaf;
    }
  }

  // Inner nodes can list actors too, so this stands outside the leaf branch; with actorsOnly it is
  // all a leaf does.
  if (collideListedActors(q, n.spheres)) result = true;
  return result;
}

bool CPortalSet::testRoom(int index, CCollisionInfo* q) {
  CRoom* room = rooms[index];
  // Queries of class 3 pass over the rooms and can meet only listed actors.
  if (q->isOutsideBox(room->bounds) || q->queryClass == 3) return false;
  bool hit = false;
  for (int i = 0; i < room->collisionPartCount; i++) {
    CRoom::CCollisionPart& part = room->collisionParts[i];
    if (!part.blocks(q->queryClass) || q->isOutsideBox(part.box)) continue;
    part.unpack(room->origin);
    if (q->testFaces(part.cachedFaces, part.triangleCount)) {
      q->groundType = part.surfaceType;
      q->partIndex = i;
      q->partFlags = part.flags;
      q->breakerIndex = -1;
      q->actor = nullptr;
      hit = true;
      if (q->stopAtFirstHit) return true;
    }
  }
  // The walk takes a room's breakers to lie side by side from firstBreaker: the first one of
  // another room ends it.
  for (int b = room->firstBreaker; b >= 0 && b < breakerCount && breakers[b].room == index; b++) {
    if (breakers[b].collide(q)) {
      q->breakerIndex = b;
      q->roomIndex = index;
      q->actor = nullptr;
      hit = true;
      if (q->stopAtFirstHit) return true;
    }
  }
  return hit;
}
