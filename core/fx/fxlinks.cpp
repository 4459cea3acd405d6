/*
 * Gives the set's code its way into the effects through function pointers in gCoreServices. After
 * linkEffectServices has stored them, a call lands either in a small adapter here or directly in
 * the reticle, trash or gore code. Drawing has a single entry with a stage argument, so the caller
 * decides when each layer is drawn.
 */
#include "core/fx/fxlinks.h"

#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/fx/reticle.h"
#include "core/fx/trash.h"
#include "core/state/services.h"

namespace fxlinks {

void drawEffectsStage(EEffectsStage stage) {
  switch (stage) {
    case kEffectsSplats: {
      // Only there because drawSplats takes a place for its counts; they are dropped afterwards.
      SGoreRenderStats stats;
      CGore::drawSplats(&stats);
      break;
    }
    case kEffectsSolid:
      gFire.renderSolid();
      drawTrash();
      break;
    case kEffectsBlended:
      gFire.renderEffects();
      CGore::render();
      break;
    case kEffectsReticle:
      drawTargetReticle();
      break;
    case kEffectsParticles:
      drawEffects();
      break;
    case kEffectsAfterPost:
      drawEffectsAfterPost();
      break;
  }
}

// Debris of kind 19: a blue flare that hangs in place for three seconds.
void flareObjective(const CVector& centre, float size) {
  gFire.spawnDebris(centre, gZeroVector, 19, size, 0, 3.0f, 0xFF1496FFu, 1.0f, 0);
}

// Explosion type 1: seen and heard, harming nobody.
void breakageBlast(const CVector& centre) { gFire.createExplosion(centre, 10.0f, 500.0f, 0.0f, 1); }

}  // namespace fxlinks

void linkEffectServices() {
  gCoreServices.drawEffects = fxlinks::drawEffectsStage;
  gCoreServices.flareObjective = fxlinks::flareObjective;
  gCoreServices.cacheEffectTextures = cacheReticleTexture;
  gCoreServices.setLitterCount = setTrashCount;
  gCoreServices.breakageBlast = fxlinks::breakageBlast;
  gCoreServices.removeHiddenSplats = CGore::removeHiddenSplats;
}
