// runFrontEnd: the outermost loop. Its top plays the movies, reloads the menu textures, starts
// the music and puts the title (and after a game the main menu) up; its frames run the menus;
// its dispatch starts a mission, resumes a loaded game, rolls the credits or quits.
#include "core/menus/frontendloop.h"

#include <cstdio>

#include "core/hud/overlay.h"
#include "core/menus/frontend.h"
#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menusave.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/menus/menuupdate.h"
#include "core/sound/sound.h"
#include "core/state/game.h"
#include "core/state/services.h"
#include "engine/base/kvstream.h"
#include "engine/base/timer.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenshot.h"
#include "engine/render/texture.h"
#include "engine/sound/sndmain.h"
#include "platform/window/msgbox.h"
#include "wincore/inputscript.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"
#include "wincore/winsave.h"
#include "wincore/winvideo.h"

namespace frontendloop {

constexpr const char* kIntroMovies[] = {"video\\LOGO", "video\\HALCYRON", "video\\INTRO"};
constexpr const char* kAttractMovie = "video\\QUELMATT";
constexpr const char* kFrontEndMusic = "temp_music_ambient1.wav";
constexpr const char* kLoadingPicture = "menu_background_ingame.tif";
constexpr float kLoadingSeconds = 0.1f;
constexpr double kFrameSleepSeconds = 1.0 / 60.0;
constexpr int kKeyD = 32;
constexpr int kKeyL = 38;
constexpr int kKeyM = 50;

// The loading picture for a moment (the pad's arrow keys as they were), an empty texture cache,
// then the front end's pictures, the HUD's and those every menu uses.
void reloadTextures() {
  const int padArrows = getPadArrowKeys();
  gCoreServices.showBitmap(kLoadingPicture, kLoadingSeconds);
  setPadArrowKeys(padArrows);
  resetTextureCache();
  CMini3D::noTexture();
  cacheAllMenuTextures();
}

constexpr int kHeadlessUnscriptedFrames = 3;

// Play may have put the real clock back: each loop top takes the headless one again.
void beginHeadlessTurn() {
  if (plat::headless()) setFrameClock(stepHeadlessClock);
}

void endHeadlessFrame() {
  if (!plat::headless() || isInputScriptRunning() || ++gFrontEnd.unscriptedFrames < kHeadlessUnscriptedFrames) return;
  if (!writeScreenshot("frontend.tga")) debugPrintf("**WARNING** runFrontEnd - frontend.tga not written\n");
  gQuitRequested = 1;
}

// What lives across turns of the loop.
struct SLoopState {
  int32_t movieStage = 0;  // 1 once the intro has played
  bool keepLevelData = false;
};

void loopTop(SLoopState& s) {
  SMenuState& m = gMenuState;
  beginHeadlessTurn();
  if (gFrontEnd.firstPass) openMenu(EMenuId::kTitle);
  s.keepLevelData = m.menuId == EMenuId::kMain;
  if (gFrontEnd.playMovies) {
    if (s.movieStage == 0) {
      for (const char* movie : kIntroMovies) playVideo(movie, nullptr);
      s.movieStage = 1;
    } else {
      playVideo(kAttractMovie, nullptr);
      s.keepLevelData = true;
    }
    gFrontEnd.playMovies = false;
    m.frontEndReturnMenu = EMenuId::kTitle;
  }
  gFrontEnd.firstPass = 0;
  m.menuInGame = 0;
  m.menuMissionName[0] = 0;
  resetInput();
  if (!s.keepLevelData) reloadTextures();
  gSound.playFrontEndMusic(kFrontEndMusic);
  gGameState.resetFrameTimer();
  resetIdleTimers();
  if (m.frontEndReturnMenu == EMenuId::kMain) {
    // Building the title clears the controller in use; the player's stays.
    const int32_t controller = gGameState.activeController[0];
    callMenu(EMenuId::kTitle);
    gGameState.activeController[0] = controller;
    callMenu(EMenuId::kMain);
    gCoreServices.storeSnapshot();
    const char* mission = gCoreServices.snapshotMission();
    snprintf(m.menuMissionName, sizeof m.menuMissionName, "%s", mission);
  } else if (m.menuId != EMenuId::kTitle) {
    openMenu(EMenuId::kTitle);
  }
}

// One frame of the menus; true when the loop goes on to the dispatch.
bool frame(int32_t* result) {
  CMini3D::setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
  CMini3D::beginScene();
  CMini3D::clear(0x13);
  gGameState.updateFrameTime();
  gSound.serviceFrame();
  *result = updateMenu();
  drawMenu();
  gCoreServices.drawIdleDim();
  CMini3D::endScene();
  CMini3D::present();
  endHeadlessFrame();
  if (getIdleTime() > kAttractIdleSeconds && gMenuState.menuId == EMenuId::kTitle) gFrontEnd.playMovies = true;
  if (gKeyboard) {
    if (gKeyboard->isKeyDown(kKeyLeftCtrl) && gKeyboard->wasKeyPressed(kKeyM)) {
      muteSound(!isSoundMuted());
      gSound.playFrontEndMusic(nullptr);
    }
    if (gKeyboard->isCtrlDown() && (gKeyboard->wasKeyPressed(kKeyD) || gKeyboard->wasKeyPressed(kKeyL))) return true;
  }
  return *result != kMenuResultNothing || gFrontEnd.playMovies;
}

void startMission() {
  SMenuState& m = gMenuState;
  m.frontEndReturnMenu = EMenuId::kMain;
  m.menuInGame = 1;
  gMenuSave.currentName[0] = 0;
  gSound.silenceGameChannels();
  if (m.menuMissionName[0])
    gCoreServices.playLevel(m.menuMissionName);
  else
    pickDeveloperMission();
  gCoreServices.freeLevelData();
}

void resumeLoadedGame() {
  gMenuState.frontEndReturnMenu = EMenuId::kMain;
  gMenuState.menuInGame = 1;
  gSound.silenceGameChannels();
  gCoreServices.resumeGame();
  gCoreServices.freeLevelData();
}

}  // namespace frontendloop

SFrontEnd gFrontEnd;

void runFrontEnd() {
  using namespace frontendloop;
  initStorageDevices();
  SLoopState state;
  for (;;) {
    loopTop(state);
    int32_t result = kMenuResultNothing;
    while (!frame(&result)) {
      // No vertical sync to wait on in a window: the loop must not spin.
      if (!plat::headless()) sleepSeconds(kFrameSleepSeconds);
    }
    if (gFrontEnd.playMovies && state.movieStage == 1) state.keepLevelData = true;
    switch (result) {
      case kMenuResultStart:
        startMission();
        break;
      case kMenuResultLeave:
        resumeLoadedGame();
        break;
      case kMenuResultQuit:
        gSound.silenceGameChannels();
        debugPrintf("runFrontEnd: %d frames\n", int(gFrameCounter));
        return;
      case kMenuResultCredits:
        gMenuState.frontEndReturnMenu = EMenuId::kMain;
        gCoreServices.rollCredits();
        break;
      default:
        if (!state.keepLevelData) gCoreServices.freeLevelData();
        break;
    }
  }
}
