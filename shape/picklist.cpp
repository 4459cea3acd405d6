/*
 * Shows a list in a window and lets the user choose one item by keyboard or mouse. run opens the
 * window through begin and layout, then repeats processPass and draw until the pass returns an
 * item index or -1 for cancel; -2 means carry on. Items are strings whose tabs separate columns,
 * laid out down each item column before the next. Two side arrays hold the enabled flags and hot
 * keys; they may be absent or shorter than the list, and the methods that move items must move
 * these values too.
 */
#include "shape/picklist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "shape/edtools.h"

namespace {

using K = CEditorTools;

// At this rate K::now() counts 1179648 ticks a second.
constexpr uint32_t kDoubleClick = 294912;  // 0.25 s

// The double-click memory: the item hit by the last press and its time.
int gLastHitItem = -1;
uint32_t gLastPressTime = 0;

// Grows the array to cover n items, new entries set to fill.
void coverItems(SPickItemValues& a, int n, int32_t fill) {
  // The array only grows here, so values already set are kept, and a call for fewer items does
  // nothing.
  if (n <= a.count) return;
  auto* grown = static_cast<int32_t*>(realloc(a.values, sizeof(int32_t) * size_t(n)));
  if (!grown) FATAL("Out of memory");
  for (int i = a.count; i < n; i++) grown[i] = fill;
  a.values = grown;
  a.count = n;
}

void freeItems(SPickItemValues& a) {
  free(a.values);
  a.values = nullptr;
  a.count = 0;
}

// After an insert at index: values from index on move up one; the new item gets fill.
void insertItem(SPickItemValues& a, int index, int32_t fill) {
  // An item beyond the covered part needs no entry: a missing value reads the same as fill, which
  // is 1 for enabled and -1 for no hot key.
  if (!a.values || index >= a.count) return;
  coverItems(a, a.count + 1, fill);
  // The count has just grown by one. Inserting at 1 into three values makes it 4, and the two old
  // values from index 1 on move up.
  memmove(a.values + index + 1, a.values + index, sizeof(int32_t) * size_t(a.count - 1 - index));
  a.values[index] = fill;
}

void removeItems(SPickItemValues& a, int first, int last) {
  if (!a.values || first >= a.count) return;
  // The removed range may run past the covered part: with 4 values, removing 2 to 6 gives end 4,
  // moves nothing and leaves 2.
  int end = last + 1 < a.count ? last + 1 : a.count;
  memmove(a.values + first, a.values + end, sizeof(int32_t) * size_t(a.count - end));
  a.count -= end - first;
}

void swapItems(SPickItemValues& a, int i, int j, int32_t fill) {
  if (!a.values) return;
  // Both indexes need real entries before the exchange, so a short array is first extended with
  // the default.
  int needed = (i > j ? i : j) + 1;
  coverItems(a, needed, fill);
  int32_t t = a.values[i];
  a.values[i] = a.values[j];
  a.values[j] = t;
}

int fieldCount(const char* text) {
  int n = 1;
  for (const char* p = text; *p; p++) n += *p == '\t';
  return n;
}

// Rounds up, so 50 items in rows of 24 need (50 + 23) / 24 = 3 columns.
int ceilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

CPickList::CPickList() {
  snprintf(okText, sizeof okText, "%s", translateMessage("OK"));
  snprintf(cancelText, sizeof cancelText, "%s", translateMessage("Cancel"));
}

CPickList::~CPickList() {
  freeItems(enabled);
  freeItems(hotKeys);
}

void CPickList::insert(int index, const char* text) {
  CStrList::insert(index, text);
  insertItem(enabled, index, 1);
  insertItem(hotKeys, index, -1);
}

void CPickList::remove(int first, int last) {
  // The range is checked before the side arrays change, since removeItems does no checking of its
  // own against the list.
  if (first < 0 || last >= count || last < first) FATAL("CStrList::remove - invalid range");
  removeItems(enabled, first, last);
  removeItems(hotKeys, first, last);
  CStrList::remove(first, last);
}

void CPickList::swap(int a, int b) {
  CStrList::swap(a, b);
  swapItems(enabled, a, b, 1);
  swapItems(hotKeys, a, b, -1);
}

void CPickList::sort(int first, int last) {
  // When neither array reaches first, the whole range has default values and the plain sort is
  // enough. Otherwise neighbours are exchanged through swap, which carries the flags along, and
  // equal items keep their order.
  bool covered = (enabled.values && first < enabled.count) || (hotKeys.values && first < hotKeys.count);
  if (!covered) {
    CStrList::sort(first, last);
    return;
  }
  if (first >= last) return;
  if (first < 0 || last >= count) FATAL("CStrList::sort - invalid range!");
  // The flags must move with their items.
  for (int end = last; end > first; end--)
    for (int i = first; i < end; i++)
      if (compareStrListText(items[i], items[i + 1]) > 0) swap(i, i + 1);
}

void CPickList::clear() {
  CStrList::clear();
  freeItems(enabled);
  freeItems(hotKeys);
}

// Null or empty text removes the button: layout gives it no room, and drawing, clicks and the Tab
// key pass over it.
void CPickList::setOkButtonText(const char* text) {
  if (text && strlen(text) >= sizeof okText) FATAL("CPickList::setOkButtonText - too long!");
  snprintf(okText, sizeof okText, "%s", text ? text : "");
}

void CPickList::setCancelButtonText(const char* text) {
  if (text && strlen(text) >= sizeof cancelText) FATAL("CPickList::setCancelButtonText - too long!");
  snprintf(cancelText, sizeof cancelText, "%s", text ? text : "");
}

void CPickList::setColumns(int n) {
  if (n > 0) forcedColumns = n;
}

void CPickList::enableItem(int index, bool on) {
  if (index < 0 || index >= count) FATAL("CPickList::enableItem - invalid index");
  // A missing entry already means enabled, so the array is not created until an item is first
  // disabled.
  if (on && (!enabled.values || index >= enabled.count)) return;
  coverItems(enabled, count, 1);
  enabled.values[index] = on ? 1 : 0;
}

bool CPickList::isItemEnabled(int index) const {
  if (index < 0 || index >= count) FATAL("CPickList::isItemEnabled - invalid index");
  return !enabled.values || index >= enabled.count || enabled.values[index] != 0;
}

void CPickList::setItemHotKey(int index, int key) {
  if (index < 0 || index >= count) FATAL("CPickList::setItemHotKey - invalid index");
  coverItems(hotKeys, count, -1);
  hotKeys.values[index] = key;
}

int CPickList::getItemHotKey(int index) const {
  if (index < 0 || index >= count) FATAL("CPickList::getItemHotKey - invalid index");
  return hotKeys.values && index < hotKeys.count ? hotKeys.values[index] : -1;
}

bool CPickList::anyHotKey() const {
  for (int i = 0; i < hotKeys.count; i++)
    if (hotKeys.values[i] != -1) return true;
  return false;
}

// Works in two passes. The first derives a wished window size from the text widths and the screen;
// the second takes the clip rectangle of the opened window and recomputes rows and columns from
// the room there is. Drawing and hit testing use the second set.
void CPickList::layout(const char* title, int windowFlags) {
  K::refreshMetrics();
  int W = K::screenWidth(), H = K::screenHeight(), l = K::letterHeight(), g = K::tallestGlyph();
  rowHeight = l + 1;
  cellMargin = 8;
  memset(columnWidths, 0, sizeof columnWidths);
  columnCount = 1;
  for (int i = 0; i < count; i++) {
    int fields = fieldCount(items[i]);
    if (fields > kMaxColumns) FATAL("Too many picklist columns!");
    const char* p = items[i];
    for (int column = 0; column < fields; column++) {
      char field[1024];
      p = nextTabField(p, field, sizeof field);
      int w = int(gEdFont->textWidth(field));
      if (w > columnWidths[column]) columnWidths[column] = w;
    }
    if (fields > columnCount) columnCount = fields;
  }
  // S is the width of one item column: 16 for the margins, the widest text of each field, and a
  // gap of W / 40 after each field but the last.
  int S = 16;
  for (int c = 0; c < columnCount; c++) {
    if (c < columnCount - 1) columnWidths[c] += W / 40;
    S += columnWidths[c];
  }
  // On a 640 by 480 screen with l = 16, rows is (480 - 64) / 17 = 24. With S = 150, 560 / 150
  // allows 3 item columns, and 50 items need all 3.
  rows = (H - 4 * l) / rowHeight;
  if (rows > count) rows = count;
  if (rows < 1) rows = 1;
  itemColumns = (W * 7 / 8) / S;
  if (itemColumns > ceilDiv(count, rows)) itemColumns = ceilDiv(count, rows);
  if (itemColumns < 1) itemColumns = 1;
  if (forcedColumns > 0) itemColumns = forcedColumns;
  // 0 means everything fits, 1 scrolls a single column by rows with a bar at the right, and 2
  // scrolls by whole columns with a bar below.
  scrollMode = rows * itemColumns >= count ? 0 : itemColumns == 1 ? 1 : 2;
  int barWidth = W / 48, barHeight = (W / 48) * H / W * 4 / 3;
  int height = rowHeight * rows + 6, width = itemColumns * S + 8;
  if (scrollMode == 1) width += barWidth;
  if (scrollMode == 2) height += barHeight;
  int buttonCount = (okText[0] ? 1 : 0) + (cancelText[0] ? 1 : 0);
  int minimum = int(gEdFont->textWidth("Cancel")) + W / 40;
  int bOk = okText[0] ? int(gEdFont->textWidth(okText)) + W / 40 : 0;
  int bCancel = cancelText[0] ? int(gEdFont->textWidth(cancelText)) + W / 40 : 0;
  if (okText[0] && bOk < minimum) bOk = minimum;
  if (cancelText[0] && bCancel < minimum) bCancel = minimum;
  int e = g + H / 80;
  // The band under the list holds the buttons. draw computes the same height again for its column
  // lines, so the two formulas must change together.
  int band = e + (scrollMode == 2 ? 2 * (H / 96) : H / 96);
  height += band;
  int buttonsWidth = (W / 128) * (buttonCount - 1) + bOk + bCancel;
  if (buttonCount > 0 && width < buttonsWidth) width = buttonsWidth;
  K::openCentredWindow(width, height, title, windowFlags);
  const int* clip = CMini3D::clipRect;
  int x0 = clip[0], y0 = clip[1], x1 = clip[2], y1 = clip[3];
  int listW = x1 - x0 + 1, listH = y1 - y0 + 1;
  if (scrollMode == 1) {
    scrollBar.setPosition(x1 - W / 48 + 1, y0, x1, y1 - e - H / 96);
    listW -= W / 48;
  } else if (scrollMode == 2) {
    scrollBar.setPosition(x0, y1 - barHeight - band + 1, x1, y1 - band);
    listH -= barHeight;
  }
  // The buttons are set against the right edge. With widths 60 and 70 and a gap of 5, T is 135: OK
  // runs from x1 - 134 to x1 - 75 and Cancel from x1 - 69 to x1.
  int T = bOk + bCancel + (buttonCount == 2 ? W / 128 : 0);
  if (okText[0]) okButton.setRect(x1 - T + 1, y1 - e + 1, x1 - T + bOk, y1, okText);
  if (cancelText[0]) cancelButton.setRect(x1 - bCancel + 1, y1 - e + 1, x1, y1, cancelText);
  listH -= band;
  rows = listH / rowHeight;
  if (rows < 1) rows = 1;
  itemColumns = listW / S;
  if (itemColumns > ceilDiv(count, rows)) itemColumns = ceilDiv(count, rows);
  // A forced count holds as far as the columns fit the window: one the screen clamped would leave
  // columns narrower than their text, or of no width at all to hit-test a press against.
  if (forcedColumns > 0) itemColumns = std::min(forcedColumns, listW / S);
  if (itemColumns < 1) itemColumns = 1;
  visible = rows * itemColumns;
  columnSetWidth = listW / itemColumns;
  top = 0;
  typeAhead[0] = '\0';
  // Forgets the last press, so that a click in an earlier list cannot count as the first half of a
  // double click in this one.
  gLastHitItem = -1;
  chosen = 0;
}

void CPickList::begin(const char* title, int start, int windowFlags) {
  layout(title, windowFlags);
  current = start;
  clampAndScroll();
}

void CPickList::clampAndScroll() {
  if (count <= 0) return;
  if (current > count - 1) current = count - 1;
  if (current < 0) current = 0;
  while (top > count - 1) top -= rows;
  if (top < 0) top = 0;
  // Several columns scroll by a whole column so that items keep their rows. With 10 rows, 3
  // columns, top 0 and current 34, top becomes 10 and items 10 to 39 show.
  int stepSize = itemColumns == 1 ? 1 : rows;
  while (current < top) top -= stepSize;
  while (current >= top + visible) top += stepSize;
  // A single column keeps its last page full. For a list shorter than the window this goes
  // negative, and the next line brings it back to 0.
  if (itemColumns == 1 && top > count - rows) top = count - rows;
  if (top < 0) top = 0;
}

int CPickList::processInput() {
  if (K::wasKeyPressed(kEdKeyEscape)) return -1;
  if (K::isCtrlDown() && (K::isNavKeyPressed(kEdKeyInsert) || K::wasKeyPressed(kEdKeyC))) copyToClipboard();
  if (K::wasKeyPressed(kEdKeyTab)) {
    int direction = K::isShiftDown() ? -1 : 1;
    // focus runs through -1 for the list, 0 for OK and 1 for Cancel, passing over buttons without
    // text. The list is always a valid stop, so the loop ends early.
    for (int steps = 0; steps < 10; steps++) {
      focus += direction;
      if (focus > 1) focus = -1;
      if (focus < -1) focus = 1;
      if (focus == 0 && !okText[0]) continue;
      if (focus == 1 && !cancelText[0]) continue;
      break;
    }
  }
  while (K::hasTypedChar()) {
    int c = toupper(K::getChar());
    if (c == '\r' || c == '\n') {
      if (focus == 1) return -1;
      // Enter on a disabled item is ignored and the remaining typed characters are still read.
      if (isItemEnabled(current)) {
        chosen = 1;
        return 0;
      }
      continue;
    }
    if (focus != -1) continue;
    if (c == 8) {
      typeAhead[0] = '\0';
    } else if (!anyHotKey() && isalnum(c)) {
      size_t n = strlen(typeAhead);
      if (n < sizeof typeAhead - 1) {
        typeAhead[n] = char(c);
        typeAhead[n + 1] = '\0';
      }
      if (typeAhead[0]) {
        // Finds the first item that does not sort before the typed text, so the list must be
        // sorted. In BALL, CONE, CUBE, typing C stops at CONE and then U at CUBE. If every item
        // sorts before it, the last one is taken.
        if (compareStrListText(typeAhead, items[current]) <= 0) current = 0;
        while (compareStrListText(typeAhead, items[current]) > 0 && current < count - 1) current++;
      }
    }
  }
  // These moves may leave current or top out of range until clampAndScroll runs. They come after
  // the typed characters because that code indexes items with current.
  if (K::isNavKeyPressed(kEdKeyUp)) typeAhead[0] = '\0', current--;
  if (K::isNavKeyPressed(kEdKeyDown)) typeAhead[0] = '\0', current++;
  if (K::isNavKeyPressed(kEdKeyHome)) typeAhead[0] = '\0', current = 0;
  if (K::isNavKeyPressed(kEdKeyEnd)) typeAhead[0] = '\0', current = count;
  // Moving top with current keeps the highlight at the same place in the window.
  if (K::isNavKeyPressed(kEdKeyPageUp)) typeAhead[0] = '\0', current -= visible, top -= visible;
  if (K::isNavKeyPressed(kEdKeyPageDown)) typeAhead[0] = '\0', current += visible, top += visible;
  if (K::isNavKeyPressed(kEdKeyLeft)) typeAhead[0] = '\0', current -= rows;
  if (K::isNavKeyPressed(kEdKeyRight)) typeAhead[0] = '\0', current += rows;
  return 0;
}

int CPickList::processPass() {
  // A choice made in one pass is returned in the next, so that draw can show the item in its
  // chosen colour for a frame. A disabled item cancels the choice.
  if (chosen) {
    if (isItemEnabled(current)) return current;
    chosen = 0;
  }
  if (K::quitRequested() || processInput() == -1) return -1;
  clampAndScroll();
  if (scrollMode == 1) {
    scrollBar.position = top;
    scrollBar.range = count;
    scrollBar.page = rows;
    scrollBar.processInput(1);
    top = scrollBar.position;
  } else if (scrollMode == 2) {
    // The bar counts item columns here, not items: with 24 rows, top 24 is position 1, and 50
    // items give a range of 3.
    scrollBar.position = top / rows;
    scrollBar.range = ceilDiv(count, rows);
    scrollBar.page = itemColumns;
    scrollBar.processInput(1);
    top = scrollBar.position * rows;
  }
  // After scrolling with the bar the highlight is pulled into view. The last column may be partly
  // filled, hence the further limit to count - 1.
  if (current < top) current = top;
  if (current > top + visible - 1) current = top + visible - 1;
  if (current > count - 1) current = count - 1;
  if (okText[0] && okButton.processInput()) chosen = 1;
  if (cancelText[0] && cancelButton.processInput()) return -1;
  if (okButton.hasMouse()) focus = 0;
  if (cancelButton.hasMouse()) focus = 1;
  // While a control holds the mouse, a drag that strays over the list must not select items.
  if ((K::mouseButtons() & 1) && !CEditorTools::capturedControl) {
    const int* clip = CMini3D::clipRect;
    int mx = K::mouseX() - clip[0], my = K::mouseY() - clip[1];
    // Negative offsets are caught before dividing, since -5 / 17 is 0 in C++ and would hit the
    // first row.
    int column = mx >= 0 ? mx / columnSetWidth : -1, row = my >= 0 ? my / rowHeight : -1;
    int hit = -1;
    if (column >= 0 && column < itemColumns && row >= 0 && row < rows) {
      int item = top + column * rows + row;
      if (item < count) hit = item;
    }
    uint32_t t = K::now();
    if (hit >= 0) {
      current = hit;
      focus = -1;
      // Clears the left button so that holding it down does not count as a second press on the
      // next pass.
      K::setMouseButtons(K::mouseButtons() & ~1);
      // The unsigned difference stays right when the clock wraps. A press off the items stores -1
      // below, so it breaks up a double click.
      if (hit == gLastHitItem && t - gLastPressTime < kDoubleClick) chosen = 1;
    }
    gLastHitItem = hit;
    gLastPressTime = t;
  }
  return -2;
}

void CPickList::draw() {
  K::paintWindow();
  K::drawButtonSeparator(1);
  const int* clip = CMini3D::clipRect;
  int x0 = clip[0], y0 = clip[1], y1 = clip[3];
  int W = K::screenWidth(), H = K::screenHeight();
  int band = K::tallestGlyph() + H / 80 + (scrollMode == 2 ? 2 * (H / 96) : H / 96);
  // Column lines stop above the buttons and, in mode 2, above the bar, whose height repeats the
  // sum in layout.
  int bottom = y1 - band - (scrollMode == 2 ? (W / 48) * H / W * 4 / 3 : 0);
  for (int j = 0; j < itemColumns; j++) {
    for (int k = 0; k < rows; k++) {
      int item = top + j * rows + k;
      if (item >= count) break;
      int x = x0 + j * columnSetWidth, y = y0 + k * rowHeight;
      if (item == current) {
        setEdColour(chosen ? 24 : 23);
        CMini3D::fillRect(x, y, x + columnSetWidth - 1, y + rowHeight - 1);
        if (focus == -1) {
          CMini3D::setColourARGB(0xFF000000);
          K::drawDottedRect(x, y, x + columnSetWidth - 1, y + rowHeight - 1, 1);
        }
      }
      uint32_t colour = gEdColours[isItemEnabled(item) ? 21 : 22];
      const char* p = items[item];
      int fx = x + cellMargin;
      int fields = fieldCount(p);
      // columnWidths has kMaxColumns entries, so the bound also covers an item changed since
      // layout checked it.
      for (int column = 0; column < fields && column < kMaxColumns; column++) {
        char field[1024];
        p = nextTabField(p, field, sizeof field);
        gEdFont->print(field, fx, y, colour, 0);
        fx += columnWidths[column];
      }
    }
    if (j > 0) {
      setEdColour(25);
      CMini3D::drawVLine(x0 + j * columnSetWidth, y0, bottom);
    }
  }
  if (scrollMode) scrollBar.draw();
  if (okText[0]) okButton.draw(focus == 0);
  if (cancelText[0]) cancelButton.draw(focus == 1);
  K::drawMousePointer();
}

int CPickList::run(const char* title, int start, int windowFlags) {
  K::refreshMetrics();
  // An empty list has nothing to choose, so it answers as cancelled before a window opens or any
  // state is changed.
  if (count <= 0) return -1;
  int busy = K::getBusyCount();
  if (busy != 0) K::setBusyCount(0);
  // The key mask and the busy count are saved and put back after the loop, so the caller finds
  // them as they were.
  int oldMask = K::swapKeyMask(511);
  begin(title, start, windowFlags);
  K::resetInput();
  int answer = -2;
  while (answer == -2) {
    CMini3D::lockFrameBuffer();
    answer = processPass();
    draw();
    CMini3D::unlockFrameBuffer();
    K::showFrame();
    // A pending choice is left to finish in the next pass before a headless run may give up.
    if (answer == -2 && !chosen && K::headlessGiveUp()) answer = -1;
  }
  // Clears the input again so that the key or click that closed the list does not reach the
  // caller.
  K::resetInput();
  if (gRenderReady) CMini3D::lockFrameBuffer();
  K::paintWindowBackground();
  CMini3D::unlockFrameBuffer();
  K::popWindow();
  K::swapKeyMask(oldMask);
  if (busy != 0) K::setBusyCount(busy);
  // The controls let go of the mouse, so that a list closed in mid-drag does not keep it captured.
  scrollBar.releaseMouse();
  okButton.releaseMouse();
  cancelButton.releaseMouse();
  return answer;
}
