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

SCredits gCredits;

namespace credits {

constexpr uint32_t kPromptColour = 0xFFB4B4B4u;
constexpr uint32_t kShadow = 0xFF000000u;

}  // namespace credits

void loadCreditLines() {
  // Lines from an earlier load go first: readCreditLines writes over the pointers without freeing
  // them. The count is cleared before the load, so a file that can't be opened leaves an empty
  // list.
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
  gGameState.showExitPrompt = 0;
}

void drawPressStartPrompt() {
  using namespace credits;
  CFont* font = gFonts.title;
  if (!font) return;
  // The title font is shared with other text, so its scale is put back at the end.
  const float savedScale = font->scale;
  font->scale = 0.5f;
  // Measured after the scale is set, so that the line spacing matches the half-size letters.
  const int32_t h = font->textHeight("X");
  setPadArrowKeys(1);
  if (printCreditLines(gCredits.lines, gCredits.lineCount, int32_t(gCredits.scrollY), h, 46) >= 0) {
    // The factor is 1/640, so the offsets are in units of a 640-wide screen: at a width of 1280 s
    // is 2 and the margin of 46 becomes 92 pixels.
    const float width = float(gDisplay.width), s = width * 0.0015625f;
    font->printRight(int32_t(width - 46.0f * s), int32_t(60.0f * s), kPromptColour, kShadow, translateMessage("PRESS"));
    gCoreServices.drawIconText(int32_t(width - 86.0f * s), int32_t(85.0f * s), font,
                               translateMessage("@@startButtonName@@"));
    font->printRight(int32_t(width - 46.0f * s), int32_t(115.0f * s), kPromptColour, kShadow,
                     translateMessage("TO EXIT"));
    flushFonts();
    // Scaled by the time step, so the speed is 32 pixels a second at any frame rate: a step of 0.5
    // s moves the lines by 16.
    if (gMenuState.menuId == EMenuId::kNone) gCredits.scrollY -= kCreditScrollPerSecond * gGameState.getTimeStep();
  }
  font->scale = savedScale;
}

void openQuickSavePrompt() {
  // Without play time in the save neither the request flag is set nor the menu called.
  if (gCoreServices.savedPlayTime() <= 0.0f) return;
  gMenuState.quickSaveRequested = 1;
  callMenu(EMenuId::kQuickSavePrompt);
}
