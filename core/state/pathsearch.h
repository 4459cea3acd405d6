// Path search over the set's path graph: each walker keeps its last question and answer, and
// the graph keeps one shared open list, labels stamped by generation and a cache of the nodes
// found usable near a point.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CPortalSet;
struct SPathNode;

// Node flags the search reads.
constexpr int32_t kPathKind1 = 0x02;
constexpr int32_t kPathKind2 = 0x04;
constexpr int32_t kPathFlight = 0x08;  // kind 3, reached by a clear flight
constexpr int32_t kPathSpecialLink = 0x200;  // kind 4
constexpr int32_t kPathKind5 = 0x400;
constexpr int kPathOpenListSize = 666;
constexpr int kPathCacheSlots = 64;

struct SPathSearch {
  CVector position{0, 0, 0};
  CVector destination{0, 0, 0};
  CVector waypoint{0, 0, 0};
  int32_t nextNodeFlags = 0;
  CVector linkTarget{0, 0, 0};
  int32_t linkFlags = 0;
  int32_t walkMask = 64;  // bit 0x08: a flier
  CVector cachedPosition{-1e30f, 0, 0};
  CVector cachedDestination{-1e30f, 0, 0};
  CVector cachedWaypoint{0, 0, 0};
  int32_t cachedResult = 0;
  int32_t startNode = -1;
  int32_t destinationNode = -1;
  int32_t nextNode = -1;
  int32_t reachedNode = -1;

  int32_t getWalkFlags() const { return walkMask; }
  void setWalkFlags(int32_t mask) { walkMask = mask; }
};

