#include "core/characters/heroentry.h"

#include "core/characters/mainchar.h"
#include "engine/base/stub.h"

void prepareHeroMaterials() { traceStub("CMainCharacter::prepareMaterials"); }
void prepareHeroCigar() { traceStub("CMainCharacter::prepareCigar"); }
void bindHeroOverlayTextures() { traceStub("CMainCharacter::bindOverlayTextures"); }
void touchDamageSweep(CMainCharacter*) { traceStub("CMainCharacter::touchDamageSweep"); }
void updateAimPoint(CMainCharacter*) { traceStub("CMainCharacter::updateAimPoint"); }
void updateAim(CMainCharacter*, float) { traceStub("CMainCharacter::updateAim"); }
void updateBodyEffects(CMainCharacter* hero, float) {
  traceStub("CMainCharacter::updateBodyEffects");
  hero->frameMotion = hero->position.subtract(hero->lastPosition);
}

bool applyPowerup(CMainCharacter*, int32_t) {
  traceStub("CMainCharacter::applyPowerup");
  return true;
}

void CMainCharacter::die(SDamage*) {
  traceStub("CMainCharacter::die");
  hitPoints = 0;
}
bool gGunHoldLock = false;
