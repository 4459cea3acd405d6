// A scoped guard for one object's drawing: on leaving scope it pops whatever the object left
// pushed on the matrix stack, puts the top entry (the drawing position and its lights) back as it
// was and hands back every render switch. A loop that draws many kinds one after another makes one
// guard for each, so a kind that forgets to put something back cannot move or change the next.
#pragma once

#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"

class CDrawStateGuard {
 public:
  CDrawStateGuard();
  ~CDrawStateGuard();
  CDrawStateGuard(const CDrawStateGuard&) = delete;
  CDrawStateGuard& operator=(const CDrawStateGuard&) = delete;

 private:
  int depth_;
  SMatrixStackEntry entry_;
  CRenderStateSaver switches_;  // the switches come back once the stack is put back
};
