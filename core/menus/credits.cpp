// The full-screen credits roll, the level's credit lines over play and the quick-save prompt.
#include "core/menus/credits.h"

#include "core/hud/chudpoly.h"
#include "core/menus/menu.h"
#include "core/menus/menusave.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/math/vector.h"
#include "engine/sound/sndmain.h"
#include "wincore/keyboard.h"

SCredits gCredits;

namespace credits {

constexpr uint32_t kPromptColour = 0xFFB4B4B4u;
constexpr uint32_t kShadow = 0xFF000000u;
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

}  // namespace credits

void CGame::rollCredits() {
  using namespace credits;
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

void loadCreditLines() {
  freeCreditText(gCredits.lines, gCredits.lineCount);
  gCredits.lineCount = 0;
  const int32_t count = loadCreditFile(gCredits.lines);
  if (count < 0) return;
  gCredits.lineCount = count;
  debugPrintf("loadCreditLines - %d lines\n", count);
  gCredits.scrollY = kCreditStartY;
}

void freeCreditLines() {
  freeCreditText(gCredits.lines, gCredits.lineCount);
  gCredits.lineCount = 0;
  gGame.showExitPrompt = 0;
}

void drawPressStartPrompt() {
  using namespace credits;
  CFont* font = gFonts.title;
  if (!font) return;
  const float savedScale = font->scale;
  font->scale = 0.5f;
  const int32_t h = font->textHeight("X");
  setPadArrowKeys(1);
  if (printCreditLines(gCredits.lines, gCredits.lineCount, int32_t(gCredits.scrollY), h, 46) >= 0) {
    const float width = float(gDisplay.width), s = width * 0.0015625f;
    font->printRight(int32_t(width - 46.0f * s), int32_t(60.0f * s), kPromptColour, kShadow, translateMessage("PRESS"));
    gCoreServices.drawIconText(int32_t(width - 86.0f * s), int32_t(85.0f * s), font,
                               translateMessage("@@startButtonName@@"));
    font->printRight(int32_t(width - 46.0f * s), int32_t(115.0f * s), kPromptColour, kShadow,
                     translateMessage("TO EXIT"));
    flushFonts();
    if (gMenuState.menuId == EMenuId::kNone) gCredits.scrollY -= kCreditScrollPerSecond * gGame.getTimeStep();
  }
  font->scale = savedScale;
}

void openQuickSavePrompt() {
  if (gCoreServices.savedPlayTime() <= 0.0f) return;
  gMenuState.quickSaveRequested = 1;
  callMenu(EMenuId::kQuickSavePrompt);
}
