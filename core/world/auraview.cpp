/*
 * Draws the world as usual, then the rooms and living characters again into one of a ring of
 * textures, and adds all six textures over the screen. gAuraTextureIndex links the two steps:
 * drawAuraFrame() moves it on and fills that texture, and drawAuraTrail() starts from it. A scene
 * must be open on entry, and one is left open at the end.
 */
#include "core/world/auraview.h"

#include <cmath>

#include "core/state/characterbase.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "core/physics/vecops.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/render/texture.h"

using namespace vecops;

int gAuraTextureIndex = 1;

namespace {

bool isHero(const COrvexActor* actor) {
  for (int h = 0; h < gHeroes.count; h++)
    if (gHeroes.heroes[h] == actor) return true;
  return false;
}

// The rooms and the living characters other than the heroes, into the next texture of the ring.
void drawAuraFrame(COrvexSet* set) {
  // The index runs from 1 to 6 and wraps: 3 gives 4, and 6 gives 6 % 6 + 1 = 1.
  gAuraTextureIndex = gAuraTextureIndex % kAuraTextureCount + 1;
  beginRenderToTexture(gAuraTextureIndex);
  CMini3D::setViewport(0, 0, 256, 256);
  CMini3D::beginScene();
  CMini3D::clear(0x13);
  CMini3D::setViewport(0, 0, 256, 192);
  CMini3D::setCameraMatrix(&set->cameraMatrix);
  CMini3D::setCameraPosition(&set->cameraPosition);
  CMini3D::setZoomScaled(set->fieldOfView);
  gPortalSet.applyFog();
  gPortalSet.renderRooms();
  gPortalSet.renderStarsAndFog();
  gCoreServices.drawEffects(kEffectsSplats);
  const CVector forward(set->cameraMatrix.m[0][2], set->cameraMatrix.m[1][2], set->cameraMatrix.m[2][2]);
  for (int i = set->visibleActorCount - 1; i >= 0; i--) {
    auto* character = static_cast<CCharacterBase*>(castActor(set->visibleActors[i], gCharacterType.hash));
    if (!character || isHero(character) || character->getLifeState() != 0 || !character->drawable) continue;
    // The share of health left sets the colour: 25 of 100 points give h = 0.25, so 0.75 red and
    // 0.25 green. A maximum of zero counts as no health, which avoids the division.
    const float h = character->maxHitPoints > 0 ? character->hitPoints / character->maxHitPoints : 0.0f;
    CMini3D::setAmbientLevel(0);
    CMini3D::setLightDirection(&forward, 0);
    CMini3D::setLightColour(1.0f - h, h, 0, 0);
    // Lights 1 and 2 are blacked out so that light 0 alone tints the character.
    for (int l = 1; l < 3; l++) {
      CMini3D::setLightDirection(&gZeroVector, l);
      CMini3D::setLightColour(0, 0, 0, l);
    }
    character->render();
  }
  CMini3D::endScene();
  endRenderToTexture();
  CMini3D::beginScene();
  set->applyCamera();
}

// The six frames added over the screen, newest first, each a little further zoomed in.
void drawAuraTrail() {
  CMini3D::disableFog();
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  setTextureAddressMode(3, 0);
  const float w = float(gDisplay.width), h = float(gDisplay.height);
  float s = 0;
  for (int k = 0; k < kAuraTextureCount; k++) {
    // With the index at 6 the order is 6, 1, 2, 3, 4, 5, so the frame just drawn gets no zoom.
    const int texture = (gAuraTextureIndex - 1 + k) % kAuraTextureCount + 1;
    setRenderTextureStage(texture, 0);
    const uint32_t c = 0x3F3F3FFFu;
    SD3DTLVertex quad[4];
    // The picture fills only 192 of the texture's 256 rows, hence 0.75 as the lower edge.
    setQuadCorners(quad, SD3DTLVertex{0, 0, 0.5f, 1, c, 0, 0, 0}, {0, 0, w, h}, {s, s, 1 - s, 0.75f - s});
    CMini3D::polyList(quad, 4, kQuadIndices, 2);
    s += 1.0f / 128.0f;
  }
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
}

}  // namespace

void renderAuraView(COrvexSet* set) {
  set->addDynamicLight(set->cameraPosition, 75.0f, 0x7F7F7Fu, 1, 0, 0);
  for (int i = 0; i < set->objectiveCount; i++) {
    COrvexActor* actor = set->objectiveActors[i];
    const CVector centre = (actor->localBoxMin + actor->localBoxMax) * 0.5f;
    CVector world;
    actor->localToWorld(world, centre);
    const float size = std::sqrt(lengthSquared(actor->localBoxMax - actor->localBoxMin));
    gCoreServices.flareObjective(world, size);
  }
  set->renderWorld();
  // Closed here because drawAuraFrame() opens a scene of its own and afterwards opens another for
  // the trail.
  CMini3D::endScene();
  drawAuraFrame(set);
  drawAuraTrail();
}
