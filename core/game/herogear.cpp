/*
 * Reads and changes single values of a hero's guns and of powerup actors. Each gun call looks its
 * slot up afresh with getGun and takes null as an empty slot, while the hero pointer itself is
 * used unchecked and must not be null. The powerup calls share one cast, whose null result marks
 * an actor of another type.
 */
#include "core/game/herogear.h"

#include "core/characters/mainchar.h"
#include "core/weapons/gun.h"
#include "core/weapons/powerup.h"

namespace herogear {

// The static_cast relies on castActor having matched the actor against the powerup type's hash
// first.
CPowerup* asPowerup(COrvexActor* actor) { return static_cast<CPowerup*>(castActor(actor, gPowerupType.hash)); }

}  // namespace herogear

bool heroHasGun(CMainCharacter* hero, int index) { return hero->getGun(index) != nullptr; }

float heroGunAmmo(CMainCharacter* hero, int index) {
  CGun* gun = hero->getGun(index);
  return gun ? gun->getAmmoCount() : 0.0f;
}

// The cast to int32_t drops the fraction, so 12.9 is set as 12; count must fit that type.
void setHeroGunAmmo(CMainCharacter* hero, int index, float count) {
  if (CGun* gun = hero->getGun(index)) gun->setAmmoCount(int32_t(count));
}

bool isHeroGunOwned(CMainCharacter* hero, int index) {
  CGun* gun = hero->getGun(index);
  return gun && gun->inArsenal;
}

void setHeroGunOwned(CMainCharacter* hero, int index, bool owned) {
  if (CGun* gun = hero->getGun(index)) gun->inArsenal = owned ? 1 : 0;
}

float heroGunLevel(CMainCharacter* hero, int index) {
  CGun* gun = hero->getGun(index);
  return gun ? gun->weaponLevel : 0.0f;
}

void setHeroGunLevel(CMainCharacter* hero, int index, float level) {
  if (CGun* gun = hero->getGun(index)) gun->setWeaponLevel(level);
}

bool isPowerup(COrvexActor* actor) { return herogear::asPowerup(actor) != nullptr; }

bool isPowerupAvailable(COrvexActor* actor) {
  CPowerup* p = herogear::asPowerup(actor);
  return p && p->active;
}

void setPowerupAvailable(COrvexActor* actor, bool available) {
  if (CPowerup* p = herogear::asPowerup(actor)) p->active = available ? 1 : 0;
}
