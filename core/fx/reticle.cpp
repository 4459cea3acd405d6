/*
 * Holds the one marked actor and draws four red corner marks round its box. Caching the textures
 * comes first and also forgets the target; after that the game sets a target, and drawing reads
 * its box and position afresh each time. The target is a plain pointer that is not owned here, so
 * it has to be changed or cleared before that actor is destroyed.
 */
#include "core/fx/reticle.h"

#include <cstdio>

#include "core/state/orvexactor.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"
#include "engine/math/random.h"
#include "engine/render/material.h"

SReticle gReticle{nullptr, 0, 0};

namespace {
CMaterial gReticleMaterial;
STextureRef gBorderTexture{13, 0, "leftupperborder.tif"};
const uint16_t kReticleIndices[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint32_t kReticleRed = 0xFFFF0000u;
constexpr float kSpinRate = 1.7453292f;  // 100 degrees a second
}  // namespace

void cacheReticleTexture() {
  gReticle.target = nullptr;
  gReticleMaterial.clear();
  // The texture name doubles as the sign that caching was done: drawTargetReticle treats an empty
  // name as a fatal error.
  snprintf(gReticleMaterial.base.name, sizeof gReticleMaterial.base.name, "%s", "targeted.tif");
  gReticleMaterial.cacheTextures();
  setTexture(&gBorderTexture, 0);
}

void forgetReticleTexture() {
  gReticle.target = nullptr;
  gReticleMaterial.clear();
}

void setReticleTarget(COrvexActor* actor) {
  // Setting the same target again, even every frame, must not restart its spin time.
  if (actor == gReticle.target) return;
  gReticle.spinTime = 0;
  gReticle.target = actor;
}

void updateReticle(float timeStep) {
  if (!gReticle.target) return;
  gReticle.spinAngle = wrapAngle2Pi(gReticle.spinAngle + timeStep * kSpinRate);
}

// The legs are one unit long whatever the size of the box. For x from -2 to 2 and y from 0 to 4,
// the first mark has its corner at (2, 4) and its legs end at (1, 4) and (2, 3). The points are
// relative to the target's position, which the draw's matrix adds.
void buildReticleCorners(const COrvexActor* target, SDX8LVertex out[12]) {
  const CVector& lo = target->localBoxMin;
  const CVector& hi = target->localBoxMax;
  const float cz = (lo.z + hi.z) / 2;
  // Corner, then the leg along x (towards the box) and the leg along y.
  const float corners[4][4] = {
      {hi.x, hi.y, -1, -1}, {lo.x, hi.y, 1, -1}, {lo.x, lo.y, 1, 1}, {hi.x, lo.y, -1, 1}};
  for (int i = 0; i < 4; i++) {
    const float x = corners[i][0], y = corners[i][1], sx = corners[i][2], sy = corners[i][3];
    out[3 * i + 0] = {x, y, cz, 0, kReticleRed, 0, 0, 0};
    out[3 * i + 1] = {x + sx, y, cz, 0, kReticleRed, 0, 1, 0};
    out[3 * i + 2] = {x, y + sy, cz, 0, kReticleRed, 0, 0, 1};
  }
}

void drawTargetReticle() {
  COrvexActor* target = gReticle.target;
  if (!target) return;
  if (!gReticleMaterial.base.name[0]) FATAL("You must call call BEFORE calling render.");
  if (gCoreServices.getHeroCaptive() == target) return;  // the first hero's captive is never marked
  SDX8LVertex vertices[12];
  buildReticleCorners(target, vertices);
  CEulerAngles camera;
  CMini3D::getCameraAngles(&camera);
  // Only the camera's heading is used, so the marks stay upright when the camera pitches, and the
  // box extents turn with the camera and not with the actor.
  const CEulerAngles heading{0, camera.heading, 0};
  // Puts back the cull mode on leaving the function; the blend and depth modes are set back by
  // hand below.
  CRenderStateSaver saver(kSaveCullMode);
  // Without depth testing the marks show through whatever was drawn before them.
  CMini3D::setZMode(kDepthOff);
  CMini3D::pushMatrix(&heading, &target->position);
  setTexture(&gBorderTexture, 0);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setCullMode(kCullOff);  // neither side culled
  CMini3D::polyList(vertices, 12, kReticleIndices, 4);
  CMini3D::popMatrix();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setZMode(kDepthTestAndWrite);
}
