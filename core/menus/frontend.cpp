#include "core/menus/frontend.h"

#include <cmath>

#include "core/menus/menu.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/sound/sound.h"
#include "core/state/game.h"
#include "engine/base/kvstream.h"
#include "engine/base/stub.h"
#include "engine/base/timer.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenshot.h"
#include "engine/model/model.h"
#include "platform/window/msgbox.h"
#include "wincore/inputscript.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"

bool gFrontEndPlayMovies = true;
int32_t gFrontEndFirstPass = 1;

namespace {

constexpr uint32_t kBackdropColour = 0xFF2050A0;
constexpr int kHeadlessFrames = 3;
constexpr const char* kDemoMission = "1_demo.mis";

// The demo crate turns on the backdrop while its lid swings open and shut.
void drawCrate(CModel* crate, int frame) {
  CVector eye(0.0f, 3.2f, -7.5f);
  CEulerAngles look{0.3f, 0.0f, 0.0f};
  CMini3D::setCameraPosition(&eye);
  CMini3D::setCameraAngles(&look);
  CMini3D::setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
  CVector light(0.5f, -0.8f, 0.6f);
  CMini3D::setLightDirection(&light, 0);
  CMini3D::setLightColour(1.0f, 0.95f, 0.85f, 0);
  CMini3D::setAmbientLevel(0.35f);
  CEulerAngles turn{0.0f, 3.7f + 0.03f * float(frame), 0.0f};  // the hinge at the back
  CVector at(0.0f, 0.0f, 0.0f);
  float lid = 5.5f + 5.5f * std::sin(0.05f * float(frame));  // frame position over the 11 keys
  CMini3D::setPosition(&gZeroVector);  // the stack's base is the world
  CMini3D::pushMatrix(&turn, &at);
  crate->renderAtTime(nullptr, lid);
  CMini3D::popMatrix();
}

void drawFrame(CModel* crate, int frame) {
  CMini3D::beginScene();
  CMini3D::setColourARGB(kBackdropColour);
  CMini3D::clear(0x13);
  // The software clear is black whatever the colour: the backdrop is a rectangle over it.
  CMini3D::fillRect(0, 0, gDisplay.width - 1, gDisplay.height - 1);
  CMini3D::clear(2);  // the crate stands in front of the backdrop
  if (crate) drawCrate(crate, frame);
  CMini3D::endScene();
  CMini3D::present();
}

CModel* loadCrate() {
  char error[256] = "";
  CModel* crate = modelManager_get("crate", error);
  if (!crate) debugPrintf("**WARNING** runFrontEnd - no crate: %s\n", error);
  modelManager_printStats(&gDebugStream);
  return crate;
}

}  // namespace

namespace frontendwait {

bool keyOrButtonPressed() {
  for (uint8_t down : gKeyTable)
    if (down) return true;
  return false;
}

// The crate on its backdrop: a few frames headless, which it leaves as frontend.tga in the program
// folder, or in a window until the player presses a key or button.
void showCrate() {
  gSound.playFrontEndMusic("temp_music_ambient1.wav");
  CModel* crate = loadCrate();
  int frame = 0;
  if (plat::headless()) {
    for (; frame < kHeadlessFrames && !gQuitRequested; frame++) drawFrame(crate, frame);
    if (!writeScreenshot("frontend.tga")) debugPrintf("**WARNING** runFrontEnd - frontend.tga not written\n");
    debugPrintf("runFrontEnd: %d frames\n", int(gFrameCounter));
    return;
  }
  resetInput();
  while (!gQuitRequested && !keyOrButtonPressed()) {
    drawFrame(crate, frame++);
    sleepSeconds(1.0 / 60.0);  // no vertical sync in the software path: keep the loop from spinning
  }
  resetInput();  // the key that ended the front end is not the level's
  debugPrintf("runFrontEnd: %d frames\n", int(gFrameCounter));
}

}  // namespace frontendwait

namespace frontendtitle {

constexpr int32_t kTitleMenu = 1;
constexpr uint32_t kBlack = 0xFF000000;
// A headless run steps the title on a clock of 1/30 s a frame, so that an input script's waits
// are the same time on any machine.
constexpr uint32_t kHeadlessFrameTicks = 39322;
uint32_t gHeadlessTicks = 0;
uint32_t headlessClock() { return gHeadlessTicks += kHeadlessFrameTicks; }

void titleFrame(int32_t* result) {
  CMini3D::setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
  CMini3D::beginScene();
  CMini3D::setColourARGB(kBlack);
  CMini3D::clear(0x13);
  gGame.updateFrameTime();
  *result = updateMenu();
  drawMenu();
  CMini3D::endScene();
  CMini3D::present();
}

// The title menu, run frame by frame until its update answers. Headless, without an input script
// to answer it, it shows a few frames and goes on.
void runTitleMenu() {
  gMenuState.menuInGame = 0;
  // Building the title clears the controller in use; the player's stays.
  const int32_t controller = gGame.activeController[0];
  callMenu(kTitleMenu);
  gGame.activeController[0] = controller;
  const bool headless = plat::headless();
  if (headless) setFrameClock(headlessClock);
  gGame.resetFrameTimer();
  resetInput();
  int32_t result = kMenuResultNothing;
  for (int frame = 1; !gQuitRequested; frame++) {
    titleFrame(&result);
    if (result != kMenuResultNothing) break;
    if (headless && !isInputScriptRunning() && frame >= kHeadlessFrames) break;
    if (!headless) sleepSeconds(1.0 / 60.0);  // as the crate: no vertical sync to wait on
  }
  if (headless) {
    setFrameClock(nullptr);
    gGame.resetFrameTimer();  // the next frame is measured on the real clock again
  }
  openMenu(kMenuNone);
  gMenuState.menuInGame = 1;
}

}  // namespace frontendtitle

// Until the menus can reach a mission of the demo the program starts here: the demo crate and
// the title menu, and leaving the title plays the demo mission; closing the window ends the
// program from here. Its log lines keep the front end's name.
void runStandInFrontEnd() {
  traceStub("runFrontEnd");
  frontendwait::showCrate();
  if (!gQuitRequested) frontendtitle::runTitleMenu();
  if (!gQuitRequested) gGame.playLevel(kDemoMission);
}
