#include "engine/draw/drawguard.h"

#include <cstring>

CDrawStateGuard::CDrawStateGuard() : depth_(CMini3D::stackDepth), entry_(*CMini3D::topEntry()) {}

CDrawStateGuard::~CDrawStateGuard() {
  while (CMini3D::stackDepth > depth_) CMini3D::popMatrix();
  // A pop below the guard's depth is the stack's own fatal error; here the depth matches again.
  if (CMini3D::stackDepth != depth_) return;
  if (memcmp(CMini3D::topEntry(), &entry_, sizeof entry_) != 0) {
    *CMini3D::topEntry() = entry_;
    CMini3D::transformChanged = 1;
  }
}
