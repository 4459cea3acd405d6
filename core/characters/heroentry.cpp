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

void setHeroBossMode(CMainCharacter* hero, bool on) {
  traceStub("CMainCharacter::setBossMode");
  hero->heroMode = on ? kHeroModeBoss : kHeroModeNormal;
  hero->controls.controlMode = on ? 1 : 0;
}
void setHeroFallMode(CMainCharacter* hero, bool on) {
  traceStub("CMainCharacter::setFallMode");
  if (!on) return;
  hero->heroMode = kHeroModeFall;
  hero->controls.controlMode = 1;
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
