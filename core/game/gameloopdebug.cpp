// The debug keys, read only while the debug switch is on and no menu is open.
#include "core/game/game.h"
#include "core/game/gameloop.h"
#include "core/game/script.h"
#include "core/sound/sound.h"
#include "engine/model/motionctrl.h"
#include "engine/sound/sndmain.h"
#include "wincore/keyboard.h"
#include "wincore/vibration.h"

namespace gamedebug {

// Turns debug key presses into switches in gGame, the script's run state and the sound's mute.
// handleDebugKeys reads the keys and the helpers apply the change. Freezing the world is left to
// updateGameWorld, which tests gGame.debugPause.
constexpr int kKeyY = 21;
constexpr int kKeyZ = 44;
constexpr int kKeyM = 50;
constexpr int kKeyF5 = 63;
constexpr int kKeyF9 = 67;
constexpr int kKeyF10 = 68;
constexpr int kOverlayPages = 9;  // pages 0..8

bool gMuted = false;

// Without a script this reads as running, so F5 can still turn script debugging on, while F10,
// which needs a stopped script, does nothing.
int32_t scriptRunState() { return gScript ? gScript->runState : SCRIPT_RUNNING; }
void setScriptRunState(int32_t state) {
  if (gScript) gScript->runState = state;
}

void toggleDebugPause() {
  gGame.debugPause = !gGame.debugPause;
  if (gGame.debugPause) {
    gMouse.buttons = 0;
    gSound.pauseGameSounds(true);
    stopRumble();
  } else {
    gSound.pauseGameSounds(false);
    enableRumble();
  }
}

void toggleMute() {
  gMuted = !gMuted;
  if (gMuted) {
    gSound.stopGameSounds();
    muteSound(true);
  } else {
    muteSound(false);
    gSound.startLevel(false);
  }
}

}  // namespace gamedebug

void handleDebugKeys() {
  using namespace gamedebug;
  CKeyboard& keys = *gKeyboard;
  const bool control = keys.isCtrlDown();
  if (control && keys.wasKeyPressed(kKeyY)) toggleDebugPause();
  // Page 8 wraps to page 0: (8 + 1) % 9 = 0.
  if (control && keys.wasKeyPressed(kKeyZ)) gGame.overlayPage = (gGame.overlayPage + 1) % kOverlayPages;
  if (keys.isAltDown() && keys.wasKeyPressed(kKeyM)) gCharacterDebugDisplay = !gCharacterDebugDisplay;

  bool mute = control && keys.wasKeyPressed(kKeyM);
  // With script debugging on, F5 lets the script run on; with it off, F5 turns it on, unless the
  // game is debug-paused or the script is stopped: then it toggles the mute.
  if (keys.wasKeyPressed(kKeyF5)) {
    if (gGame.scriptDebug) {
      setScriptRunState(SCRIPT_RUNNING);
    } else if (!gGame.debugPause && scriptRunState() != SCRIPT_STOPPED) {
      gGame.scriptDebug = 1;
      gGame.scriptDebugView = 1;
      setScriptRunState(SCRIPT_RUNNING);
    } else {
      mute = true;
    }
  }
  if (gGame.scriptDebug && keys.wasKeyPressed(kKeyF10) && scriptRunState() == SCRIPT_STOPPED)
    setScriptRunState(SCRIPT_SINGLE_STEP);
  if (gGame.scriptDebug && keys.wasKeyPressed(kKeyF9) && gScript) gScript->stopSpeaker();
  // Ctrl+M and F5 only raise the flag, so both in one frame toggle the sound once, not on and off
  // again.
  if (mute) toggleMute();
}
