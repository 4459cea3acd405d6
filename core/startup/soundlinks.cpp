#include "core/startup/soundlinks.h"

#include <algorithm>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/sound/soundworld.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "core/world/orvexset.h"

namespace soundlinks {

int levelIndex() { return gGame.getLevelIndex(); }

// Hero 0 as the player's main character: its current weapon, that weapon's rounds and whether the
// gun in hand is firing.
bool heroGun(SHeroGunState* out) {
  COrvexActor* actor = gHeroes.count > 0 ? gHeroes.heroes[0] : nullptr;
  if (!actor || !castActor(actor, gMainCharacterType.hash)) return false;
  const CMainCharacter* hero = static_cast<const CMainCharacter*>(actor);
  out->weapon = hero->getCurrentWeaponIndex();
  out->ammo = hero->getAmmoCount(out->weapon);
  const CGun* gun = hero->getCurrentGun();
  out->firing = gun && gun->firing;
  return true;
}

// The set pass's per-frame list of awake characters, entry by entry; an entry the pass emptied
// (its character gone) is as far as can be.
int awakeCharacters(float* distancesSq, int capacity) {
  const int count = std::min(capacity, kMaxTrackedCharacters);
  for (int i = 0; i < count; i++) {
    const STrackedCharacter& entry = gOrvexSet.tracked[i];
    distancesSq[i] = entry.actor ? entry.distanceSquared : 1e30f;
  }
  return count;
}

void restartLoopingSfx() { gEventList.restartLoopingSfx(); }

}  // namespace soundlinks

void linkSoundWorld() {
  gSoundWorld.getLevelIndex = soundlinks::levelIndex;
  gSoundWorld.getHeroGun = soundlinks::heroGun;
  gSoundWorld.getAwakeCharacters = soundlinks::awakeCharacters;
  gSoundWorld.restartLoopingSfx = soundlinks::restartLoopingSfx;
}
