#include "core/menus/frontend.h"

#include "engine/base/stub.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenshot.h"
#include "platform/window/msgbox.h"
#include "wincore/winrun.h"

namespace {

constexpr uint32_t kBackdropColour = 0xFF2050A0;
constexpr int kHeadlessFrames = 3;

void drawEmptyFrame() {
  CMini3D::beginScene();
  CMini3D::setColourARGB(kBackdropColour);
  CMini3D::clear(0x13);
  // The software clear is black whatever the colour: the backdrop is a rectangle over it.
  CMini3D::fillRect(0, 0, gDisplay.width - 1, gDisplay.height - 1);
  CMini3D::endScene();
  CMini3D::present();
}

}  // namespace

// Until the menus exist the front end shows an empty backdrop: a few frames headless, which it
// leaves as frontend.tga in the program folder, or in a window until the player closes it.
void runFrontEnd() {
  traceStub("runFrontEnd");
  if (plat::headless()) {
    for (int frame = 0; frame < kHeadlessFrames && !gQuitRequested; frame++) drawEmptyFrame();
    if (!writeScreenshot("frontend.tga")) debugPrintf("**WARNING** runFrontEnd - frontend.tga not written\n");
    debugPrintf("runFrontEnd: %d frames\n", int(gFrameCounter));
    return;
  }
  while (!gQuitRequested) {
    drawEmptyFrame();
    sleepSeconds(1.0 / 60.0);  // no vertical sync in the software path: keep the loop from spinning
  }
  debugPrintf("runFrontEnd: %d frames\n", int(gFrameCounter));
}
