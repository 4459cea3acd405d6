/*
 * Gives every visible character its shadows, one light at a time. The first pass collects the
 * lights for a character and copies them aside, then each light gets a full round: the character
 * is drawn into render texture 0 from the light, the player's camera is put back, and the texture
 * is projected onto the set. The round writes into the light itself (distance, intensity and, for
 * an omni light, its aim and zoom), so a light shared by two characters holds the values of the
 * one drawn last.
 */
#include "core/world/shadows.h"

#include <cmath>

#include "core/physics/vecops.h"
#include "core/state/characterbase.h"
#include "core/state/dfont.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/render/texture.h"

int32_t gShowShadowTextures = 0;

using namespace vecops;

namespace {

// Characters farther than this beyond their radius cast none.
constexpr float kShadowReach = 50.0f;

// Top left corners, in screen pixels, of 128 by 128 tiles that do not overlap.
const int kThumbnailPlaces[kMaxShadowThumbnails][2] = {{384, 0},   {512, 0},   {384, 128}, {512, 128}, {0, 256},
                                                       {128, 256}, {256, 256}, {384, 256}, {512, 256}, {0, 384},
                                                       {128, 384}, {256, 384}, {384, 384}};

void drawThumbnail(int index, const char* lightName) {
  const float x = float(kThumbnailPlaces[index][0]), y = float(kThumbnailPlaces[index][1]);
  CMini3D::setViewport(0, 0, float(gDisplay.width), float(gDisplay.height));
  CMini3D::setCameraPosition(&gZeroVector);
  setRenderTextureStage(0, 0);
  // Half a pixel is taken off because Direct3D 9 and earlier put pixel centres on whole
  // coordinates; the first tile spans 383.5 to 511.5.
  const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x + 128 - 0.5f, y1 = y + 128 - 0.5f;
  SD3DTLVertex quad[4];
  setQuadCorners(quad, SD3DTLVertex{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}, {x0, y0, x1, y1}, {0, 0, 1, 1});
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
  if (gFonts.debug) gFonts.debug->print(lightName, int(x), int(y), 0xFF000000u, 0);
}

}  // namespace

void COrvexSet::renderCharacterShadows() {
  for (int i = 0; i < visibleActorCount; i++) {
    COrvexActor* actor = visibleActors[i];
    if (!castActor(actor, gCharacterType.hash)) continue;
    gatherActorLights(actor, true, 1);
    // Drawing the character may gather lights again: keep what was found.
    CPortalLight* found[kMaxLightCandidates];
    const int count = candidateCount;
    for (int k = 0; k < count; k++) found[k] = const_cast<CPortalLight*>(candidates[k].light);
    for (int k = 0; k < count; k++) renderCharacterShadow(actor, found[k]);
  }
}

void COrvexSet::renderCharacterShadow(COrvexActor* actor, CPortalLight* light) {
  const CVector& p = actor->position;
  if (cameraPosition.y < p.y) return;
  if (std::sqrt(lengthSquared(cameraPosition - p)) - actor->radius > kShadowReach) return;
  auto* character = static_cast<CCharacterBase*>(castActor(actor, gCharacterType.hash));
  if (character && character->getLifeState() >= 2) return;

  const CVector v = actor->boundsCentre - light->position;
  const float distance = std::sqrt(lengthSquared(v));
  light->nearDistance = distance;
  if (light->omni) {
    // Zoom grows as the light moves away relative to the actor's size: distance 10 and radius 2
    // give 10 / 2 * 18 = 90. A zero radius keeps the old zoom instead of dividing by it.
    light->zoom = actor->radius > 0 ? distance / actor->radius * 18.0f : light->zoom;
    vectorToEuler(light->orientation, v);
    light->matrix.fromEuler(light->orientation);
  }

  // The silhouette: white on black, from the light.
  beginTextureRender(0, 0);
  light->setCameraToLight();
  CMini3D::setNoClipping();
  for (int l = 0; l < 3; l++) {
    CMini3D::setLightDirection(&gZeroVector, l);
    CMini3D::setLightColour(l == 0 ? 1.0f : 0.0f, l == 0 ? 1.0f : 0.0f, l == 0 ? 1.0f : 0.0f, l);
  }
  CMini3D::setAmbientLevel(0.5f);
  // What the character carries casts its shadow with it.
  if (character)
    for (int i = 0; i < character->numCarryHands; i++)
      if (COrvexActor* carried = character->carryHands[i].carried) carried->render();
  const int drawn = actor->render();
  CMini3D::setFullClipping();
  CMini3D::setColour(0);
  // A black frame keeps the projection's clamped edges from smearing the silhouette.
  const int last = kShadowTextureSize;
  CMini3D::fillRect(0, 0, last, 1);
  CMini3D::fillRect(0, last - 2, last, last);
  CMini3D::fillRect(0, 0, 1, last);
  CMini3D::fillRect(last - 2, 0, last, last);
  CMini3D::endScene();
  endRenderToTexture();
  CMini3D::setZMode(kDepthTestAndWrite);
  renderToTexture = 0;
  light->intensity = 1.0f;
  // Only the actor's own render counts here, not what it carries. The test waits until the texture
  // pass is closed and its state put back.
  if (!drawn) return;

  // The silhouette projected from the light darkens what lies behind the character.
  CMini3D::beginScene();
  // The silhouette pass left the camera at the light, so the player's view must return before
  // anything is projected.
  applyCamera();
  setRenderTextureStage(0, 0);
  setShaderType(kShadeProjection);
  // Black fog under a subtractive blend takes nothing away, so the shadow fades out by three
  // quarters of the light's range: 15 units for a range of 20.
  CMini3D::setFog(0, 0, 0, 0, light->range * 0.75f);
  CMini3D::setBlendMode(kBlendModeSubtract);
  CMini3D::setAlpha(light->intensity);
  gPortalSet.projectLight(light);
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setBlendMode(kBlendModeAlpha);
  setShaderType(kShadePlain);
  if (gShowShadowTextures && shadowThumbnailCount < kMaxShadowThumbnails)
    drawThumbnail(shadowThumbnailCount++, light->name);
  CMini3D::endScene();
}
