// The level's credit lines over play and the quick-save prompt.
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

char* gCreditLines[kMaxCreditLines] = {};
int32_t gCreditLineCount = 0;
float gCreditScrollY = kCreditStartY;

namespace credits {

constexpr uint32_t kPromptColour = 0xFFB4B4B4u;
constexpr uint32_t kShadow = 0xFF000000u;

}  // namespace credits

void loadCreditLines() {
  freeCreditText(gCreditLines, gCreditLineCount);
  gCreditLineCount = 0;
  const int32_t count = loadCreditFile(gCreditLines);
  if (count < 0) return;
  gCreditLineCount = count;
  debugPrintf("loadCreditLines - %d lines\n", count);
  gCreditScrollY = kCreditStartY;
}

void freeCreditLines() {
  freeCreditText(gCreditLines, gCreditLineCount);
  gCreditLineCount = 0;
  gGameState.showExitPrompt = 0;
}

void drawPressStartPrompt() {
  using namespace credits;
  CFont* font = gTitleFont;
  if (!font) return;
  const float savedScale = font->scale;
  font->scale = 0.5f;
  const int32_t h = font->textHeight("X");
  setPadArrowKeys(1);
  if (printCreditLines(gCreditLines, gCreditLineCount, int32_t(gCreditScrollY), h, 46) >= 0) {
    const float width = float(gDisplay.width), s = width * 0.0015625f;
    font->printRight(int32_t(width - 46.0f * s), int32_t(60.0f * s), kPromptColour, kShadow, translateMessage("PRESS"));
    gCoreServices.drawIconText(int32_t(width - 86.0f * s), int32_t(85.0f * s), font,
                               translateMessage("@@startButtonName@@"));
    font->printRight(int32_t(width - 46.0f * s), int32_t(115.0f * s), kPromptColour, kShadow,
                     translateMessage("TO EXIT"));
    flushFonts();
    if (gMenuState.menuId == EMenuId::kNone) gCreditScrollY -= kCreditScrollPerSecond * gGameState.getTimeStep();
  }
  font->scale = savedScale;
}

void openQuickSavePrompt() {
  if (gCoreServices.savedPlayTime() <= 0.0f) return;
  gMenuState.quickSaveRequested = 1;
  callMenu(EMenuId::kQuickSavePrompt);
}
