#include "core/game/herogear.h"

#include "core/characters/mainchar.h"
#include "core/hud/levelmap.h"
#include "core/weapons/gun.h"
#include "core/weapons/powerup.h"

namespace herogear {

int32_t currentWeapon(CMainCharacter* hero) { return hero->getCurrentWeaponIndex(); }
void setCurrentWeapon(CMainCharacter* hero, int32_t index) { hero->setCurrentWeapon(index); }
bool hasGun(CMainCharacter* hero, int index) { return hero->getGun(index) != nullptr; }
float gunAmmo(CMainCharacter* hero, int index) {
  CGun* gun = hero->getGun(index);
  return gun ? gun->getAmmoCount() : 0.0f;
}
void setGunAmmo(CMainCharacter* hero, int index, float count) {
  if (CGun* gun = hero->getGun(index)) gun->setAmmoCount(int32_t(count));
}
bool gunOwned(CMainCharacter* hero, int index) {
  CGun* gun = hero->getGun(index);
  return gun && gun->inArsenal;
}
void setGunOwned(CMainCharacter* hero, int index, bool owned) {
  if (CGun* gun = hero->getGun(index)) gun->inArsenal = owned ? 1 : 0;
}
float gunLevel(CMainCharacter* hero, int index) {
  CGun* gun = hero->getGun(index);
  return gun ? gun->weaponLevel : 0.0f;
}
void setGunLevel(CMainCharacter* hero, int index, float level) {
  if (CGun* gun = hero->getGun(index)) gun->setWeaponLevel(level);
}
CPowerup* asPowerup(COrvexActor* actor) { return static_cast<CPowerup*>(castActor(actor, gPowerupType.hash)); }
bool isPowerup(COrvexActor* actor) { return asPowerup(actor) != nullptr; }
bool isAvailable(COrvexActor* actor) {
  CPowerup* p = asPowerup(actor);
  return p && p->active;
}
void setAvailable(COrvexActor* actor, bool available) {
  if (CPowerup* p = asPowerup(actor)) p->active = available ? 1 : 0;
}
void mapSave() { gLevelMap.saveCheckpoint(); }
void mapRestore() { gLevelMap.restoreCheckpoint(); }

constexpr SHeroGearLinks kDefaults = {currentWeapon, setCurrentWeapon, hasGun,   gunAmmo,     setGunAmmo,
                                      gunOwned,      setGunOwned,      gunLevel, setGunLevel, isPowerup,
                                      isAvailable,   setAvailable,     mapSave,  mapRestore};

}  // namespace herogear

SHeroGearLinks gHeroGearLinks = herogear::kDefaults;

void resetHeroGearLinks() { gHeroGearLinks = herogear::kDefaults; }
