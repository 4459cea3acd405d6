// A world query that lives on the scratch stack for the span of one ground probe or one collision
// step: the movement code never builds its queries on the heap, and a standing character builds
// none at all.
#pragma once

#include <new>

#include "core/state/worldquery.h"
#include "engine/base/scratch.h"

struct SMoveQuery {
  SProbe probe;
  SProbeHit hit;
};

class CScratchMoveQuery {
 public:
  CScratchMoveQuery() : query_(new (pushScratchMemory(int(sizeof(SMoveQuery)))) SMoveQuery) {}
  ~CScratchMoveQuery() { popScratchMemory(int(sizeof(SMoveQuery))); }
  CScratchMoveQuery(const CScratchMoveQuery&) = delete;
  CScratchMoveQuery& operator=(const CScratchMoveQuery&) = delete;

  SMoveQuery* operator->() const { return query_; }
  // A fresh probe and hit for the next sweep of the same step.
  void reset() { *query_ = SMoveQuery{}; }

 private:
  SMoveQuery* query_;
};
