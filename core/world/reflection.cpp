#include "core/world/reflection.h"

#include <strings.h>

#include "core/state/mission.h"
#include "core/physics/vecops.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/water.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"

using namespace vecops;

namespace {

constexpr float kReflectionZoom = 0.8f;  // a little wider, so the ripples' displacement stays inside
constexpr int kReflectionSize = 256;

// The camera the last reflection was drawn from.
struct SReflectionCamera {
  CVector eye{0, 0, 0};
  CMatrix axes;  // columns: right, up, forward
  float zoom = 1.0f;
};
SReflectionCamera gMirrored;

// The camera position and axes mirrored in the horizontal plane at height h.
void mirrorInWater(float h, CVector* eye, CMatrix* axes) {
  eye->y = 2.0f * h - eye->y;
  for (int c = 0; c < 3; c++) axes->m[1][c] = -axes->m[1][c];
}

}  // namespace

void renderWaterReflection() {
  COrvexSet& set = gOrvexSet;
  // Bump mapping is off for the reflection's own pass only; the player's setting is left as it is.
  const int32_t savedBump = gBumpMapFlag;
  gBumpMapFlag = 0;
  CMini3D::endScene();
  beginRenderToTexture(0);
  CMini3D::setViewport(0, 0, float(kReflectionSize), float(kReflectionSize));
  int r, g, b;
  float fogNear, fogFar;
  gPortalSet.getFog(&r, &g, &b, &fogNear, &fogFar);
  CMini3D::setColourFloat(1.0f, float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f);
  CMini3D::clear(0x13);
  CMini3D::beginScene();
  CMini3D::setCameraPosition(&set.cameraPosition);
  CMini3D::setZoomScaled(set.fieldOfView * kReflectionZoom);
  CMini3D::setCameraMatrix(&set.cameraMatrix);
  gPortalSet.applyFog();

  gMirrored.eye = set.cameraPosition;
  gMirrored.axes = set.cameraMatrix;
  gMirrored.zoom = set.fieldOfView * kReflectionZoom / 18.0f;
  mirrorInWater(gSetWater.water.currentHeight, &gMirrored.eye, &gMirrored.axes);
  CMini3D::setCameraPosition(&gMirrored.eye);
  CMini3D::setCameraMatrix(&gMirrored.axes);
  gPortalSet.applyFog();
  CMini3D::setCullMode(kCullClockwise);
  if (gReflectionFlag >= 2) {
    gPortalSet.renderRooms();
    if (strcasecmp(gMissionState.rootName, "LA_SWAMP") != 0) set.renderActors();
  }
  gPortalSet.renderStarsAndFog();
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::endScene();
  endRenderToTexture();
  CMini3D::beginScene();
  set.applyCamera();
  setRenderTextureStage(0, 0);
  gBumpMapFlag = savedBump;
}

void waterReflectionTexCoords(const CVector& point, float* u, float* v) {
  CVector camera;
  gMirrored.axes.transformTransposed(camera, point - gMirrored.eye);
  const float w = camera.z < 1.0f ? 1.0f : camera.z;
  *u = 0.5f + 0.4f * camera.x * gMirrored.zoom / w;
  *v = 0.5f - 0.3f * camera.y * gMirrored.zoom / w;
}

void projectWaterReflectionOntoRing(const CVector& ringPlace) {
  // Row-vector form: (x, y, z, 1) in the world gives (u q, v q, q); the drawing layer adds the
  // ring's own placement.
  (void)ringPlace;
  const CMatrix& a = gMirrored.axes;
  const float z = gMirrored.zoom;
  float m[16] = {};
  for (int i = 0; i < 3; i++) {
    const float cx = a.m[i][0] * z, cy = a.m[i][1] * z, cw = a.m[i][2];
    m[i * 4 + 0] = 0.5f * cw + 0.4f * cx;
    m[i * 4 + 1] = 0.5f * cw - 0.3f * cy;
    m[i * 4 + 2] = cw;
  }
  // The eye's share: -(eye . axis) for each axis.
  float ex = 0, ey = 0, ew = 0;
  for (int i = 0; i < 3; i++) {
    const float e = (&gMirrored.eye.x)[i];
    ex -= e * a.m[i][0] * z;
    ey -= e * a.m[i][1] * z;
    ew -= e * a.m[i][2];
  }
  m[12] = 0.5f * ew + 0.4f * ex;
  m[13] = 0.5f * ew - 0.3f * ey;
  m[14] = ew;
  m[15] = 1.0f;
  CMini3D::setTextureProjection(m, 0.25f, 2550.0f);
}
