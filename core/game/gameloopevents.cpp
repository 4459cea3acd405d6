// The named game events the loop polls after drawing each frame: game over, the teleporter's
// health refill, the quick-save request, the self-destruct countdown and the level map's marks.
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/game/gameloop.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/hud/hudmessages.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/menus/menu.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/chudtimer.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"
#include "engine/sound/sndmain.h"

namespace gameevents {

// Polls named conditions in gEventList and turns them into changes to the hero, saves, sound, HUD
// and level map. pollGameEvents is the entry: one-shot requests have their flag cleared as they
// are handled, while gameOver and startDestructTimer are left set here and act again on later
// polls. The hero is null when the level has none, so the code that uses it checks first.
CCharacter* firstHero() { return gHeroes.count >= 1 ? heroCharacter(0) : nullptr; }

bool isSet(const char* name) { return gEventList.evaluateCondition(name) != 0; }

void refillHealth() {
  // Cleared here, or the next poll would refill the health and play the sound again.
  gEventList.setGameFlag("EnteredTeleporter", 0);
  setNextSfxChannel(0);
  gSound.playSfx(&gGame, "powerup_health.wav @ 3.0");
  if (CCharacter* hero = firstHero()) hero->hitPoints = hero->maxHitPoints;
}

void stepDestructTimer() {
  const bool ended = isSet("endDestructTimer");
  if (ended) gSound.endCombatMusic();
  // An open menu holds the countdown and takes the white-out down, as the end event does.
  if (getMenu() != EMenuId::kNone || ended) {
    gHUDMessages->whiteOut = 0;
  } else {
    gSelfDestructTimer.update();
    gSound.startCombatMusic();
  }
  if (gSelfDestructTimer.value == gSelfDestructTimer.end) {
    gSound.endCombatMusic();
    CCharacter* hero = firstHero();
    // An expired timer is met again on later polls; the hit point test lets the death, white-out
    // and explosions happen once.
    if (hero && hero->hitPoints != 0.0f) {
      hero->hitPoints = 0.0f;
      gHUDMessages->whiteOut = 1;  // the HUD fades the screen to white from here
      createDestructExplosions();
    }
  }
  gOverlay.setDestructTimer(gSelfDestructTimer.value);
}

}  // namespace gameevents

void createDestructExplosions() {
  CCharacter* hero = gameevents::firstHero();
  if (!hero) return;
  const CVector centre = hero->position;
  // Five columns (x -20, -12, -4, 4, 12) by two rows (y 2 and 6) make ten explosions around the
  // hero, all at its z.
  for (float x = -20.0f; x <= 12.0f; x += 8.0f)
    for (float y = 2.0f; y <= 6.0f; y += 4.0f)
      gFire.createExplosion(CVector{centre.x + x, centre.y + y, centre.z}, 100.0f, 500.0f, 0.0f,
                            CExplosion::kVisualOnly);
}

void pollGameEvents() {
  // A negative death timer makes handleLevelEndAndDeath open the game-over menu without the
  // four-second delay.
  if (gameevents::isSet("gameOver")) gLoop.deathTimer = -1.0f;
  if (getMenu() == EMenuId::kNone && gameevents::isSet("EnteredTeleporter")) gameevents::refillHealth();
  // Under a menu the flag stays set, so the request waits for the menu to close. It is cleared
  // before the capture, so a failed capture is not retried.
  if (getMenu() == EMenuId::kNone && gameevents::isSet("performQuickSave")) {
    gEventList.setGameFlag("performQuickSave", 0);
    if (quickSaveCapture(&gSaves.quick))
      debugPrintf("GAME: quick save captured: %d breakers, %d powerups, level time %.1f\n", gSaves.quick.breakerCount,
                  gSaves.quick.powerupCount, double(gSaves.quick.levelTime));
  }
  if (gameevents::isSet("startDestructTimer")) gameevents::stepDestructTimer();
  if (gameevents::isSet("Objective")) {
    gLevelMap.updateObjectives();
    gEventList.setGameFlag("Objective", 0);
    gEventList.setPersistentEvent("Objective", 0);
  }
  if (gameevents::isSet("ClearMap")) {
    gLevelMap.revealAll();
    gEventList.setGameFlag("ClearMap", 0);
    gEventList.setPersistentEvent("ClearMap", 0);
  }
}
