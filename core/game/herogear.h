// What the save data and the quick save reach of the hero's guns, the mission's powerups and the
// level map, as one table of functions. By default the weapon entries read and set the hero's
// current weapon, each gun entry reads the hero's gun slots, the powerup entries read and set a
// powerup's active byte and the map entries copy the level map's exploration into its checkpoint
// and back. A test seam: nothing in the game fills it otherwise; the quick-save tests put guns and
// powerups of their own here. Game thread only.
#pragma once

#include <cstdint>

#include "core/weapons/weapon.h"

class CMainCharacter;
class COrvexActor;

constexpr int kHeroGuns = 8;

struct SHeroGearLinks {
  // The hero's guns, by index 0..7.
  int32_t (*getCurrentWeaponIndex)(CMainCharacter* hero);
  void (*setCurrentWeapon)(CMainCharacter* hero, int32_t index);
  bool (*hasGun)(CMainCharacter* hero, int index);
  float (*getAmmoCount)(CMainCharacter* hero, int index);
  void (*setAmmoCount)(CMainCharacter* hero, int index, float count);
  bool (*isOwned)(CMainCharacter* hero, int index);
  void (*setOwned)(CMainCharacter* hero, int index, bool owned);
  float (*getWeaponLevel)(CMainCharacter* hero, int index);
  void (*setWeaponLevel)(CMainCharacter* hero, int index, float level);
  // Mission actors that are powerups: whether the actor is one, and its available flag (set
  // while it waits in the world, clear once the hero took it).
  bool (*isPowerup)(COrvexActor* actor);
  bool (*isPowerupAvailable)(COrvexActor* actor);
  void (*setPowerupAvailable)(COrvexActor* actor, bool available);
  // The level map's explored cells into its checkpoint copy and back.
  void (*saveMapCheckpoint)();
  void (*restoreMapCheckpoint)();
};
extern SHeroGearLinks gHeroGearLinks;

// Puts every entry back to its default.
void resetHeroGearLinks();
