// drawMenu's rows: the walk that sizes the list box, then the rows themselves with the body
// text, the staggered labels of a slide, the choice texts and sliders, and the side panels.
#include <cstdio>

#include "core/menus/menu.h"
#include "core/menus/menudrawlocal.h"
#include "core/menus/menulooks.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

namespace menudraw {

constexpr uint32_t kPanelTitleColour = 0xFFEADAC6u;
constexpr uint32_t kUnchosenSelected = 0xFF813525u;
constexpr uint32_t kUnchosenOther = 0xFF6E6E6Eu;
constexpr uint32_t kSlash = 0xFFFFFFFFu;
constexpr uint32_t kSliderOutlineSelected = 0x813525u, kSliderFillSelected = 0xFFE2C8u;
constexpr uint32_t kSliderOutline = 0x00005Au, kSliderFill = 0x00008Eu;

// During a slide the old and new menus can have different numbers of rows. A row past the end of
// one list reads as an empty label.
const char* labelOf(const SMenuItem* items, int32_t count, int i) { return i < count ? items[i].label : ""; }

// The body lines the rows start below, wrapped once per call.
bool wrapsBody(SDrawCall& call) {
  if (!call.dialogRows || !call.bodyShown) return false;
  // Zero lines means not wrapped yet, so bodyLines must be 0 when the call begins. measureRows and
  // drawRows both come through here, and the second normally finds the lines ready.
  if (call.bodyLines == 0) {
    const float scale = call.font->scale;
    // Wrapping measures at the scale drawBody prints with, so the breaks fit the printed width.
    // The caller's scale is put back afterwards.
    call.font->scale = 0.5f * call.layout.s;
    call.bodyLines = call.font->wrapTextLines(call.body, &call.bodyText[0][0], kBodyLines, kBodyLineSize,
                                              int(call.width * 0.5f));
    call.font->scale = scale;
  }
  return true;
}

// A panel spanning the screen symmetrically about its centre, from the narrow panel's left edge.
void widen(SMenuFrame* panel, float screenWidth) {
  const float left = panel->x - panel->width * 0.5f;
  // On a 640 wide screen, a panel centred at 200 and 160 wide has its left edge at 120. It becomes
  // 400 wide about 320, ending at 520.
  panel->width = (screenWidth * 0.5f - left) * 2.0f;
  panel->x = screenWidth * 0.5f;
}

// Moves the shared layout as well as drawing: the rows that follow start 62 units lower and are 25
// units narrower at each side. measureRows adds the same 62 units, so the two must be changed
// together.
void drawSidePanels(SDrawCall& call) {
  SMenuDrawLayout& l = call.layout;
  const EMenuId id = gMenuState.menuId;
  const SMenuLook& look = getMenuLook(id);
  l.y += 62.0f * l.s;
  l.listLeft += 25.0f * l.s;
  l.listRight -= 25.0f * l.s;
  const float panelX = l.listLeft + 160.0f * l.s * 0.45f;
  SMenuFrame title{160.0f * l.s, 275.0f * l.s, panelX, l.y - 2.5f * l.h, 1, 0xFFFFFFFFu, 1.0f, kMenuFrameLayered};
  if (id == EMenuId::kCheatResult) widen(&title, call.width);
  drawMenuFrame(&title);
  call.font->printCentred(int(title.x), int(title.y - l.h * 0.5f), kPanelTitleColour, kShadow,
                          gMenuState.menuTitle);
  SMenuFrame body = title;
  body.height = 298.0f * l.s;
  // The width and centre are set again because the copied title panel may have been widened, while
  // the body is widened by a test of its own.
  body.width = 160.0f * l.s;
  body.x = panelX;
  // The centre sits 0.47 of the height below the first row, so the panel's top edge lies slightly
  // above that row: 8.94 units at s = 1.
  body.y = 298.0f * l.s * 0.47f + l.y;
  if (look.wideBody) widen(&body, call.width);
  drawMenuFrame(&body);
  if (look.deepBody) drawMenuFrame(&body);
}

// Walks the rows as drawRows does but draws nothing, so that the list box can be sized before its
// contents. A change to the vertical steps in drawRows, drawSidePanels or drawBody has to be
// repeated here.
void measureRows(SDrawCall& call) {
  const SMenuDrawLayout& l = call.layout;
  const bool sidePanels = getMenuLook(gMenuState.menuId).sidePanels;
  float y = l.listTop;
  call.firstRowY = y;
  const bool body = wrapsBody(call);
  float widest = 0.0f;
  for (int i = 0; i < call.rows; i++) {
    if (i == 0) {
      if (sidePanels) y += 62.0f * l.s;
      call.firstRowY = y;  // where the body begins, when there is one
      // The extra line is the empty one drawBody leaves between the text and row 0.
      if (body) y += float(call.bodyLines + 1) * l.lineStep;
    }
    // The factor leaves room around the label. The selected row is printed at 0.55 against 0.5 for
    // the others, which alone makes it 1.1 times as wide.
    const float w = call.font->textWidth(call.items[i].label) * 1.2f;
    if (w > widest) widest = w;
    y += l.lineStep;
  }
  // After the loop y is one step past the last row, so that step is taken back. A single row
  // without a body keeps it, which leaves one line between firstRowY and lastRowY. With no rows
  // both stay at listTop.
  call.lastRowY = call.rows > 1 || (body && call.rows > 0) ? y - l.lineStep : y;
  call.listWidth = widest > call.titleBox.width ? widest : call.titleBox.width;
}

// The label of a row of a dialog-style menu while a slide runs: each row in turn, the last
// first on the way out and the first first on the way in.
void staggeredLabel(const SDrawCall& call, int i, char* out, size_t size) {
  const SMenuState& m = gMenuState;
  const char* previous = labelOf(m.prevMenuItems, m.prevMenuItemCount, i);
  const char* current = labelOf(m.menuItems, m.menuItemCount, i);
  const float v = call.layout.slide;
  const int r = call.rows;
  const float lines = call.bodyShown ? float(call.bodyLines) : 0.0f;
  // Each half of the slide is shared out among the rows and body lines. Four rows without a body
  // give a step of 0.125, while a lone row takes the whole half.
  const float step = r < 2 ? 0.5f : 0.5f / (float(r) + lines);
  out[0] = 0;
  if (call.layout.phase == 2) {
    // With four rows and no body, t reaches 0.5 at slide 0.5 for row 0 and at 0.625, 0.75 and
    // 0.875 for the rows after it. Until then the label stays empty. Body lines push the rows
    // further back, as they come first.
    const float t = (v - 0.5f - step * (float(i) + lines)) * (float(i) + 1.0f + lines) + 0.5f;
    if (t >= 0.5f) blendMenuText(previous, current, out, size, t);
    return;
  }
  // With the same four rows, row 3 is gone once the slide passes 0.125, while row 0 stays whole
  // until 0.375 and is gone after 0.5.
  const float t = (v - step * float(r - i - 1)) * (float(r) + lines);
  // Past its midpoint a row is blank until phase 2 brings in the new text. If the previous menu
  // was not a popup, nothing is shown during this phase.
  if (t > 0.5f || m.prevMenuPopup != 1) return;
  if (t < 0.0f)
    copyMenuText(previous, out, size);
  else
    blendMenuText(previous, current, out, size, t);
}

// Prints the lines wrapsBody stored and moves the shared y past them, so row 0 lands below the
// text. It has to run after wrapsBody and before the first label.
void drawBody(SDrawCall& call) {
  SMenuDrawLayout& l = call.layout;
  const float scale = call.font->scale;
  call.font->scale = 0.5f * l.s;
  for (int k = 0; k < call.bodyLines; k++) {
    char line[kBodyLineSize];
    if (gMenuState.menuSliding)
      blendMenuText(call.bodyText[k], call.bodyText[k], line, sizeof line, l.slide);
    else
      copyMenuText(call.bodyText[k], line, sizeof line);
    // In the dialog layout listLeft is the centre line of the column, not its left edge.
    call.font->printCentred(int(l.listLeft), int(l.y), kItemColour, kShadow, line);
    l.y += l.lineStep;
  }
  l.y += l.lineStep;  // one empty line before row 0
  call.font->scale = scale;
}

void drawToggle(const SDrawCall& call, const SMenuItem& item, bool selected) {
  const SMenuDrawLayout& l = call.layout;
  CFont* font = call.font;
  font->scale = 0.5f * l.s;
  // The second choice gets a column of fixed width, measured at 0.5 before the scale changes, so
  // the slash stays in place whatever the texts are and whichever is chosen.
  const float slashRight = l.listRight - font->textWidth("?????????");
  const float firstRight = slashRight - 2.0f * font->textWidth("/");
  const int y = int(l.y);
  const uint32_t unchosen = selected ? kUnchosenSelected : kUnchosenOther;
  const uint32_t chosen = selected ? selectedColour() : kItemColour;
  font->scale = 0.55f * l.s;
  font->printRight(int(slashRight), y, kSlash, kShadow, "/");
  const char* texts[2] = {item.choiceText, item.choiceText2};
  const float rights[2] = {firstRight, l.listRight};
  for (int k = 0; k < 2; k++) {
    // Value 0 picks choiceText and 1 picks choiceText2. With another value both are drawn as
    // unchosen.
    const bool isChosen = item.value == k;
    font->scale = (isChosen ? 0.55f : 0.5f) * l.s;
    font->printRight(int(rights[k]), y, isChosen ? chosen : unchosen, kShadow, texts[k]);
  }
}

void drawSlider(const SDrawCall& call, const SMenuItem& item, bool selected) {
  const SMenuDrawLayout& l = call.layout;
  const float r = l.listRight, y = l.y, step = l.lineStep, s = l.s;
  const uint32_t before = CMini3D::getColour();
  CMini3D::setColour(selected ? kSliderOutlineSelected : kSliderOutline);
  // The outline is a filled rectangle with the fill painted over it, so it has to be drawn first.
  CMini3D::fillRect(int(r - 180.0f * s - 2.0f), int(y + step * 0.5f - 2.0f), int(r + 2.0f), int(y + 0.75f * step + 2.0f));
  // The fill's corners are inclusive: one of no width would still show a column, so a value at
  // the bottom leaves the outline empty.
  const int fillLeft = int(r - 178.0f * s), fillRight = int(r - (1.0f - item.floatValue) * 178.0f * s);
  CMini3D::setColour(selected ? kSliderFillSelected : kSliderFill);
  // With the right edge at 600, s = 1 and a value of 0.5, the fill runs from 422 to 511. A value
  // of 1 takes it to 600.
  if (fillRight != fillLeft) CMini3D::fillRect(fillLeft, int(y + step * 0.5f), fillRight, int(y + 0.75f * step));
  CMini3D::setColour(before);
}

// The layout's y is the cursor for the whole walk. The panels, the body and the special rows all
// move it through the same object, so their order decides where each row lands.
void drawRows(SDrawCall& call) {
  const SMenuState& m = gMenuState;
  SMenuDrawLayout& l = call.layout;
  CFont* font = call.font;
  const EMenuId id = m.menuId;
  const SMenuLook& look = getMenuLook(id);
  l.y = l.listTop;
  const bool body = wrapsBody(call);
  for (int i = 0; i < call.rows; i++) {
    const SMenuItem& item = call.items[i];
    // This hangs on row 0, so a menu without rows gets no panels. They come before everything else
    // because they shift the layout and must lie beneath the text.
    if (i == 0 && look.sidePanels) drawSidePanels(call);
    if (i == 0 && look.beforeRows) drawSpecialBeforeRows(&l);
    const bool selected = i == m.menuSelection;
    const uint32_t colour = selected ? selectedColour() : kItemColour;
    font->scale = (selected ? 0.55f : 0.5f) * l.s;
    // drawScoreTallyRow and drawSaveSlotRow receive only the layout, so the row and its colour
    // have to be stored before they are called.
    l.row = i;
    l.rowColour = colour;
    if (id == EMenuId::kLevelScore) {
      // The tally draws its rows whole.
      drawScoreTallyRow(&l);
      l.y += l.lineStep;
      font->scale = 0.5f * l.s;
      continue;
    }
    if (id == EMenuId::kTitle) {
      CMini3D::setAlpha(titleAlpha(l.slide));
      font->scale = l.s;
      font->printCentred(int(call.width * 0.5f), int(call.height * 5.0f / 6.0f), colour, kShadow, item.label);
      CMini3D::setAlpha(1.0f);
    } else if (id == EMenuId::kSaveSlots) {
      // For a row that is not a slot this takes half a step off y, so with the full step below
      // such a row advances by half a line.
      drawSaveSlotRow(&l);
    } else if (call.dialogRows) {
      if (i == 0 && body) drawBody(call);
      char label[kMenuLabelSize];
      if (m.menuSliding)
        staggeredLabel(call, i, label, sizeof label);
      else
        copyMenuText(item.label, label, sizeof label);
      font->printCentred(int(l.listLeft), int(l.y), colour, kShadow, label);
    } else {
      font->printAt(int(l.listLeft), int(l.y), colour, kShadow, item.label);
    }
    // Choice values are printed in each row style, but toggles and sliders are left out of dialog
    // rows, whose labels are centred.
    if (item.kind == kMenuItemChoice) {
      font->printRight(int(l.listRight), int(l.y), colour, kShadow, item.valueText);
    } else if (item.kind == kMenuItemToggle && !call.dialogRows) {
      drawToggle(call, item, selected);
    } else if (item.kind == kMenuItemValue && !call.dialogRows) {
      drawSlider(call, item, selected);
    }
    l.y += l.lineStep;
    // The row drawers leave the font at various sizes, so it is reset for the next row and for
    // what follows the list.
    font->scale = 0.5f * l.s;
  }
}

}  // namespace menudraw
