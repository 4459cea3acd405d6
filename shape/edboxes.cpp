// Message, warning, error and status boxes, button boxes and yes/no questions.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "platform/window/msgbox.h"
#include "shape/edcontrols.h"
#include "shape/edtools.h"
#include "shape/strlist.h"

namespace {

using K = CEditorTools;

// Clears the display-toggle flag while a system box is up and puts its truth value back.
class CDisplayToggleOff {
 public:
  CDisplayToggleOff() {
    uint8_t* flag = edToolsShell().displayToggle;
    if (flag) {
      // Only zero or non-zero is kept, so a flag that held 5 comes back as 1. With no flag pointer
      // in the shell, nothing is written.
      saved_ = *flag != 0;
      *flag = 0;
    }
  }
  ~CDisplayToggleOff() {
    if (uint8_t* flag = edToolsShell().displayToggle) *flag = saved_ ? 1 : 0;
  }

 private:
  bool saved_ = false;
};

// The end of every modal loop: input cleared, the background put back, the window popped.
void closeDialog() {
  K::resetInput();
  if (gRenderReady) CMini3D::lockFrameBuffer();
  K::paintWindowBackground();
  CMini3D::unlockFrameBuffer();
  K::popWindow();
}

// A caret marks the next character as the hot key, and buttonBox strips it: "Yes to ^All" shows as
// "Yes to All" with A as its key. The order of the labels matters, since the callers turn button
// indices into answers.
const char* const kYesNo[] = {"^Yes", "^No"};
const char* const kYesNoCancel[] = {"^Yes", "^No", "^Cancel"};
const char* const kYesAllNoCancel[] = {"^Yes", "Yes to ^All", "^No", "^Cancel"};

// Builds a list for buttonBox, which rewrites labels in place, and passes on its result: the
// button's index, or -1 when the question was cancelled.
int askButtons(const char* text, const char* const* labels, int count) {
  CStrList list;
  for (int i = 0; i < count; i++) list.add(labels[i]);
  return K::buttonBox(text, &list, 0);
}

plat::MsgResult systemQuestion(const char* text, plat::MsgButtons buttons) {
  CDisplayToggleOff off;
  return plat::messageBox(edToolsShell().productName, text, buttons, plat::MsgResult::Cancel);
}

}  // namespace

// Outside full screen, or without a font, the system's box does the work. Otherwise a centred
// window is redrawn until a typed character, a click on OK, a quit request or headlessGiveUp ends
// the loop.
void CEditorTools::messageBox(const char* caption, const char* text, uint32_t colour) {
  if (!fullScreen() || !gEdFont) {
    CDisplayToggleOff off;
    plat::messageBox(caption ? caption : "", text, plat::MsgButtons::Ok);
    return;
  }
  refreshMetrics();
  if (plat::headless()) {
    // The box is drawn once and logged; a headless run never waits on it.
    char line[kEdTextSize + 64];
    snprintf(line, sizeof line, "%s: %s\n", caption ? caption : "", text);
    debugPrint(line);
    fputs(line, stderr);
  }
  int W = screenWidth(), H = screenHeight();
  int c = cellWidth(), l = letterHeight(), g = tallestGlyph();
  int b = int(gEdFont->textWidth("Cancel")) + W / 40;
  // Height of the strip below the text: the button plus a gap. With H at 480 it is g + 6 + 2 * 5,
  // so g + 16.
  int u = g + H / 80 + 2 * (H / 96);
  int textW = int(gEdFont->textWidth(text)), textH = gEdFont->textHeight(text);
  int captionW = caption ? int(gEdFont->textWidth(caption)) : 0;
  int width = captionW;
  if (textW > width) width = textW;
  if (b > width) width = b;
  width += 4 * c;
  if (caption && width < captionW + 2 * gEdFont->getSpaceWidth()) width = captionW + 2 * gEdFont->getSpaceWidth();
  openCentredWindow(width, textH + 2 * l + u, caption, 0);
  // Read once the window is open, since the layout needs its area. The corners are inclusive,
  // which is why y1 itself serves as the button's bottom row.
  const int* clip = CMini3D::clipRect;
  int x0 = clip[0], y0 = clip[1], x1 = clip[2], y1 = clip[3];
  CEdButton ok;
  ok.setRect((x0 + x1 - b) / 2 + 1, y1 + 1 - g - H / 80, (x0 + x1 - b) / 2 + b, y1, "OK");
  resetInput();
  for (;;) {
    CMini3D::lockFrameBuffer();
    paintWindow();
    drawButtonSeparator(1);
    gEdFont->print(text, (x0 + x1 - textW) / 2, (y0 + y1 - textH - u) / 2, colour, 0);
    ok.draw(1);
    drawMousePointer();
    CMini3D::unlockFrameBuffer();
    showFrame();
    // Tested after the frame is shown, so the box appears at least once even when a quit is
    // already pending.
    bool done = quitRequested();
    while (hasTypedChar()) {
      getChar();
      done = true;
    }
    if (ok.processInput()) done = true;
    if (done || headlessGiveUp()) break;
  }
  closeDialog();
  ok.releaseMouse();
}

void CEditorTools::message(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  messageBox("Message", text, gEdColours[6]);
}

void CEditorTools::warning(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  messageBox("Warning", text, gEdColours[7]);
}

void CEditorTools::error(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  messageBox("Error", text, gEdColours[8]);
}

// Shows one frame and returns without waiting. showFrame is not called again after the background
// is painted back, so the status text is the last frame shown until other code shows one.
void CEditorTools::status(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  if (!gEdFont) {
    debugPrintf("Status: %s\n", text);
    return;
  }
  refreshMetrics();
  int statusW = int(gEdFont->textWidth("Status")), textW = int(gEdFont->textWidth(text));
  int width = (statusW > textW ? statusW : textW) + 4 * cellWidth();
  if (width < statusW + 2 * gEdFont->getSpaceWidth()) width = statusW + 2 * gEdFont->getSpaceWidth();
  openCentredWindow(width, gEdFont->textHeight(text) + 2 * letterHeight(), "Status", 0);
  if (!quitRequested()) {
    CMini3D::lockFrameBuffer();
    paintWindow();
    const int* clip = CMini3D::clipRect;
    gEdFont->printCentredBetween(clip[0], clip[2], clip[1] + letterHeight(), gEdColours[12], 0, text);
    CMini3D::unlockFrameBuffer();
    showFrame();
  }
  if (gRenderReady) CMini3D::lockFrameBuffer();
  paintWindowBackground();
  CMini3D::unlockFrameBuffer();
  popWindow();
}

// Returns the index of the chosen button, or -1 for Escape, a quit request, a headless run that
// gives up, or a null or empty list. Carets are stripped from the caller's own list, so its labels
// come back changed.
int CEditorTools::buttonBox(const char* text, CStrList* labels, int vertical) {
  if (!labels || labels->count <= 0) return -1;
  refreshMetrics();
  int n = labels->count;
  int W = screenWidth(), H = screenHeight(), g = tallestGlyph();
  CEdButton* buttons = new CEdButton[size_t(n)];
  int b = int(gEdFont->textWidth("Cancel")) + W / 40;
  for (int i = 0; i < n; i++) {
    char label[200];
    snprintf(label, sizeof label, "%s", labels->get(i));
    if (char* caret = strchr(label, '^')) {
      buttons[i].hotKey = caret[1];
      memmove(caret, caret + 1, strlen(caret + 1) + 1);
      labels->set(i, label);
    }
    // Measured once the caret is gone. The widest label sets b for all the buttons, with "Cancel"
    // as the least width.
    int w = int(gEdFont->textWidth(label)) + W / 40;
    if (w > b) b = w;
  }
  int r = g + H / 80;
  // The buttons stand W / 128 - 1 apart across (H / 96 - 1 down), and the area holds them as placed:
  // from three buttons on, an area counted with narrower gaps would clip the last button's far
  // edge, and a column started one row above the client area would lose the first one's top.
  int gapX = W / 128 - 1, gapY = H / 96 - 1;
  int areaW, areaH;
  if (vertical) {
    areaW = b;
    areaH = n * r + (n - 1) * gapY;
  } else {
    // With W at 640, gapX is 4 and this narrower count uses 3: two buttons need 2b + 4 either way,
    // but three need 3b + 8 where it gives 3b + 7. The next line takes the larger.
    areaW = n * b + (n - 1) * (W / 128 - 2) + 1;
    if (areaW < n * b + (n - 1) * gapX) areaW = n * b + (n - 1) * gapX;
    areaH = r;
  }
  int textW = text ? int(gEdFont->textWidth(text)) : 0;
  int width = areaW > textW ? areaW : textW;
  if (width < textW + 2 * gEdFont->getSpaceWidth()) width = textW + 2 * gEdFont->getSpaceWidth();
  openCentredWindow(width, areaH, text, 0);
  const int* clip = CMini3D::clipRect;
  int x0 = clip[0], y0 = clip[1], x1 = clip[2], y1 = clip[3];
  int left0 = x0 + (x1 - x0 - areaW + 1) / 2;
  for (int i = 0; i < n; i++) {
    if (vertical) {
      int top = y0 + i * (r + gapY);
      buttons[i].setRect(left0, top, left0 + b - 1, top + r - 1, labels->get(i));
    } else {
      int left = left0 + i * (b + gapX);
      buttons[i].setRect(left, y1 + 1 - r, left + b - 1, y1, labels->get(i));
    }
  }
  resetInput();
  int oldMask = swapKeyMask(511);
  int focus = 0;
  // -2 means undecided, as -1 is already the answer for a cancelled box.
  int answer = -2;
  while (answer == -2) {
    // Adding n - 1 steps back without a negative remainder: with three buttons, Shift+Tab on
    // button 0 gives 2 % 3 = 2.
    if (wasKeyPressed(kEdKeyTab)) focus = isShiftDown() ? (focus + n - 1) % n : (focus + 1) % n;
    if (quitRequested()) answer = -1;
    while (hasTypedChar()) {
      int ch = toupper(getChar());
      for (int i = 0; i < n && buttons[i].hotKey; i++)
        if (toupper(uint8_t(buttons[i].hotKey)) == ch) answer = i;
      if (ch == '\r' || ch == '\n') answer = focus;
      if (ch == 27) answer = -1;
    }
    // Runs after the keys, so a click in the same pass overrides a typed answer. A button that
    // holds the mouse also takes the focus, and with it the Enter key.
    for (int i = 0; i < n; i++) {
      if (buttons[i].processInput()) answer = i;
      if (buttons[i].hasMouse()) focus = i;
    }
    if (answer != -2) break;
    CMini3D::lockFrameBuffer();
    paintWindow();
    for (int i = 0; i < n; i++) buttons[i].draw(i == focus);
    drawMousePointer();
    CMini3D::unlockFrameBuffer();
    showFrame();
    if (headlessGiveUp()) answer = -1;
  }
  // Destroying the buttons releases the mouse if one of them still holds it; otherwise
  // capturedControl would point at freed memory and block the other controls.
  delete[] buttons;
  swapKeyMask(oldMask);
  closeDialog();
  return answer;
}

int CEditorTools::confirm(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  if (!fullScreen() || !gEdFont) {
    CDisplayToggleOff off;
    return plat::messageBox("Are you sure?", text, plat::MsgButtons::YesNo, plat::MsgResult::No) ==
           plat::MsgResult::Yes;
  }
  return askButtons(text, kYesNo, 2) == 0;
}

int CEditorTools::askYesNo(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  if (!fullScreen() || !gEdFont) return systemQuestion(text, plat::MsgButtons::YesNo) == plat::MsgResult::Yes;
  return askButtons(text, kYesNo, 2) == 0;
}

int CEditorTools::askYesNoCancel(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  if (!fullScreen() || !gEdFont) {
    plat::MsgResult r = systemQuestion(text, plat::MsgButtons::YesNoCancel);
    return r == plat::MsgResult::Yes ? 1 : r == plat::MsgResult::No ? 0 : -1;
  }
  // Turns button order into answers: Yes 1, No 0, Cancel -1. A cancelled box returns -1, which
  // must be caught before it is used as an index.
  static const int kMap[] = {1, 0, -1};
  int i = askButtons(text, kYesNoCancel, 3);
  return i < 0 ? -1 : kMap[i];
}

int CEditorTools::askYesAllNoCancel(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  // Yes gives 1, Yes to All 2, No 0 and Cancel -1. The button box serves in windowed mode too, as
  // the system questions used above have at most three buttons.
  static const int kMap[] = {1, 2, 0, -1};
  int i = askButtons(text, kYesAllNoCancel, 4);
  return i < 0 ? -1 : kMap[i];
}
