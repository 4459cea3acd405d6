// One view of the level: the camera applied to the drawing layer, the world pass in its fixed
// order, the two actor passes far to near, and the start of a texture render pass.
#include "core/state/orvexactor.h"
#include "core/state/actortype.h"
#include "core/state/characterbase.h"
#include "core/state/heroes.h"
#include "core/state/gamecamera.h"
#include "core/state/services.h"
#include "core/world/actorpass.h"
#include "core/world/auraview.h"
#include "core/world/classdrawstats.h"
#include "core/world/mirror.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/viewlooks.h"
#include "core/world/weather.h"
#include "engine/base/settings.h"
#include "engine/draw/drawguard.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/render/hdr.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"

namespace {

constexpr float kViewNear = 0.25f;
constexpr float kViewFar = 2550.0f;

void resetAfterActor() {
  CMini3D::setFullClipping();
  CMini3D::disableAlphaBlend();
  CMini3D::setAlphaRef(0);
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setBlendMode(kBlendModeAlpha);
}

void setCameraToBackBuffer() { gOrvexSet.applyCameraToBackBuffer(); }
void setCameraAgain() { gOrvexSet.applyCamera(); }

}  // namespace

void COrvexSet::applyCamera() {
  CMini3D::setClipPlanes(kViewNear, kViewFar);
  CMini3D::setViewport(viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3]);
  CMini3D::setCameraPosition(&cameraPosition);
  CMini3D::setZoomScaled(fieldOfView);
  CMini3D::setCameraMatrix(&cameraMatrix);
}

void COrvexSet::applyCameraToBackBuffer() {
  CMini3D::endScene();
  drawToRenderTexture(0);
  CMini3D::beginScene();
  applyCamera();
  setRenderTextureStage(0, 0);
}

void COrvexSet::beginTextureRender(int target, uint32_t colour) {
  beginRenderToTexture(target);
  CMini3D::setClipPlanes(kViewNear, kViewFar);
  CMini3D::setViewport(0, 0, 256, 256);
  CMini3D::disableFog();
  CMini3D::beginScene();
  CMini3D::clear(2);
  renderToTexture = 1;
  const CEulerAngles level{0, 0, 0};
  CMini3D::setCameraPosition(&gZeroVector);
  CMini3D::setZoom(1.0f);
  CMini3D::setCameraAngles(&level);
  CMini3D::setPosition(&gZeroVector);
  // The fill quad is given in camera space: the camera sits at the origin looking along +z.
  SDX8LVertex quad[4];
  setQuadCorners(quad, SDX8LVertex{0, 0, 1000, 0, colour, 0, 0, 0}, {-1000, 1000, 1000, -1000},
                 {0.5f, 0.5f, 0.5f, 0.5f});
  setWhiteTexture(0);
  CMini3D::disableAlphaBlend();
  CMini3D::setNoClipping();
  CMini3D::setAlphaRef(0);
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
  CMini3D::setLightDirection(&gZeroVector, 0);
  CMini3D::setAmbientLevel(0.0625f);
}

namespace {

const uint32_t kWeaponHash = hashActorTypeName("CWeapon");

// A weapon in someone's hand: its holder draws it, lit and culled with the holder.
bool isHeldWeapon(COrvexActor* actor) { return castActor(actor, kWeaponHash) && actor->getCarrier(); }

// The weapons in the hands of a character other than the first hero (who draws his own gun):
// slot 4, and slot 5 when asked, in pass one; slot 6 in pass two.
void drawCarriedWeapons(COrvexActor* actor, bool thirdPass) {
  auto* character = static_cast<CCharacterBase*>(castActor(actor, gCharacterType.hash));
  if (!character || character == gHeroes.heroes[0]) return;
  for (int i = 0; i < character->numCarryHands; i++) {
    COrvexActor* carried = character->carryHands[i].carried;
    if (!carried || !castActor(carried, kWeaponHash) || carried->createStatus != CREATE_ACTIVE) continue;
    if (thirdPass) {
      carried->renderThirdPass();
    } else {
      carried->render();
      if (carried->alwaysDraw) carried->renderSecondPass();
    }
  }
}

// Both actor passes walk the visible actors far to near; pass one draws slots 4 and 5, pass two
// slot 6. While the overlay shows them, what each actor drew goes to its class's statistics.
void walkActors(COrvexSet* set, bool thirdPass) {
  CMini3D::setPosition(&gZeroVector);
  const bool byClass = classDrawStatsWanted();
  for (int i = set->visibleActorCount - 1; i >= 0; i--) {
    COrvexActor* actor = set->visibleActors[i];
    gCurrentActor = actor;
    if (isHeldWeapon(actor)) continue;
    const SDrawCount before = drawnSoFar();
    renderVisibleActor(set, actor, thirdPass);
    if (byClass) addClassDraw(actor, before);
  }
  gCurrentActor = nullptr;
}

}  // namespace

void renderVisibleActor(COrvexSet* set, COrvexActor* actor, bool thirdPass) {
  {
    // Whatever the actor's draws leave pushed, placed or switched, the next actor starts from the
    // same drawing state: many draw with their transform pushed from the drawing position they
    // find, which a flame or a decal before them has moved to its own.
    CDrawStateGuard guard;
    set->applyActorLighting(actor);
    CMini3D::setAlpha(1.0f);
    if (actor->drawable) {
      if (thirdPass)
        actor->renderThirdPass();
      else
        actor->render();
      CMini3D::disableAlphaBlend();
    }
    if (!thirdPass) {
      CMini3D::setBlendMode(kBlendModeAlpha);
      CMini3D::setAlpha(1.0f);
      if (actor->alwaysDraw) actor->renderSecondPass();
    }
    drawCarriedWeapons(actor, thirdPass);
  }
  resetAfterActor();
}

void COrvexSet::renderActors() { walkActors(this, false); }

void COrvexSet::renderActorsThirdPass() { walkActors(this, true); }

void COrvexSet::renderWorld() {
  CMini3D::setAlphaRef(0);
  shadowThumbnailCount = 0;
  applyCamera();
  CMini3D::beginScene();

  gPortalSet.applyFog();
  gPortalSet.updateVisibility(&lookPoint);
  visibleActorCount = gPortalSet.collectVisibleActors(visibleActors);

  CMini3D::setAmbientLevel(gPortalSet.ambient);
  const CVector slant(1, -1, 1);
  CMini3D::setLightDirection(&slant, 0);
  CMini3D::clear(2);
  gCoreServices.drawSky();
  renderMirrors(this);

  gPortalSet.renderRooms();
  for (int i = 0; i < dynamicLightCount; i++) {
    const SDynamicLight& light = dynamicLights[i];
    if (light.actorFlag == 2) continue;
    gPortalSet.splashLight(light.light.position, light.light.range, uint32_t(light.light.colour), light.splash != 0);
  }

  applyActorLighting(nullptr);
  gCoreServices.drawEffects(kEffectsSplats);
  gCoreServices.drawEffects(kEffectsSolid);

  renderActors();
  // The silhouettes draw into a render texture: the software path has none and goes without.
  if (gGameRenderShadows && renderTexturesAvailable()) {
    CMini3D::endScene();
    renderCharacterShadows();
    CMini3D::beginScene();
    applyCamera();
  }

  renderProjectorLights();
  applyCamera();
  applyActorLighting(nullptr);

  gPortalSet.renderTranslucentRooms();
  CMini3D::setAlphaRef(0);
  gPortalSet.renderWater();
  gPortalSet.renderStarsAndFog();

  gCoreServices.drawEffects(kEffectsBlended);
  gWeather.render();
  gCoreServices.drawEffects(kEffectsReticle);
  CMini3D::disableFog();
  gCoreServices.drawEffects(kEffectsParticles);

  // The glow draws into render textures, which only a renderer in use has; the software path
  // draws the world without it.
  if (gRenderReady) {
    gHDRCameraSteps = {setCameraToBackBuffer, setCameraAgain};
    gHDR.render(int(viewport[0]), int(viewport[1]), int(viewport[2]), int(viewport[3]));
  }

  renderActorsThirdPass();
  gCoreServices.drawEffects(kEffectsAfterPost);

  dynamicLightCount = 0;
}

void COrvexSet::render() {
  const int mode = getViewMode();
  // The aura, slow-motion and rage looks composite render textures, which only the back end has.
  if (mode == 2) return renderAuraView(this);
  if (renderRadialView(this, mode)) return;
  renderWorld();
}
