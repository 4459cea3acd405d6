#include "core/world/mirror.h"

#include "core/actors/glass.h"
#include "core/physics/vecops.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/draw/drawguard.h"
#include "engine/draw/mini3d.h"

using namespace vecops;

SMirrors gMirrors;

namespace {

// Reflection in the plane through o with unit normal n; directions leave out the o term.
CVector reflectPoint(const CVector& q, const CVector& o, const CVector& n) {
  const float d = 2.0f * ((q.x - o.x) * n.x + (q.y - o.y) * n.y + (q.z - o.z) * n.z);
  return CVector(q.x - d * n.x, q.y - d * n.y, q.z - d * n.z);
}

void reflectAxes(CMatrix* axes, const CVector& n) {
  for (int c = 0; c < 3; c++) {
    const float d = 2.0f * (axes->m[0][c] * n.x + axes->m[1][c] * n.y + axes->m[2][c] * n.z);
    axes->m[0][c] -= d * n.x;
    axes->m[1][c] -= d * n.y;
    axes->m[2][c] -= d * n.z;
  }
}

bool isShownMirror(COrvexActor* actor) {
  CGlass* glass = dynamic_cast<CGlass*>(actor);
  return glass && glass->mirrorFlag && (glass->reflectInEditor || !gMirrors.missionDrawState);
}

}  // namespace

bool renderMirror(COrvexSet* set, CGlass* glass) {
  const CVector& o = glass->position;
  const CMatrix& m = glass->matrix;
  CVector local;
  m.transformTransposed(local, set->cameraPosition - o);
  if (local.z <= 0.0f) return false;
  // The mirrored view draws straight into the frame before the real one: whatever its rooms and
  // actors leave (the drawing position, the room pass's light directions, the switches) must not
  // move or change what the frame draws after it.
  CDrawStateGuard keep;
  glass->pushTransform();
  const bool inView = CMini3D::isBoxVisible(&glass->localBoxMin.x, &glass->localBoxMax.x);
  CMini3D::popMatrix();
  if (!inView) return false;

  const CVector savedEye = set->cameraPosition, savedLook = set->lookPoint;
  const CMatrix savedAxes = set->cameraMatrix;
  const CVector normal(m.m[0][2], m.m[1][2], m.m[2][2]);
  const CVector mirroredEye = reflectPoint(savedEye, o, normal);
  set->cameraPosition = mirroredEye;
  reflectAxes(&set->cameraMatrix, normal);
  // Just on the camera's side of the plane, so visibility starts in the mirror's own room.
  set->lookPoint = CVector(0.5001f * savedEye.x + 0.4999f * mirroredEye.x, 0.5001f * savedEye.y + 0.4999f * mirroredEye.y,
                           0.5001f * savedEye.z + 0.4999f * mirroredEye.z);
  gMirrors.current = glass;
  set->applyCamera();
  CMini3D::setCullMode(kCullClockwise);  // mirrored faces wind the other way

  gPortalSet.updateVisibility(&set->lookPoint);
  gPortalSet.renderSky();
  gPortalSet.renderRooms();
  set->visibleActorCount = 0;
  for (int i = 0; i < set->setActorCount; i++)
    if (set->setActors[i]->room == glass->room) set->visibleActors[set->visibleActorCount++] = set->setActors[i];
  set->renderActors();

  set->lookPoint = savedLook;
  set->cameraPosition = savedEye;
  set->cameraMatrix = savedAxes;
  set->applyCamera();
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::disableAlphaBlend();
  CMini3D::clear(2);
  gMirrors.current = nullptr;
  return true;
}

void renderMirrors(COrvexSet* set) {
  bool drew = false;
  // The list is rebuilt by each mirror drawn: walk a copy of the one the world pass collected.
  static COrvexActor* seen[kMaxSetActors];
  const int count = set->visibleActorCount;
  for (int i = 0; i < count; i++) seen[i] = set->visibleActors[i];
  for (int i = 0; i < count; i++)
    if (isShownMirror(seen[i]) && renderMirror(set, static_cast<CGlass*>(seen[i]))) drew = true;
  if (!drew) return;
  gPortalSet.updateVisibility(&set->lookPoint);
  set->visibleActorCount = gPortalSet.collectVisibleActors(set->visibleActors);
}
