// CGame::gameLoop: one loaded and reset mission from its first frame until the level ends.
#include "core/game/gameloop.h"

#include <cstdlib>

#include "core/game/game.h"
#include "core/game/levelcalls.h"
#include "core/game/script.h"
#include "core/game/vcrclock.h"
#include "core/menus/menu.h"
#include "core/sound/sound.h"
#include "core/state/score.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/window/msgbox.h"
#include "wincore/keyboard.h"
#include "wincore/vibration.h"
#include "wincore/winrun.h"

SGameLoopState gLoop;

namespace gameloop {


// QUELMAR_HEADLESS_FRAMES bounds a headless run to that many frames, stepped without pacing; the
// run then leaves the level as if the player quit.
int32_t askedHeadlessFrames() {
  if (!plat::headless()) return -1;
  const char* text = getenv("QUELMAR_HEADLESS_FRAMES");
  if (!text || !*text) return -1;
  char* end = nullptr;
  long frames = strtol(text, &end, 10);
  return (*end == 0 && frames > 0 && frames <= 100000) ? int32_t(frames) : -1;
}

// A headless run that names no bound plays gHeadlessDefaultFrames frames, each paced to 1/30 s as a
// display would (there is none to wait on). Either way a headless level runs on the headless clock.
constexpr double kPacedFrameSeconds = 1.0 / 30.0;

bool scriptEnded() { return gScript && gScript->ended; }

}  // namespace gameloop

int32_t gHeadlessDefaultFrames = 0;

bool CGame::gameLoop() {
  setTextureGameFlag(1);
  startGameLoopLevel();
  gLoop.framesLeft = gameloop::askedHeadlessFrames();
  const bool stepped = gLoop.framesLeft > 0;
  if (plat::headless()) {
    setFrameClock(stepHeadlessClock);
    resetFrameTimer();
    if (!stepped && gHeadlessDefaultFrames > 0) gLoop.framesLeft = gHeadlessDefaultFrames;
  }
  // A recorded demo steps its frames by its recording (QUELMAR_VCR_STEPS), over either clock.
  startRecordingClock();
  const bool paced = gLoop.framesLeft > 0 && !stepped;
  gLoop.running = true;
  for (;;) {
    if (isCreditsLevel()) startCreditsSong();
    const EMenuId menu = getMenu();
    const bool scriptMenu = gScript && gScript->menuActive;
    gKeyboard->setExtendedKeys(menu == EMenuId::kKeyCapture || (menu == EMenuId::kNone && !debugPause && !scriptMenu));
    if (getMenu() == EMenuId::kNone) {
      if (debugKeys) handleDebugKeys();
      gScore.advanceTimers();
    }
    if (getMenu() == EMenuId::kNone) updateGameWorld();
    gLevelCalls.drawFrame();
    pollGameEvents();
    handleLevelEndAndDeath();
    if (!gLoop.leave) handleMenuOrPlayerKeys();
    if (gLoop.leave) break;

    gLevelCalls.present();
    if (paced) sleepSeconds(gameloop::kPacedFrameSeconds);
    if (gameloop::scriptEnded() && getMenu() == EMenuId::kNone) {
      gLoop.levelEnded = true;
      break;
    }
    // A closed window or the end of a bounded run leaves as the pause menu's quit does; a run cut
    // short by its bound says so.
    if (gQuitRequested) break;
    if (gLoop.framesLeft > 0 && --gLoop.framesLeft == 0) {
      debugPrintf("GAME: the headless frame bound ended the level\n");
      break;
    }
    if (gLoop.firstFrame) {
      writeMemorySummary();
      gSound.startLevel(false);
      enableRumble();
      gLoop.firstFrame = false;
    }
    gLoop.diskAccessWarning = true;
    gWarnSyncDiskAccess = 1;
    updateFrameTime();
    gSound.serviceFrame();
  }
  gLoop.running = false;
  stopRecordingClock();
  leaveGameLoop();
  setTextureGameFlag(0);
  // The picture's tenth of a second runs on the level's clock: headless, a fixed number of frames.
  // A headless run keeps that clock for what level play shows next (the queued movies, the
  // credits roll), so those play alike every time too.
  if (gRenderReady) showBitmap("menu_background_ingame.tif", 0.1f);
  debugPrintf("} CGame::gameLoop()\n");
  return gLoop.levelEnded;
}
