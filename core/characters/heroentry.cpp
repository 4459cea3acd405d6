#include "core/characters/heroentry.h"

#include "core/characters/mainchar.h"
#include "engine/base/stub.h"

void prepareHeroMaterials() { traceStub("CMainCharacter::prepareMaterials"); }
void prepareHeroCigar() { traceStub("CMainCharacter::prepareCigar"); }
void bindHeroOverlayTextures() { traceStub("CMainCharacter::bindOverlayTextures"); }
int flickCigar(CMainCharacter*) {
  traceStub("CMainCharacter::flickCigar");
  return 0;
}
void updateBodyEffects(CMainCharacter* hero, float) {
  traceStub("CMainCharacter::updateBodyEffects");
  hero->frameMotion = hero->position.subtract(hero->lastPosition);
}
bool gGunHoldLock = false;
