/*
 * Stores one checkpoint of a level and puts it back into the level after it has been loaded
 * afresh. quickSaveCapture gathers the hero's place, guns and health limit, the taken powerups,
 * the damage of breakers, the story events and the clock, and marks the record valid at the end.
 * quickSaveRestore refuses a record not so marked and needs a hero in the level. Powerups and
 * breakers are found again by name, so these must be the same in the loaded level. The level map
 * keeps its checkpoint itself, outside the record.
 */
#include "core/game/quicksave.h"

#include <cstring>

#include "core/characters/mainchar.h"
#include "core/fx/fire.h"
#include "core/game/eventlog.h"
#include "core/game/herogear.h"
#include "core/game/mission.h"
#include "core/hud/levelmap.h"
#include "core/state/actortype.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "core/weapons/weapon.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"

// A name's position here is its index in eventFlags, so changing the order changes what the stored
// flags mean. kEventWalk holds the same indices and must follow.
const char* const kQuickSaveEventNames[kQuickSaveEvents] = {
    "HasRedKey",         "HasGreenKey",       "HasBlueKey",        "BlastDoor1Open",  "BlastDoor2Open",
    "BlastDoor3Open",    "NetworkNodeHit",    "bossRoom1Complete", "bossRoom2Complete", "bossRoom3Complete",
    "DestructSwitch1",   "DestructSwitch2",   "DestructSwitch3",   "DestructSwitch4"};

namespace quicksave {

constexpr int kNameSize = 32;
constexpr const char* kSwitchCounter = "SwitchCount";
// The events are walked keys, blast doors, boss rooms, the network node, then the switches.
constexpr int kEventWalk[kQuickSaveEvents] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 6, 10, 11, 12, 13};

// Names as the set and the mission hold them: up to 32 bytes, compared as written.
bool sameName(const char* a, const char* b) { return strncmp(a, b, kNameSize) == 0; }

// Keeps at most 31 characters. Filling with zeros first guarantees the terminator and leaves no
// old bytes behind a shorter name.
void copyName(char (&out)[kNameSize], const char* name) {
  memset(out, 0, kNameSize);
  size_t length = strnlen(name, kNameSize - 1);
  memcpy(out, name, length);
}

void capturePowerups(SQuickSave* save) {
  memset(save->powerups, 0, sizeof save->powerups);
  save->powerupCount = 0;
  int seen = 0;
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    if (!isPowerup(a)) continue;
    // Counts each powerup in the level, not just the taken ones that are stored. A level with too
    // many thus fails at its first checkpoint, and the stored names can't overrun their array.
    if (++seen > kQuickSaveMaxPowerups) FATAL("Too many powerups for quicksave.");
    if (!isPowerupAvailable(a)) copyName(save->powerups[save->powerupCount++], a->name);
  }
}

void captureBreakers(SQuickSave* save) {
  save->breakerCount = 0;
  for (int i = 0; i < gPortalSet.breakerCount; i++) {
    if (save->breakerCount >= kQuickSaveMaxBreakers) FATAL("Too many breakers for quicksave.");
    const CBreaker& b = gPortalSet.breakers[i];
    SQuickSave::SBreaker& entry = save->breakers[save->breakerCount++];
    copyName(entry.name, b.name);
    // Stored as a whole number, so a fraction is dropped: damage of 2.7 comes back as 2.
    entry.state = int32_t(b.damage);
  }
}

// Takes away what was already collected and brings nothing back, so it relies on a fresh level in
// which the other powerups are still there.
void restorePowerups(const SQuickSave* save) {
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    if (!isPowerup(a)) continue;
    for (int i = 0; i < save->powerupCount; i++)
      if (sameName(a->name, save->powerups[i])) {
        setPowerupAvailable(a, false);
        break;
      }
  }
}

void restoreBreakers(const SQuickSave* save) {
  // Pieces broken before the checkpoint break again now; their explosions were seen already.
  gFire.restoringCheckpoint = true;
  for (int i = 0; i < gPortalSet.breakerCount; i++) {
    CBreaker& b = gPortalSet.breakers[i];
    // There is no break, so if several entries share a name, each is applied in turn and the last
    // one stands.
    for (int k = 0; k < save->breakerCount; k++)
      if (sameName(b.name, save->breakers[k].name)) b.setDamage(float(save->breakers[k].state));
  }
  // Lowered as soon as the pieces are done, so that breakage during play is not handled as a
  // restore.
  gFire.restoringCheckpoint = false;
}

}  // namespace quicksave

SQuickSave::SQuickSave() { quickSaveClear(this); }

// Leaves the current weapon, health limit, powerups and breakers as they are. That holds because
// restore reads none of them while valid is 0, and a capture fills them all before setting it.
void quickSaveClear(SQuickSave* save) {
  memset(save->weapons, 0, sizeof save->weapons);
  save->weaponLevel = 0;
  save->valid = 0;
  save->position = CVector(0, 0, 0);
  save->orientation = CEulerAngles{0, 0, 0};
  memset(save->eventFlags, 0, sizeof save->eventFlags);
  save->switchCount = 0;
  save->levelTime = 0.0f;
}

int quickSaveCapture(SQuickSave* save) {
  CMainCharacter* hero = mainHero();
  // Without a hero nothing has been written yet, so an earlier checkpoint stays usable.
  if (!hero) return 0;
  save->currentWeapon = hero->getCurrentWeaponIndex();
  for (int i = 0; i < kQuickSaveGuns; i++) {
    bool has = heroHasGun(hero, i);
    save->weapons[i].ammoCount = has ? int32_t(heroGunAmmo(hero, i)) : 0;
    save->weapons[i].owned = has && isHeroGunOwned(hero, i) ? 1 : 0;
  }
  // One level stands for all guns: it is read from gun 0, and the restore gives it to each gun the
  // hero has.
  save->weaponLevel = heroHasGun(hero, 0) ? int32_t(heroGunLevel(hero, 0)) : 0;
  gLevelMap.saveCheckpoint();
  save->position = hero->position;
  save->orientation = hero->orientation;
  save->maxHitPoints = hero->maxHitPoints;
  save->levelTime = gScore.levelTime;
  quicksave::capturePowerups(save);
  quicksave::captureBreakers(save);
  // A flag that is false now keeps what it had; clearing is quickSaveClear's.
  for (int k : quicksave::kEventWalk)
    if (gEventList.evaluateCondition(kQuickSaveEventNames[k])) save->eventFlags[k] = 1;
  save->switchCount = gEventList.getCounter(quicksave::kSwitchCounter);
  // Set after all the fields are filled, because restore trusts the record on this mark alone.
  save->valid = 1;
  logSaveGame("save", "(checkpoint)", true);
  return 1;
}

int quickSaveRestore(SQuickSave* save) {
  if (!save->valid) return 0;
  CMainCharacter* hero = mainHero();
  if (!hero) {
    // With no hero to return to, the checkpoint is dropped, so a later call fails too until a new
    // capture.
    save->valid = 0;
    return 0;
  }
  for (int i = 0; i < kQuickSaveGuns; i++) {
    if (!heroHasGun(hero, i)) continue;
    setHeroGunOwned(hero, i, save->weapons[i].owned != 0);
    // Ammunition found in the fresh level before the return is kept: only raised, never lowered.
    float ammo = heroGunAmmo(hero, i);
    // With 40 saved, a gun holding 25 is raised to 40 and one holding 60 keeps its 60. Unlimited
    // ammunition is left alone, since a stored count would put a limit on it.
    if (ammo != float(kUnlimitedAmmo) && ammo < float(save->weapons[i].ammoCount))
      setHeroGunAmmo(hero, i, float(save->weapons[i].ammoCount));
    setHeroGunLevel(hero, i, float(save->weaponLevel));
  }
  // Follows the loop, so that ownership is settled before a weapon is selected.
  hero->setCurrentWeapon(save->currentWeapon);
  gLevelMap.restoreCheckpoint();
  hero->setLocationIfChanged(&save->position, &save->orientation);
  // The hero returns at full health: the hit points at the checkpoint were not stored, just the
  // limit.
  hero->hitPoints = save->maxHitPoints;
  hero->maxHitPoints = save->maxHitPoints;
  gScore.setLevelTime(save->levelTime);
  gScore.clearParts();
  quicksave::restorePowerups(save);
  quicksave::restoreBreakers(save);
  // Flags are only raised here. An event the checkpoint lacks is not cleared, so one already set
  // in the level stays set.
  for (int k : quicksave::kEventWalk)
    if (save->eventFlags[k]) gEventList.setPersistentEvent(kQuickSaveEventNames[k], 1);
  gEventList.setCounter(quicksave::kSwitchCounter, save->switchCount);
  logSaveGame("load", "(checkpoint)", true);
  return 1;
}
