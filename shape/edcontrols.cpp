/*
 * Runs and draws a scroll bar, buttons and check boxes by polling: a caller places a control, then
 * has it process input and draw on each pass. A press inside a control stores it in
 * CEditorTools::capturedControl, and the others ignore the mouse until the button is let go or the
 * control is destroyed. The scroll bar keeps its press point, action and repeat clock in
 * file-level variables, which works because one control at a time can hold the mouse. Its thumb is
 * derived from position, range and page, and a drag turns the thumb's place back into a position.
 */
#include "shape/edcontrols.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "shape/edtools.h"

namespace {

// The controls' process-wide mouse state.
int gScrollAction = 0;  // 0 drag, 1 back arrow, 2 forward arrow, 3 page back, 4 page forward
uint32_t gLastRepeat = 0;
int32_t gRepeatCountdown = 0;
int gPressX = 0, gPressY = 0;
int gPressPosition = 0, gPressThumbStart = 0;

using K = CEditorTools;

int textWidth(const char* text) { return int(gEdFont->textWidth(text ? text : "")); }

// A 2D line as single points. The drawing layer's 2D lines show only through the renderer, and the
// kit's dialogs draw into the locked frame buffer, where they would leave nothing.
void drawPointLine(int x0, int y0, int x1, int y1) {
  int dx = x1 - x0, dy = y1 - y0;
  // One step per pixel of the longer axis leaves no gaps; equal ends give a single point. From
  // (0,0) to (4,2) the rows are 0, 1, 1, 2, 2.
  int steps = std::max(std::abs(dx), std::abs(dy));
  for (int i = 0; i <= steps; i++) {
    int x = steps ? x0 + int(std::lround(double(dx) * i / steps)) : x0;
    int y = steps ? y0 + int(std::lround(double(dy) * i / steps)) : y0;
    CMini3D::drawPoint(x, y);
  }
}

}  // namespace

CEdControl::~CEdControl() { releaseMouse(); }
bool CEdControl::hasMouse() const { return CEditorTools::capturedControl == this; }
void CEdControl::captureMouse() { CEditorTools::capturedControl = this; }
void CEdControl::releaseMouse() {
  // The test keeps one control's release or destruction from taking the mouse away from another.
  if (hasMouse()) CEditorTools::capturedControl = nullptr;
}
void releaseEdControl(CEdControl* control) {
  if (control) control->releaseMouse();
}

// ---------------------------------------------------------------------------------------------
// Scroll bar

void CEdScrollBar::setPosition(int left, int top, int right, int bottom) {
  x0 = left;
  y0 = top;
  x1 = right + 1;
  y1 = bottom + 1;
  // The arrow boxes are as long as the bar is thick. Corners 0,0 to 200,10 give a track from 10 to
  // 191, the end exclusive. A square bar counts as vertical.
  if (bottom - top < right - left) {
    horizontal = 1;
    trackStart = left + (bottom - top);
    trackEnd = right - (bottom - top) + 1;
  } else {
    horizontal = 0;
    trackStart = top + (right - left);
    trackEnd = bottom - (right - left) + 1;
  }
  if (x1 - x0 <= 3 || y1 - y0 <= 3 || trackEnd - trackStart <= 3)
    FATAL("CEdScrollBar::setPosition - invalid dimensions.");
}

void CEdScrollBar::computeThumb() {
  // When all items fit, the thumb fills the track; the early return also keeps range - page from
  // being zero in the division below.
  if (page >= range || range <= 0) {
    thumbStart = trackStart;
    thumbEnd = trackEnd;
    return;
  }
  int T = trackEnd - trackStart;
  if (T <= 0) FATAL("CEdScrollBar::computeThumb - invalid dimensions");
  int thickness = horizontal ? y1 - y0 : x1 - x0;
  // With T = 100, range 50, page 10 and position 20, the size is 20 and the start lies 80 * 20 /
  // 40 = 40 pixels into the track, provided the bar is no thicker than 20. The 64-bit products
  // keep large ranges from overflowing.
  int size = int(int64_t(page) * T / range);
  if (size < thickness) size = thickness;
  if (size > T) size = T;
  int start = trackStart + int(int64_t(T - size) * position / (range - page));
  if (start < trackStart) start = trackStart;
  int end = start + size;
  if (end > trackEnd) {
    end = trackEnd;
    start = end - size;
    if (start < trackStart) start = trackStart;
  }
  thumbStart = start;
  thumbEnd = end;
}

void CEdScrollBar::clampPosition() {
  // The upper bound goes first, so a page larger than the range ends at 0: range 3 with page 10
  // gives -7, then 0.
  if (position > range - page) position = range - page;
  if (position < 0) position = 0;
}

void CEdScrollBar::clampIndex(int* index) {
  // Moves the index into the visible page, where scrollTo moves the page to the index. Position 5
  // with page 10 allows 5 through 14.
  clampPosition();
  if (*index < position) *index = position;
  if (*index > position + page - 1) *index = position + page - 1;
}

void CEdScrollBar::scrollTo(int index) {
  if (index < position) position = index;
  if (index >= position + page) position = index - page + 1;
  clampPosition();
}

void CEdScrollBar::trackIndex(int* index) {
  if (*index > range - 1) *index = range - 1;
  if (*index < 0) *index = 0;
  // The order matters: the page first follows the index, then the mouse or wheel moves the page,
  // and last the index is pulled after it. Scrolling to the index after the input would undo the
  // user's scrolling.
  scrollTo(*index);
  processInput(1);
  clampPosition();
  clampIndex(index);
}

int CEdScrollBar::getThickness() { return K::screenWidth() / 48; }
int CEdScrollBar::getHorizontalThickness() {
  // Scaled so that both bars look equally thick on a 4:3 display. In whole numbers, left to right,
  // 640 by 480 gives 13 * 480 / 640 = 9, then 9 * 4 / 3 = 12.
  return (K::screenWidth() / 48) * K::screenHeight() / K::screenWidth() * 4 / 3;
}

void CEdScrollBar::runAction() {
  int along = horizontal ? K::mouseX() : K::mouseY();
  switch (gScrollAction) {
    case 1:
      position -= step;
      break;
    case 2:
      position += step;
      break;
    case 3:
      // The position may have moved since the thumb was last worked out. Once the thumb reaches
      // the cursor, releasing the mouse ends the paging.
      computeThumb();
      if (thumbStart <= along)
        releaseMouse();
      else
        position -= page;
      break;
    case 4:
      computeThumb();
      if (thumbEnd >= along)
        releaseMouse();
      else
        position += page;
      break;
  }
}

// A bar without the mouse handles the wheel and looks for a new press; one that holds it goes on
// with the action chosen at the press. While another control holds the mouse, wheel turns are
// discarded, not saved up.
void CEdScrollBar::processInput(int wheelAllowed) {
  CEdControl* owner = CEditorTools::capturedControl;
  if (owner && owner != this) {
    K::setMouseWheel(0);
    return;
  }
  if (!owner) {
    if (wheelAllowed) {
      // A wheel notch counts 120 and moves three steps: a reading of 240 with step 1 lowers
      // position by 6.
      position -= (K::mouseWheel() / 120) * step * 3;
      K::setMouseWheel(0);
      clampPosition();
    }
    int mx = K::mouseX(), my = K::mouseY();
    if (!(K::mouseButtons() & 1) || mx < x0 || mx >= x1 || my < y0 || my >= y1) return;
    captureMouse();
    gPressX = mx;
    gPressY = my;
    gPressPosition = position;
    computeThumb();
    gPressThumbStart = thumbStart;
    int along = horizontal ? mx : my;
    // The regions are tested in order along the bar, so each else relies on the earlier bounds. A
    // press on the thumb goes on to the drag code below in the same pass.
    if (along < trackStart)
      gScrollAction = 1;
    else if (along >= trackEnd)
      gScrollAction = 2;
    else if (along < thumbStart)
      gScrollAction = 3;
    else if (along < thumbEnd)
      gScrollAction = 0;
    else
      gScrollAction = 4;
    gLastRepeat = K::now();
    gRepeatCountdown = 0;  // the first action runs at once
    if (gScrollAction != 0) {
      runAction();
      clampPosition();
      gRepeatCountdown = int32_t(kScrollFirstRepeat);
      return;
    }
  }
  if (!(K::mouseButtons() & 1)) {
    releaseMouse();
    return;
  }
  if (gScrollAction >= 1) {
    uint32_t t = K::now();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ticks.
    int32_t elapsed = int32_t(t - gLastRepeat);
    gLastRepeat = t;
    gRepeatCountdown -= elapsed;
    if (gRepeatCountdown <= 0) {
      gRepeatCountdown = int32_t(kScrollRepeat);
      runAction();
    }
    if (K::fullScreen() && edToolsShell().setMousePosition) edToolsShell().setMousePosition(gPressX, gPressY);
  } else {
    computeThumb();
    int size = thumbEnd - thumbStart;
    int pressAlong = horizontal ? gPressX : gPressY;
    int along = horizontal ? K::mouseX() : K::mouseY();
    // Cursor limits that keep the thumb on the track. For a track of 10 to 110, a thumb of 20 and
    // a press at 45 with the thumb at 40, along is held to 15 through 95 and start to 10 through
    // 90.
    int low = pressAlong - (gPressThumbStart - trackStart);
    int high = low + (trackEnd - trackStart - size);
    if (along < low) along = low;
    if (along > high) along = high;
    int start = gPressThumbStart + (along - pressAlong);
    if (K::fullScreen() && edToolsShell().setMousePosition) {
      if (horizontal)
        edToolsShell().setMousePosition(along, K::mouseY());
      else
        edToolsShell().setMousePosition(K::mouseX(), along);
    }
    int travel = trackEnd - trackStart - size;
    // An unmoved thumb keeps the position from the press, because pixels are too coarse to give it
    // back: with range - page at 1000 and travel 80, position 505 lies at pixel 40, which converts
    // to 500. The travel test also guards the division.
    if (page >= range)
      position = 0;
    else if (start == gPressThumbStart)
      position = gPressPosition;
    else if (travel <= 0 || start >= trackStart + travel)
      position = range - page;
    else
      position = int(int64_t(start - trackStart) * (range - page) / travel);
  }
  clampPosition();
}

void CEdScrollBar::draw() {
  computeThumb();
  setEdColour(27);
  CMini3D::drawRect(x0, y0, x1 - 1, y1 - 1);
  setEdColour(26);
  CMini3D::fillRect(x0 + 1, y0 + 1, x1 - 2, y1 - 2);
  bool held = hasMouse();
  int p1 = held && gScrollAction == 1, p2 = held && gScrollAction == 2;
  if (horizontal) {
    drawRaisedBox(thumbStart, y0 + 1, thumbEnd, y1 - 1, held && gScrollAction == 0);
    drawRaisedBox(x0 + 1, y0 + 1, trackStart, y1 - 1, p1);
    drawArrow(x0 + 1, y0 + 1, trackStart, y1 - 1, p1, 2);
    drawRaisedBox(trackEnd, y0 + 1, x1 - 1, y1 - 1, p2);
    drawArrow(trackEnd, y0 + 1, x1 - 1, y1 - 1, p2, 3);
  } else {
    drawRaisedBox(x0 + 1, thumbStart, x1 - 1, thumbEnd, held && gScrollAction == 0);
    drawRaisedBox(x0 + 1, y0 + 1, x1 - 1, trackStart, p1);
    drawArrow(x0 + 1, y0 + 1, x1 - 1, trackStart, p1, 0);
    drawRaisedBox(x0 + 1, trackEnd, x1 - 1, y1 - 1, p2);
    drawArrow(x0 + 1, trackEnd, x1 - 1, y1 - 1, p2, 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Buttons and check boxes

namespace {

// The shared press-and-release logic; true on a click.
bool processPress(CEdControl* control, int x0, int y0, int x1, int y1, int disabled, int32_t* pressed,
                  bool* hoverOut) {
  int mx = K::mouseX(), my = K::mouseY();
  bool hover = !disabled && mx >= x0 && mx < x1 && my >= y0 && my < y1;
  if (hoverOut) *hoverOut = hover;
  // While held, the control looks pressed just when the cursor is over it, so dragging off and
  // letting go cancels the click.
  if (control->hasMouse()) {
    *pressed = hover;
    if (!(K::mouseButtons() & 1)) {
      control->releaseMouse();
      if (hover) {
        *pressed = 0;
        return true;
      }
    }
    return false;
  }
  if (!CEditorTools::capturedControl && (K::mouseButtons() & 1) && hover) {
    control->captureMouse();
    *pressed = 1;
  }
  return false;
}

}  // namespace

int CEdButton::setup(int x, int y, const char* text) {
  K::refreshMetrics();
  snprintf(label, sizeof label, "%s", text ? text : "");
  x0 = x;
  y0 = y;
  x1 = x + textWidth(text) + K::screenWidth() / 40;
  y1 = y + (text ? gEdFont->textHeight(text) : K::tallestGlyph()) + K::screenHeight() / 80;
  return y1;
}

void CEdButton::setRect(int left, int top, int right, int bottom, const char* text) {
  x0 = left;
  y0 = top;
  x1 = right + 1;
  y1 = bottom + 1;
  snprintf(label, sizeof label, "%s", text ? text : "");
}

int CEdButton::measureWidth(const char* text) {
  K::refreshMetrics();
  return textWidth(text) + K::screenWidth() / 40;
}

int CEdButton::measureHeight(const char* text) {
  K::refreshMetrics();
  return (text ? gEdFont->textHeight(text) : K::tallestGlyph()) + K::screenHeight() / 80;
}

bool CEdButton::processInput(bool* hover) {
  bool clicked = processPress(this, x0, y0, x1, y1, disabled, &pressed, hover);
  if (clicked && kind == 1) toggleState = !toggleState;
  return clicked;
}

void CEdButton::draw(int focused) {
  int down = pressed || (kind == 1 && toggleState);
  drawRaisedBox(x0, y0, x1, y1, down);
  int p = down ? 1 : 0;
  int w = textWidth(label);
  int lx = (x0 + x1 - w) / 2 + p;
  int ly = (y0 + y1 - gEdFont->textHeight(label) - gEdFont->charYOffset('A')) / 2 + p;
  gEdFont->print(label, lx, ly, gEdColours[29], 0);
  setEdColour(29);
  if (focused) K::drawDottedRect(x0 + 3, y0 + 3, x1 - 5, y1 - 4, 1);
  if (hotKey) {
    char upper[200];
    int i = 0;
    // Upper-casing a copy makes the search case-blind while the index still fits label. The buffer
    // matches the label's 200 bytes, so it cannot overflow.
    for (; label[i]; i++) upper[i] = char(toupper(uint8_t(label[i])));
    upper[i] = '\0';
    const char* at = strchr(upper, toupper(uint8_t(hotKey)));
    if (at) {
      int index = int(at - upper);
      int ux = lx;
      if (index > 0) {
        char before[200];
        memcpy(before, label, size_t(index));
        before[index] = '\0';
        ux += textWidth(before) + getFontMetric1(gEdFont);
      }
      int uy = ly + gEdFont->charHeight('A') + 1;
      CMini3D::drawHLine(ux, uy, ux + int(gEdFont->charWidth(uint8_t(label[index]))) - 2);
    }
  }
}

void CEdCheckBox::setup(int x, int y, const char* text) {
  K::refreshMetrics();
  snprintf(label, sizeof label, "%s", text ? text : "");
  x0 = x;
  y0 = y;
  y1 = y + K::letterHeight();
  x1 = x + getBoxWidth() * 3 / 2 + textWidth(text);
}

int CEdCheckBox::getBoxHeight() const { return (y1 - y0) * 7 / 8; }
// Corrects for pixels that are not square on a 4:3 screen: height 14 stays 14 wide at 640 by 480
// and becomes 18 at 1280 by 720.
int CEdCheckBox::getBoxWidth() const { return getBoxHeight() * K::screenWidth() * 3 / 4 / K::screenHeight(); }
int CEdCheckBox::getBoxHalfWidth() const { return getBoxWidth() / 2; }

bool CEdCheckBox::processInput(bool* hover) {
  bool clicked = processPress(this, x0, y0, x1, y1, disabled, &pressed, hover);
  if (clicked) state = kind == 1 ? (state + 1) % 3 : !state;
  return clicked;
}

void CEdCheckBox::draw() {
  int h = getBoxHeight(), d = getBoxWidth();
  int top = (y0 + y1 - h) / 2;
  drawRaisedBox(x0, top, x0 + d, top + h, pressed);
  gEdFont->print(label, x0 + d + d / 2, (y0 + y1 - K::letterHeight()) / 2, textColour, 0);
  if (state == 1) {
    int p = pressed ? 1 : 0;
    CMini3D::setColourARGB(0xFF000000);
    drawPointLine(x0 + 1 + p, top + 1 + p, x0 + d - 2 + p, top + h - 2 + p);
    drawPointLine(x0 + d - 2 + p, top + 1 + p, x0 + 1 + p, top + h - 2 + p);
  }
}

// ---------------------------------------------------------------------------------------------
// Shared drawings and metrics

void drawRaisedBox(int x0, int y0, int x1, int y1, int pressed) {
  // Swapping the two edge colours is what makes the box look sunken. The bottom and right edges
  // are drawn second and so own the corners they share with the others.
  int light = pressed ? 32 : 31, dark = pressed ? 31 : 32;
  setEdColour(light);
  CMini3D::drawHLine(x0, y0, x1 - 1);
  CMini3D::drawVLine(x0, y0, y1 - 1);
  setEdColour(dark);
  CMini3D::drawHLine(x0, y1 - 1, x1 - 1);
  CMini3D::drawVLine(x1 - 1, y0, y1 - 1);
  setEdColour(28);
  CMini3D::fillRect(x0 + 1, y0 + 1, x1 - 2, y1 - 2);
}

void drawArrow(int x0, int y0, int x1, int y1, int offset, int direction) {
  setEdColour(30);
  int cx = offset + (x0 + x1 - 1) / 2, cy = offset + (y0 + y1 - 1) / 2;
  // Each arrow is a stack of lines that grow by two pixels from its tip. A box 15 high gives a = 5
  // and, pointing up, rows of 1, 3, 5, 7 and 9 pixels.
  int a = (y1 - y0) / 3, b = (x1 - x0) / 3;
  switch (direction) {
    case 0:
      for (int k = 0; k < a; k++) CMini3D::drawHLine(cx - k, offset + y0 + a + 1 + k, cx + k);
      break;
    case 1:
      for (int k = 0; k < a; k++) CMini3D::drawHLine(cx - k, offset + y1 - a - 2 - k, cx + k);
      break;
    case 2:
      for (int k = 0; k < b; k++) CMini3D::drawVLine(x0 + b + offset + 1 + k, cy - k, cy + k);
      break;
    default:
      for (int k = 0; k < b; k++) CMini3D::drawVLine(offset + x1 - b - 2 - k, cy - k, cy + k);
      break;
  }
}

int clampIndexToCount(const void* record, int index) {
  int32_t count;
  // Copied bytewise, so the record needs no particular type or alignment. A count of 0 gives -1
  // and then 0, so index 0 comes back for an empty record too.
  memcpy(&count, record, sizeof count);
  if (index > count - 1) index = count - 1;
  if (index < 0) index = 0;
  return index;
}

int getFontCellWidth(const CFont* font) { return int(float(font->widest) * font->scale); }
int getEdFontHeight(const CFont* font) { return int(float(font->tallest) * font->scale); }
int getFontMetric1(const CFont* font) { return int(float(font->charGap) * font->scale); }
int getFontMetric2(const CFont* font) { return int(float(font->lineHeight) * font->scale); }
int getFontMetric3(const CFont* font) { return int(float(font->lineSpacing) * font->scale); }
