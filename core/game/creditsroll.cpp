// CGame::rollCredits: the full-screen credits roll after the last level, over the credits
// background, until the text has left the top or a key ends it.
#include "core/game/game.h"
#include "core/hud/chudpoly.h"
#include "core/menus/credits.h"
#include "core/menus/menutextures.h"
#include "core/state/dfont.h"
#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/math/vector.h"
#include "engine/sound/sndmain.h"
#include "wincore/keyboard.h"

namespace creditsroll {

constexpr int kClearColour = 1;

bool exitKeyDown() {
  return gKeyboard->isKeyDown(kKeyEnter) || gKeyboard->isKeyDown(kKeyMouseMiddle) || gKeyboard->isKeyDown(kKeyEsc);
}

// The roll's frame up to its text: the whole screen, a still camera and the background picture.
void startRollFrame() {
  const float width = float(gDisplay.width), height = float(gDisplay.height);
  CMini3D::beginScene();
  CMini3D::clear(kClearColour);
  CMini3D::setViewport(0.0f, 0.0f, width, height);
  const CVector origin(0.0f, 0.0f, 0.0f);
  const CEulerAngles level{0.0f, 0.0f, 0.0f};
  CMini3D::setCameraPosition(&origin);
  CMini3D::setCameraAngles(&level);
  CMini3D::setZoom(1.0f);
  CHUDPoly background;
  background.x = float(gDisplay.width / 2);
  background.y = float(gDisplay.height / 2);
  background.width = width;
  background.height = height;
  background.texture = getMenuTexture(kMenuTexCreditBackground);
  background.draw(kHUDBlendOpaque);
}

}  // namespace creditsroll

void CGame::rollCredits() {
  using namespace creditsroll;
  float y = float(gDisplay.height);
  ::resetInput();
  char* lines[kMaxCreditLines] = {};
  const int32_t count = loadCreditFile(lines);
  if (count < 0) return;
  debugPrintf("CGame::rollCredits - %d lines\n", count);
  ::resetInput();
  const int32_t h = gFonts.title ? gFonts.title->textHeight("X") : 0;
  setPadArrowKeys(1);
  resetFrameTimer();
  CMini3D::setAlpha(1.0f);
  for (;;) {
    startRollFrame();
    const bool over = printCreditLines(lines, count, int32_t(y), h, -1) < 0;
    flushFonts();
    CMini3D::endScene();
    if (over) break;  // the text has left the top: this frame is not shown
    CMini3D::present();
    pollSound();
    if (exitKeyDown()) break;
    updateFrameTime();
    y -= kCreditScrollPerSecond * dt;
  }
  setPadArrowKeys(0);
  stopSoundOutput();
  ::resetInput();
  freeCreditText(lines, count);
}
