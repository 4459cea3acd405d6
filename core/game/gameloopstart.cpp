// The level start of the game loop: everything a level needs before its first frame.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/fx/fire.h"
#include "core/game/eventlog.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/gameloop.h"
#include "core/game/mission.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/game/vcrreplay.h"
#include "core/hud/loadbar.h"
#include "core/hud/overlay.h"
#include "core/menus/levelflags.h"
#include "core/menus/menu.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "core/weapons/sonic.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "shape/edtools.h"
#include "wincore/keyboard.h"

namespace gameloopstart {

// Prepares a level in one pass: startGameLoopLevel clears the loop state and debug switches, sets
// up cameras, effects and textures, then starts the timers, and last the event log and replay.
// Game sounds stay paused from the top until the level is ready. The order matters where a later
// step overrides an earlier reset, as the quick load and the credits level do.
constexpr const char* kCreditsSong = "quelmar-credits.wav @ 4.0";

CCharacter* firstHero() { return gHeroes.count >= 1 ? heroCharacter(0) : nullptr; }

}  // namespace gameloopstart

// Leaves gGame.debugKeys and gGame.hudOff alone, so those two last from level to level.
void resetLevelState() {
  gGame.enemiesFrozen = 0;
  gGame.scriptDebug = 0;
  gGame.setDebugView = 0;
  gGame.debugPause = 0;
  gGame.bigHead = 0;
  gGame.bigFeet = 0;
  gGame.overlayPage = 0;
  gGame.scriptDebugView = 0;
  gGame.controlsLocked = 0;
  gGame.showDebugShapes = 0;
  gGame.debugActor = nullptr;
  gGame.unlimitedAmmo = 0;
  gGame.setTimeFactor(1.0f, 0.0f);
}

// strcasecmp gives 0 on a match, hence the negation; letter case in the root name does not matter.
bool isCreditsLevel() { return !strcasecmp(gMission.rootName, "11_credits"); }

// Does nothing while the song is playing, so it can be called repeatedly and starts the song again
// only once it has ended.
void startCreditsSong() {
  if (!gSound.isPlaying(gLoop.creditsSong)) gLoop.creditsSong = gSound.playSfx(&gGame, gameloopstart::kCreditsSong);
}

void startGameLoopLevel() {
  debugPrintf("CGame::gameLoop() {\n");
  char heap[256];
  CEditorTools::heapReport(heap, int(sizeof heap));
  debugPrintf("%s\n", heap);
  // The address of a local stands in for the stack pointer in the log.
  int stackMark = 0;
  debugPrintf("ESP: %p\n", static_cast<void*>(&stackMark));

  // Drops the last level's leave flag, timers and song handle; a leave flag still set would end
  // the new level.
  gLoop = SGameLoopState{};
  gSound.pauseGameSounds(true);
  resetLevelState();
  setLevelFlagsFromName(gMission.rootName);
  gGame.videoCount = 0;

  getGameViewCamera(0)->init(gameloopstart::firstHero());
  getGameViewCamera(2)->init(nullptr);
  gGame.insetActive = 0;
  gGame.rebuildViews();
  gGame.messageTime = 0.0f;

  openMenu(EMenuId::kNone);
  setPadArrowKeys(0);
  memset(&gSaves.levelStart, 0, sizeof gSaves.levelStart);
  gFire.reset();
  gFire.reset();
  resetSonicState();  // no charge, wave or blast left from the last level
  gLoop.deathTimer = 0.0f;

  // Only the variable's presence counts: even an empty value turns the switch on, and an unset one
  // does not turn it off.
  if (getenv(kDebugKeysVariable)) gGame.debugKeys = 1;
  if (getenv(kHudOffVariable)) gGame.hudOff = 1;

  if (CCharacter* hero = gameloopstart::firstHero()) hero->playerIndex = 0;
  gOrvexSet.startScene();
  gOverlay.startLevel();
  gGame.cacheTextures();
  gScore.resetLevel();
  finishLoadBar(&gLoadBar);
  // drawGameFrame takes one off per frame, 3 to 0, and room streaming waits until it reaches 0.
  gGame.clearFrames = 3;

  debugPrintf("GAME: Autosaving...\n");
  resetIdleTimers();
  gGame.resetInput(false);
  gGame.resetFrameTimer();
  gScore.resumeTimers();
  gScore.startLevelTimer();
  gSound.stopMusic();

  if (!isCreditsLevel())
    gSound.setLevelLoop(gSound.ambientMusicName(gGame.getLevelIndex()));
  // Restored after the resets above, which would otherwise overwrite it; the flag is dropped so
  // the next level start is not restored too.
  if (gSaves.quickLoadPending) {
    quickSaveRestore(&gSaves.quick);
    gSaves.quickLoadPending = false;
  }
  if (gSaves.current.levelScores[0] > 0) gEventList.setPersistentEvent("IgnoreTutorial", 1);
  // Has to follow resetLevelState, which sets both to 0.
  if (isCreditsLevel()) gGame.bigHead = gGame.bigFeet = 1;
  gSound.pauseGameSounds(false);
  if (isCreditsLevel()) startCreditsSong();
  startEventLog();
  startLevelReplay();
  debugPrintf("Entering game loop...\n");
}
