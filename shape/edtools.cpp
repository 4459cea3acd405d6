/*
 * Runs a stack of modal tool windows over the current screen and passes input, clock and cursor
 * requests to a table of shell hooks. Opening a window saves the clip, the viewport and, where it
 * can be read, the frame buffer, then narrows the viewport to the window's interior. Painting puts
 * the saved picture back and draws the frame and title over it; popping frees the picture and
 * restores viewport and clip. Windows must therefore be popped in reverse order of opening. Font
 * metrics are cached and refreshed as windows are opened and painted, so the font has to be set
 * first.
 */
#include "shape/edtools.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/fatal.h"
#include "engine/base/textutil.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "platform/window/msgbox.h"
#include "platform/window/numlock.h"
#include "shape/edcontrols.h"

CFont* gEdFont = nullptr;
uint32_t gEdColours[kEdColourSlots + 1];
CEdControl* CEditorTools::capturedControl = nullptr;

namespace {

// Entry i is the default of slot i + 1, because resetColours copies the table in from slot 1.
const uint32_t kKitDefaults[kEdColourSlots] = {
    0xFF000000, 0xFFC0C0C0, 0xFFC0C0C0, 0xFFFFFF00, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFF000080, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF00FF00, 0xFF000000,
    0xFF000080, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF808080, 0xFF008000, 0xFF00FF00,
    0xFFC0C0C0, 0xFF000000, 0xFFC0C0C0, 0xFFC0C0C0, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF808080};

SEdToolsShell gShell;
SEdWindow gWindows[kEdMaxWindows];
int gDepth = 0;
int gBusyCount = 0;
int gSpareValue = 0;
int gCellWidth = 0;
int gLetterHeight = 0;
int gTallest = 0;

int scaled(int value) { return int(float(value) * gEdFont->scale); }

// Whether the frame-buffer rows reach the frame: the renderer's back buffer while the drawing layer
// holds it locked, or the software frame when no renderer draws. Outside a lock the layer points
// every row at its scratch line, which holds no picture of the screen.
bool frameBufferReachable() {
  if (CMini3D::frameBufferLocked) return true;
  return !gRenderReady && gFrameBufferRows[0] && gFrameBufferRows[0] != CMini3D::scratchLine;
}

}  // namespace

CEditorTools gEditorTools;

// The table is copied, so the caller's may go away, but the variables its pointers name must
// outlive their use here.
void setEdToolsShell(const SEdToolsShell& shell) { gShell = shell; }
const SEdToolsShell& edToolsShell() { return gShell; }

void setEdColour(int slot) { CMini3D::setColourARGB(gEdColours[slot]); }

void formatEdText(char* out, const char* format, va_list args) { vsnprintf(out, kEdTextSize, format, args); }

// This resets process-wide state, and the destructor pops whatever is open, so a second instance
// must not be made or destroyed while windows are up.
CEditorTools::CEditorTools() {
  gDepth = 0;
  resetColours();
}

CEditorTools::~CEditorTools() {
  while (gDepth > 0) popWindow();
  freeEdClipboardCopy();
}

// ---------------------------------------------------------------------------------------------
// Shell services

int CEditorTools::screenWidth() { return gDisplay.width; }
int CEditorTools::screenHeight() { return gDisplay.height; }
bool CEditorTools::fullScreen() { return gDisplay.windowMode == 0; }
bool CEditorTools::quitRequested() { return gShell.quitRequested && *gShell.quitRequested; }
// A missing scriptedInputLeft hook counts as no input left, so a headless run without a script
// gives up at once.
bool CEditorTools::headlessGiveUp() {
  return plat::headless() && !(gShell.scriptedInputLeft && gShell.scriptedInputLeft());
}
uint32_t CEditorTools::now() { return gShell.readTimer ? gShell.readTimer() : 0; }
void CEditorTools::resetInput() {
  if (gShell.resetInput) gShell.resetInput();
}
// Returns the old mask so that the caller can hand it back later. Without a shell mask the
// argument comes back and nothing is written, so the same pair of calls still works.
int CEditorTools::swapKeyMask(int mask) {
  if (!gShell.keyMask) return mask;
  int old = *gShell.keyMask;
  *gShell.keyMask = mask;
  return old;
}
int CEditorTools::wasKeyPressed(int code) { return gShell.wasKeyPressed ? gShell.wasKeyPressed(code) : 0; }
bool CEditorTools::isShiftDown() { return gShell.isShiftDown && gShell.isShiftDown(); }
bool CEditorTools::isCtrlDown() { return gShell.isCtrlDown && gShell.isCtrlDown(); }
bool CEditorTools::hasTypedChar() { return gShell.hasTypedChar && gShell.hasTypedChar(); }
int CEditorTools::getChar() { return gShell.getChar ? gShell.getChar() : 0; }
void CEditorTools::flushTypedChars() {
  if (gShell.flushTypedChars) gShell.flushTypedChars();
}
int CEditorTools::mouseX() { return gShell.mouseX ? *gShell.mouseX : 0; }
int CEditorTools::mouseY() { return gShell.mouseY ? *gShell.mouseY : 0; }
int CEditorTools::mouseButtons() { return gShell.mouseButtons ? *gShell.mouseButtons : 0; }
void CEditorTools::setMouseButtons(int bits) {
  if (gShell.mouseButtons) *gShell.mouseButtons = uint8_t(bits);
}
int CEditorTools::mouseWheel() { return gShell.mouseWheel ? *gShell.mouseWheel : 0; }
void CEditorTools::setMouseWheel(int count) {
  if (gShell.mouseWheel) *gShell.mouseWheel = count;
}

// ---------------------------------------------------------------------------------------------
// Metrics

void CEditorTools::refreshMetrics() {
  // The window operations come through here before they use the font, so a missing one stops with
  // this message instead of a null dereference.
  if (!gEdFont) FATAL("gEdFont must be set by the application.");
  gCellWidth = scaled(gEdFont->widest);
  gLetterHeight = gEdFont->charHeight('j');
  gTallest = scaled(gEdFont->tallest);
}
int CEditorTools::cellWidth() { return gCellWidth; }
int CEditorTools::letterHeight() { return gLetterHeight; }
int CEditorTools::tallestGlyph() { return gTallest; }

// ---------------------------------------------------------------------------------------------
// Window stack

int CEditorTools::windowDepth() { return gDepth; }
SEdWindow* CEditorTools::topWindow() { return gDepth > 0 ? &gWindows[gDepth - 1] : nullptr; }

// The rectangle passed in is the content area; margins and title band are added around it. At
// 1280x960 both margins are 10 pixels, so left 300 and right 900 give an outer window from 290 to
// 910. Sides that would leave the screen are cut to its edge.
void CEditorTools::openWindow(int left, int top, int right, int bottom, const char* title, int flags) {
  refreshMetrics();
  if (gDepth >= kEdMaxWindows) FATAL("Can't open another window!");
  SEdWindow& w = gWindows[gDepth++];
  memset(&w, 0, sizeof w);
  w.lastPercent = -1;
  int W = screenWidth(), H = screenHeight();
  int bx = W / 128, by = H / 96;
  int outerLeft = left - bx < 0 ? 0 : left - bx;
  int outerRight = right + bx > W ? W : right + bx;
  int outerTop = top - by, outerBottom = bottom + by;
  int band = 0;
  if (title) {
    static char lines[20][200];
    int count = gEdFont->wrapTextLines(title, &lines[0][0], 20, 200, outerRight - outerLeft - 2 * bx);
    // The joined lines are cut to the title field.
    size_t at = 0;
    for (int i = 0; i < count && at < kEdTitleSize - 1; i++) {
      if (i > 0) w.title[at++] = '\n';
      for (const char* p = lines[i]; *p && at < kEdTitleSize - 1; p++) w.title[at++] = *p;
    }
    w.title[at] = '\0';
    int T = gEdFont->textHeight(w.title) + gLetterHeight;
    int T1 = gEdFont->textHeight("j") + gLetterHeight;
    // A title taller than one line gets extra line spacing. Half the band goes above and half
    // below, so the content moves down and keeps its height: a band of 40 turns content rows 300
    // to 500 into 320 to 520, unless the screen edge cuts the window.
    band = T > T1 ? T + scaled(gEdFont->lineSpacing) : T1;
    outerTop -= band / 2;
    outerBottom += band / 2;
  }
  if (outerTop < 0) outerTop = 0;
  if (outerBottom > H) outerBottom = H;
  if (!(flags & 1)) {
    bool lockedHere = false;
    // gDepth already counts this window, so 1 means the first. Windows above it copy the frame if
    // it is reachable as things stand, and the unlock below runs just for a lock taken here.
    if (gDepth == 1 && gRenderReady) lockedHere = CMini3D::lockFrameBuffer() != 0;
    if (frameBufferReachable()) {
      size_t rowBytes = size_t(W) * size_t(gDisplay.bpp) / 8;
      w.background = static_cast<uint8_t*>(malloc(rowBytes * size_t(H)));
      // When the allocation fails the window still opens; paintWindowBackground then finds no copy
      // and leaves the screen as it is.
      if (w.background) {
        for (int y = 0; y < H; y++)
          if (gFrameBufferRows[y]) memcpy(w.background + rowBytes * size_t(y), gFrameBufferRows[y], rowBytes);
        w.savedRect[2] = W;
        w.savedRect[3] = H;
        w.backgroundMode[0] = W;
        w.backgroundMode[1] = H;
        w.backgroundMode[2] = gDisplay.bpp;
      }
    }
    if (lockedHere) CMini3D::unlockFrameBuffer();
  }
  // Clip and viewport have to be read before the setViewport below replaces them.
  memcpy(w.savedClip, CMini3D::clipRect, sizeof w.savedClip);
  CMini3D::getViewport(&w.savedViewport[0], &w.savedViewport[1], &w.savedViewport[2], &w.savedViewport[3]);
  w.left = outerLeft;
  w.top = outerTop;
  w.right = outerRight;
  w.bottom = outerBottom;
  CMini3D::setViewport(float(outerLeft + bx), float(outerTop + by + band), float(outerRight - bx),
                       float(outerBottom - by));
}

// The width grows to hold the title on one line plus two spaces. Taking the right edge as W - left
// keeps the window centred, at the cost of a pixel for odd differences: 401 on a 1280 screen gives
// 439 to 841, 402 wide.
void CEditorTools::openCentredWindow(int width, int height, const char* title, int flags) {
  refreshMetrics();
  if (title) {
    int needed = int(gEdFont->textWidth(title)) + 2 * gEdFont->getSpaceWidth();
    if (needed > width) width = needed;
  }
  int W = screenWidth(), H = screenHeight();
  int left = (W - width) / 2, top = (H - height) / 2;
  openWindow(left, top, W - left, H - top, title, flags);
}

void CEditorTools::openTextWindow(const char* title) {
  refreshMetrics();
  openCentredWindow(screenWidth() * 4 / 5, gLetterHeight, title, 0);
}

void CEditorTools::popWindow() {
  if (gDepth <= 0) FATAL("CEditorTools::popWindow() called but no window was opened!");
  SEdWindow& w = gWindows[gDepth - 1];
  free(w.background);
  w.background = nullptr;
  CMini3D::setViewport(w.savedViewport[0], w.savedViewport[1], w.savedViewport[2], w.savedViewport[3]);
  // The clip goes back after the viewport because setting a viewport sets the clip rectangle as
  // well.
  memcpy(CMini3D::clipRect, w.savedClip, sizeof w.savedClip);
  gDepth--;
}

void CEditorTools::paintWindowBackground() {
  if (gDepth <= 0) FATAL("paintWindowBackground called but no window was opened!");
  SEdWindow& w = gWindows[gDepth - 1];
  if (!w.background || !frameBufferReachable()) return;
  // A copy taken in another display mode no longer fits the frame buffer.
  if (w.backgroundMode[0] != screenWidth() || w.backgroundMode[1] != screenHeight() ||
      w.backgroundMode[2] != gDisplay.bpp)
    return;
  size_t rowBytes = size_t(w.backgroundMode[0]) * size_t(w.backgroundMode[2]) / 8;
  for (int y = 0; y < w.backgroundMode[1] && y < kFrameRows; y++)
    if (gFrameBufferRows[y]) memcpy(gFrameBufferRows[y], w.background + rowBytes * size_t(y), rowBytes);
}

void CEditorTools::paintWindow() {
  if (gDepth <= 0) FATAL("CEditorTools::paintWindow() called but no window was opened!");
  refreshMetrics();
  paintWindowBackground();
  SEdWindow& w = gWindows[gDepth - 1];
  float vp[4];
  CMini3D::getViewport(&vp[0], &vp[1], &vp[2], &vp[3]);
  // The viewport's right and bottom are exclusive: its clip rectangle ends on the frame's last
  // column and row.
  CMini3D::setViewport(float(w.left), float(w.top), float(w.right), float(w.bottom));
  setEdColour(2);
  CMini3D::drawRect(w.left, w.top, w.right - 1, w.bottom - 1);
  setEdColour(1);
  CMini3D::fillRect(w.left + 1, w.top + 1, w.right - 2, w.bottom - 2);
  // Drawn after the outline so that the bottom and right edges take this colour and the top and
  // left keep slot 2.
  setEdColour(3);
  CMini3D::drawHLine(w.left, w.bottom - 1, w.right - 1);
  CMini3D::drawVLine(w.right - 1, w.top, w.bottom - 1);
  if (w.title[0]) {
    int bx = screenWidth() / 128;
    int e = scaled(gEdFont->lineHeight) - 1;
    int th = gEdFont->textHeight(w.title), jh = gEdFont->textHeight("j");
    // Taking at least the height of "j" keeps the bar from shrinking under a title of low letters.
    // With e = 15, a height of 16 gives a bar of 16 + 3 = 19 rows, and one of 15 gives 75 / 4 =
    // 18.
    int g = th > jh ? th : jh;
    int barTop = w.top + gLetterHeight / 2 - 1;
    int barHeight = g > e ? g + e / 4 : e * 5 / 4;
    setEdColour(5);
    CMini3D::fillRect(w.left + bx, barTop, w.right - 1 - bx, barTop + barHeight - 1);
    CMini3D::setAlpha(1.0f);
    gEdFont->printCentredBetween(w.left, w.right, w.top + gLetterHeight / 2, gEdColours[4], 0, w.title);
    int y = w.top + g + e;
    setEdColour(2);
    CMini3D::drawHLine(w.left + bx, y, w.right - bx - 1);
    // With equal colours a second line would merge with the first into one thick line, so it is
    // left out.
    if (gEdColours[2] != gEdColours[3]) {
      setEdColour(3);
      CMini3D::drawHLine(w.left + bx, y - 1, w.right - bx - 1);
    }
  }
  CMini3D::setViewport(vp[0], vp[1], vp[2], vp[3]);
}

void CEditorTools::drawButtonSeparator(int rows) {
  if (gDepth <= 0) FATAL("CEditorTools::paintWindow() called but no window was opened!");
  refreshMetrics();
  SEdWindow& w = gWindows[gDepth - 1];
  int W = screenWidth(), H = screenHeight();
  int y = w.bottom - rows * (gTallest + H / 80) - (H / 96) * (rows + 1);
  // The line may fall above the content viewport, so the clip's top edge is moved to the window's
  // own top while it is drawn.
  int savedTop = CMini3D::clipRect[1];
  CMini3D::clipRect[1] = w.top;
  setEdColour(2);
  CMini3D::drawHLine(w.left + W / 128, y, w.right - W / 128 - 1);
  if (gEdColours[2] != gEdColours[3]) {
    setEdColour(3);
    CMini3D::drawHLine(w.left + W / 128, y - 1, w.right - W / 128 - 1);
  }
  CMini3D::clipRect[1] = savedTop;
}

void CEditorTools::printInWindow(const char* format, ...) {
  ED_FORMAT_TEXT(text, format);
  // The lock comes before paintWindow because the saved background can be put back only while the
  // frame buffer is reachable. A window must already be open, or paintWindow stops the program.
  CMini3D::lockFrameBuffer();
  paintWindow();
  gEdFont->print(text, CMini3D::clipRect[0], CMini3D::clipRect[1], gEdColours[13], 0);
  CMini3D::unlockFrameBuffer();
  showFrame();
}

void CEditorTools::showFrame() {
  flushFonts();
  CMini3D::present();
}

// ---------------------------------------------------------------------------------------------
// Busy cursor, keys, small utilities

void CEditorTools::beginBusy() {
  // Busy sections nest: the cursor is refreshed when the count leaves zero and when it returns
  // there, not at the levels between.
  if (++gBusyCount == 1 && gShell.refreshCursor) gShell.refreshCursor();
}
void CEditorTools::endBusy() {
  if (gBusyCount <= 0) return;
  if (--gBusyCount == 0 && gShell.refreshCursor) gShell.refreshCursor();
}
int CEditorTools::getBusyCount() { return gBusyCount; }
void CEditorTools::setBusyCount(int count) {
  if (count == gBusyCount) return;
  gBusyCount = count;
  if (gShell.refreshCursor) gShell.refreshCursor();
}

// Both entries are read before the test because reading clears them; a short-circuit would leave a
// stale press behind. Home is 71 on the keypad and 71 + 256 = 327 as the extended key, and the
// keypad one counts just while Num Lock is off. This needs the key mask at 511, since 127 folds
// 327 onto 71.
bool CEditorTools::isNavKeyPressed(int code) {
  int plain = wasKeyPressed(code);
  int extended = wasKeyPressed(code + 256);
  return extended || (plain && !plat::isNumLockOn());
}

// Each side stops short of its last corner, so no corner is stepped twice, and one counter runs
// round all four so that the pattern carries on past the corners. It starts at 1: with dash 4 the
// first dash is 3 pixels, then gaps and dashes of 4 follow. The dash must not be zero, as it feeds
// a modulo.
void CEditorTools::drawDottedRect(int x0, int y0, int x1, int y1, int dash) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  int counter = 1;
  auto step = [&](int x, int y) {
    if (counter % (2 * dash) < dash) CMini3D::drawPoint(x, y);
    counter++;
  };
  for (int x = x0; x < x1; x++) step(x, y0);
  for (int y = y0; y < y1; y++) step(x1, y);
  for (int x = x1; x > x0; x--) step(x, y1);
  for (int y = y1; y > y0; y--) step(x0, y);
}

void CEditorTools::resetColours() { memcpy(&gEdColours[1], kKitDefaults, sizeof kKitDefaults); }
int CEditorTools::getSpareValue() { return gSpareValue; }
void CEditorTools::setSpareValue(int value) { gSpareValue = value; }

// The leading :: picks the free function; without it this member would call itself.
void CEditorTools::formatByteSize(double bytes, char* out) { ::formatByteSize(bytes, out); }
