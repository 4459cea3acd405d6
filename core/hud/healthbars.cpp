// The enemy health bars of a boss fight (up to three, in the order added) and the countdown the
// game asks the HUD to show. Adding a bar and removing the last one drive the combat music and
// the boss-fight timer of the score.
#include "core/hud/hudmessages.h"
#include "core/hud/overlay.h"
#include "core/sound/sound.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/score.h"
#include "engine/base/fatal.h"

namespace healthbars {

// The bar at index i goes; the later ones move down with their flashes.
void removeAt(COverlay& hud, int i) {
  for (int j = i; j + 1 < hud.healthBarCount; j++) {
    hud.healthBarActor[j] = hud.healthBarActor[j + 1];
    hud.healthBarFlash[j] = hud.healthBarFlash[j + 1];
  }
  hud.healthBarCount--;
}

// Removes every bar of the actor; true when one went.
bool removeAll(COverlay& hud, const COrvexActor* actor) {
  bool removed = false;
  for (int i = 0; i < hud.healthBarCount;) {
    if (hud.healthBarActor[i] == actor) {
      removeAt(hud, i);  // the vacated index is looked at again
      removed = true;
    } else {
      i++;
    }
  }
  return removed;
}

}  // namespace healthbars

void COverlay::addHealthBar(COrvexActor* actor, int) {
  for (int i = 0; i < healthBarCount; i++)
    if (healthBarActor[i] == actor) return;
  if (healthBarCount >= kMaxHealthBars) {
    debugPrintf("OVERLAY: **WARNING** Too many health bars\n");
    return;
  }
  healthBarActor[healthBarCount] = actor;
  healthBarFlash[healthBarCount] = 0.0f;
  healthBarCount++;
  gSound.startCombatMusic();
  gScore.startBossTimer();
}

void COverlay::removeHealthBar(COrvexActor* actor) {
  healthbars::removeAll(*this, actor);
  if (healthBarCount != 0) return;
  gSound.endCombatMusic();
  gScore.stopBossTimer();
  gScore.addEvent(kScoreBossKill);
}

void COverlay::flashHealthBar(COrvexActor* actor, float damage) {
  if (!actor || !(damage > 0.0f)) return;
  for (int i = 0; i < healthBarCount; i++) {
    if (healthBarActor[i] != actor) continue;
    const auto* character = static_cast<CCharacter*>(castActor(actor, gCharacterType.hash));
    const float maximum = character ? character->maxHitPoints : 0.0f;
    // No maximum to measure against: the strongest flash.
    float f = maximum > 0.0f ? damage / maximum + 0.15f : 1.0f;
    if (f > 1.0f) f = 1.0f;
    if (f > healthBarFlash[i]) healthBarFlash[i] = f;
    return;
  }
}

void COverlay::setDestructTimer(float seconds) {
  timerShown = 1;
  timerValue = seconds;
}

void COverlay::forgetActor(const COrvexActor* actor) {
  if (!actor) return;
  healthbars::removeAll(*this, actor);
  gHUDMessages->forgetActor(actor);
}
