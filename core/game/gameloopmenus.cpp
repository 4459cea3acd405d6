// After the named events: the level's end by its script, the death timer, the open menu's input,
// and without a menu the player's pause, map and cinematic-skip keys.
#include "core/game/game.h"
#include "core/game/gameloop.h"
#include "core/game/levelcalls.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/game/savegame.h"
#include "core/game/script.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/menus/menu.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "wincore/keyboard.h"
#include "wincore/vibration.h"
#include "wincore/winstick.h"

namespace gamemenus {

constexpr int kKeyEscape = 1;
constexpr int kKeyEnter = 28;
constexpr int kKeyPadEnter = 28 + 256;
constexpr int kKeyM = 50;
constexpr int kActionMap = 8;
constexpr int kActionSkip = 15;  // the pad button that also closes menus
constexpr float kDeathDelay = 4.0f;

CCharacter* firstHero() { return gHeroes.count >= 1 ? heroCharacter(0) : nullptr; }
bool inLetterbox() { return gGame.letterboxMode != 0; }

// The pressed latch of the active controller's pad button bound to an action, or null.
int32_t* padLatch(int action) {
  const int32_t slot = gGame.activeController[0];
  const int32_t button = gGame.gamepadButton[action];
  if (slot < 0 || slot >= kNumControllerSlots || button < 0 || button >= kNumControllerButtons) return nullptr;
  return &gControllerSlots[slot].buttonLatch[button];
}

void clearPadLatch(int action) {
  if (int32_t* latch = padLatch(action)) *latch = 0;
}

void silenceGame() {
  gSound.pauseGameSounds(true);
  stopRumble();
}

void resumeGame() {
  gSound.pauseGameSounds(false);
  enableRumble();
}

void skipCinematic() {
  if (gScript) gScript->skipCinematic();
}

bool boundKeyPressed(int action) {
  const int key = gGame.keyButton[action];
  const int alternate = gGame.alternateKeyButton[action];
  return (key > 0 && gKeyboard->wasKeyPressed(key)) || (alternate > 0 && gKeyboard->wasKeyPressed(alternate));
}

// The key the pad's map button presses for the player: the one "Map" is bound to, so that the
// map check below takes it (and lets it go) after the player moved the map to another key; M
// when neither the key nor the alternate is a key code.
int mapKey() {
  for (int key : {gGame.keyButton[kActionMap], gGame.alternateKeyButton[kActionMap]})
    if (key > 0 && key < kNumKeyCodes) return key;
  return kKeyM;
}

void leave(bool levelEnded) {
  gLoop.leave = true;
  gLoop.levelEnded = levelEnded;
}

void runMenu() {
  gScore.pauseTimers();
  clearPadLatch(kActionSkip);
  gLoop.skipTimer = 0.0f;
  const int32_t result = gLevelCalls.updateMenu();
  if (result == kMenuResultLeave || result == kMenuResultQuit) {
    leave(false);
  } else if (result == kMenuResultLoadGame) {
    // The menu loaded a game into the current record: level play starts it next.
    saveGameCaptureSettings(&gSaves.current);
    gOverlay.startLevel();
    gGame.cacheTextures();
    gSaves.current.gameplayTime = gGame.playTime;
    gSaves.levelStart = gSaves.current;
    leave(false);
  } else if (result == kMenuResultSkipCinematic) {
    skipCinematic();
  }
  if (result != kMenuResultNothing) {
    openMenu(EMenuId::kNone);
    resumeGame();
    gGame.resetInput(false);
  }
}

void handleEscape() {
  if (isCreditsLevel()) {
    leave(false);
    return;
  }
  openMenu(EMenuId::kNone);
  CCharacter* hero = firstHero();
  if (inLetterbox()) {
    gKeyboard->pressKey(kKeyEnter);  // the skip below takes it as held long enough
    gLoop.skipKeyPressed = true;
    gLoop.skipTimer = 1.0f;
  } else if (hero && hero->getLifeState() > 0) {
    gLoop.deathTimer = -1.0f;
  } else {
    silenceGame();
    gLevelMap.stopSounds();
    openMenu(EMenuId::kPause);
  }
}

void handlePlayerKeys() {
  if (gScript && gScript->menuActive) {
    gLoop.skipTimer = 0.0f;
    return;
  }
  gScore.resumeTimers();
  clearPadLatch(kActionSkip);
  if (gKeyboard->wasKeyPressed(kKeyEscape)) {
    handleEscape();
    if (gLoop.leave) return;
  }
  if (getMenu() != EMenuId::kLevelMap) {
    int32_t* latch = padLatch(kActionMap);
    if (latch && *latch) {
      *latch = 0;
      gKeyboard->pressKey(mapKey());
    }
  }
  if (boundKeyPressed(kActionMap) && getMenu() == EMenuId::kNone && !isCreditsLevel()) {
    openMenu(EMenuId::kNone);
    if (!inLetterbox()) {
      silenceGame();
      openMenu(EMenuId::kLevelMap);
    }
  }
  if (inLetterbox() && (gKeyboard->isKeyDown(kKeyEnter) || gKeyboard->isKeyDown(kKeyPadEnter))) {
    if (gLoop.skipTimer < 1.0f) {
      gLoop.skipTimer += gGame.dt;
    } else {
      skipCinematic();
      resumeGame();
      gGame.resetInput(false);
      // The next cinematic's skip starts from nothing, and a key pressed for the player goes up:
      // held on, it would skip that cinematic at once and choose for the script's next menu.
      gLoop.skipTimer = 0.0f;
      if (gLoop.skipKeyPressed) gKeyboard->releaseKey(kKeyEnter);
      gLoop.skipKeyPressed = false;
    }
  }
}

}  // namespace gamemenus

void handleLevelEndAndDeath() {
  if (gScript && gScript->ended && getMenu() == EMenuId::kNone) {
    gScore.pauseTimers();
    gScore.stopLevelTimer();
    gScore.addEvent(kScoreLevelEnd);
    if (isCreditsLevel()) {
      quickSaveClear(&gSaves.quick);
      gSaves.levelStart.mapName[0] = 0;
      openMenu(EMenuId::kMain);
      gamemenus::leave(true);
      return;
    }
    gamemenus::silenceGame();
    openMenu(EMenuId::kLevelScore);
  }
  CCharacter* hero = gamemenus::firstHero();
  if (hero && hero->getLifeState() == 2 && gLoop.deathTimer >= 0.0f) {
    gLoop.deathTimer += gGame.dt;
    if (gLoop.deathTimer > gamemenus::kDeathDelay) gLoop.deathTimer = -1.0f;
  }
  if (gLoop.deathTimer < 0.0f) {
    gamemenus::silenceGame();
    if (getMenu() == EMenuId::kNone) openMenu(EMenuId::kGameOver);
  }
}

void handleMenuOrPlayerKeys() {
  if (getMenu() != EMenuId::kNone)
    gamemenus::runMenu();
  else
    gamemenus::handlePlayerKeys();
}
