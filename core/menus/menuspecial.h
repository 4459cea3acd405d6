// The menu screens that show more than their rows: the save slots, the pause screen's weapons,
// the control set-up screens and their controller pictures, level select with its area picture
// and scores, the level score tally and the cheat word wheel. drawMenu calls each at its point of
// the pass. Main thread only.
#pragma once

#include <cstdint>

#include "core/menus/menuids.h"

struct SMenuDrawLayout;

// Level select chooses its area picture again only when the selection, the menu or the area the
// row stands for changed: between two visits a played area opens and the next mission moves on.
struct SLevelSelectShown {
  int32_t selection = -1;
  EMenuId menuId = EMenuId{-1};  // none yet
  int32_t area = -2;             // the area whose picture is up, -1 the locked picture
};
extern SLevelSelectShown gLevelSelectShown;

// The screens' own steps around the rows, for the screens whose look asks for them; any other
// screen draws nothing there.
void drawSpecialBeforeRows(SMenuDrawLayout* layout);
void drawSpecialAfterRows(SMenuDrawLayout* layout);

// The screens, each drawn at its point of drawMenu's pass.
void drawSaveSlotFrames(SMenuDrawLayout* layout);
void drawSaveSlotRow(SMenuDrawLayout* layout);
void drawPauseWeapons(SMenuDrawLayout* layout);
void drawControllerBackdrop(SMenuDrawLayout* layout);
void drawControllerPicture(SMenuDrawLayout* layout);
void drawLevelSelect(SMenuDrawLayout* layout);
void drawScoreTally(SMenuDrawLayout* layout);
void drawScoreTallyRow(SMenuDrawLayout* layout);
void drawCheatWheel(SMenuDrawLayout* layout);
