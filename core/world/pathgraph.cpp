/*
 * Reads the path graph from a set's stream into pathNodes and leaves it ready for a search. The
 * old graph is freed first; then nodes are read, links checked and measured and the bounds built
 * before pathNodes is set. resetPathGraph ends the build and, run alone, enables all nodes again.
 */
#include <cstring>
#include <new>

#include "core/world/bstread.h"
#include "core/state/pathsearch.h"
#include "core/world/pathsearch.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"

namespace {
constexpr const char* kWho = "CPortalSet::buildPathGraph";
}

void CPortalSet::freePathGraph() {
  delete[] pathNodes;
  pathNodes = nullptr;
  pathNodeCount = 0;
}

void CPortalSet::buildPathGraph(CInStream* s, const char* source) {
  freePathGraph();
  int32_t count = bstReadInt32(s, kWho, source, "path node count");
  // 40 is one node's size in the stream: 12 + 16 + 4 + 8 bytes.
  bstCheckCount(s, count, 40, kWho, source, "path node count");
  SPathNode* nodes = count ? new (std::nothrow) SPathNode[count]() : nullptr;
  if (count && !nodes) FATAL("Out of memory for path graph");
  for (int i = 0; i < count; i++) {
    SPathNode& n = nodes[i];
    bstRead(s, &n.position, 12, kWho, source, "path node position");
    bstRead(s, n.neighbours, 16, kWho, source, "path node links");
    n.flags = bstReadInt32(s, kWho, source, "path node flags");
    bstRead(s, n.name, 8, kWho, source, "path node name");
    n.name[7] = '\0';
    n.parent = -1;  // a search labels parents; one never labelled must not be followed
  }
  setBoxEmpty(&pathBounds);
  for (int i = 0; i < count; i++) {
    SPathNode& n = nodes[i];
    for (int k = 0; k < 8 && n.neighbours[k] >= 0; k++) {
      if (n.neighbours[k] >= count) {
        FATAL("%s - %s: path node %d: link %d outside 0..%d", kWho, source, i, n.neighbours[k], count - 1);
        // Reached only under a debugger: drop the half-built graph and go on without one.
        delete[] nodes;
        setBoxEmpty(&pathBounds);
        resetPathGraph();
        return;
      }
      n.linkLengths[k] = squareRoot(n.position.distanceSquared(nodes[n.neighbours[k]].position));
    }
    extendBoxByPoint(&pathBounds, &n.position);
  }
  // The margin lets findPath accept ends up to 100 units outside the nodes' own box.
  if (count) {
    pathBounds.min = pathBounds.min.subtract(CVector(100, 100, 100));
    pathBounds.max = pathBounds.max.add(CVector(100, 100, 100));
  }
  pathNodes = nodes;
  pathNodeCount = count;
  resetPathGraph();
}

void CPortalSet::resetPathGraph() {
  for (int i = 0; i < pathNodeCount; i++) {
    // Stamp 0 matches neither generation 1 nor exclusion -1, so no node starts out visited or
    // excluded.
    pathNodes[i].stamp = 0;
    pathNodes[i].flags &= ~kPathNodeDisabled;
  }
  pathGeneration = 1;
  pathExclusion = -1;
  // Cached slots hold node indexes, which mean nothing in another graph.
  clearPathNodeCache();
}
