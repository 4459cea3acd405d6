// Finding a way through the set's path graph, and the straight walk and flight tests it uses.
// Game thread only: the closest-node cache is shared.
#pragma once

#include "core/state/pathsearch.h"
#include "engine/math/vector.h"

// 1 at the destination, 0 with a waypoint, -1 when no way was found (waypoint = destination).
int findPath(SPathSearch* search);

// Straight walking from a to b for a walker: near enough, through neighbouring rooms, no wall
// and room for a body of 3 by 3.5 along the way.
bool walkTest(const CVector& a, const CVector& b);
// A sphere of radius 1.5 flies from a to b without touching anything.
bool clearFlight(const CVector& a, const CVector& b);

// Whether a walker with the mask may use the node.
bool isPathNodeUsable(const SPathNode& node, int32_t walkMask);
// The closest-node cache is emptied whenever the graph or a node's usability changes.
void clearPathNodeCache();
