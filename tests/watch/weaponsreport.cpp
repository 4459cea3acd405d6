/*
 * Prints the hero's used guns, then goes through the set's actors for powerups, drones, turrets
 * and mines, reading their counters and states as they stand at the call. Without a hero the gun
 * part is skipped and the rest still runs.
 */
#include "tests/watch/weaponsreport.h"

#include "core/characters/mainchar.h"
#include "core/creatures/turret.h"
#include "core/weapons/drone.h"
#include "core/weapons/gun.h"
#include "core/weapons/mine.h"
#include "core/weapons/powerup.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"

void reportWeapons() {
  if (const CMainCharacter* hero = mainHero()) {
    for (int slot = 0; slot < CMainCharacter::kNumGuns; slot++) {
      CGun* gun = hero->guns[slot];
      // Empty slots and guns whose trigger was never pulled get no line.
      if (!gun || gun->pulls == 0) continue;
      debugPrintf("WEAPONS: gun %d '%s' pulls %d, shots %d, ammo %d\n", slot, gun->getDisplayName(), gun->pulls,
                  gun->shots, gun->ammoCount);
    }
  }
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    COrvexActor* a = gOrvexSet.setActors[i];
    if (auto* p = static_cast<CPowerup*>(castActor(a, gPowerupType.hash))) {
      // The wording rests on the active flag alone: any inactive powerup is printed as collected.
      debugPrintf("WEAPONS: powerup '%s' kind %d %s\n", p->name, p->kind, p->active ? "active" : "collected");
    } else if (auto* d = static_cast<CDrone*>(castActor(a, gDroneType.hash))) {
      debugPrintf("WEAPONS: drone '%s' kind %d state %d, attacks left %d\n", d->name, d->kind, d->state, d->attacksLeft);
    } else if (auto* t = static_cast<CTurret*>(castActor(a, gTurretType.hash))) {
      debugPrintf("WEAPONS: turret '%s' class %d fired %d, reloads %d, hit points %g\n", t->name, t->turretClass,
                  t->shotsFired, t->reloads, double(t->hitPoints));
    } else if (auto* m = static_cast<CMine*>(castActor(a, gMineType.hash))) {
      // Any state other than exploded is printed as armed.
      debugPrintf("WEAPONS: mine '%s' %s\n", m->name, m->state == CMine::kExploded ? "exploded" : "armed");
    }
  }
}
