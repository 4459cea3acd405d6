// The window object base class: attachment to a platform window, message dispatch to virtual
// handlers and the wrappers on its handle.
#include "wincore/window.h"

#include <cstring>

#include "engine/base/fatal.h"
#include "platform/window/keyevent.h"
#include "wincore/dockablewindow.h"
#include "wincore/winrun.h"

namespace {

// The cast to 16 bits keeps the sign, so a mouse position left of or above the client area stays
// negative: 0xFFFB gives -5.
int16_t lowWord(intptr_t v) { return int16_t(v & 0xFFFF); }
int16_t highWord(intptr_t v) { return int16_t((v >> 16) & 0xFFFF); }

}  // namespace

CWindow::~CWindow() {
  // The platform's destroy message reaches a handler that is no longer this class's; the
  // object is taken out of the table before and after.
  gWindowManager->unregister(this);
  // The handle is cleared before the platform call, so code that runs during the destruction
  // already sees an object without a window.
  if (handle) {
    HWND h = handle;
    handle = nullptr;
    plat::destroyWindow(h);
  }
  clientWidth = clientHeight = 0;
  gWindowManager->unregister(this);
}

void CWindow::measureClient() {
  int w = 0, h = 0;
  plat::getClientSize(handle, &w, &h);
  clientWidth = w;
  clientHeight = h;
}

// A window held before is destroyed, not just let go. With a null window the object ends up
// detached and unregistered. The client size is measured before registration, so the manager's
// table gets an object whose size is already known.
void CWindow::attach(HWND window) {
  destroy();
  if (!window) return;
  handle = window;
  measureClient();
  gWindowManager->registerWindow(this);
}

bool CWindow::create(const SWindowCreate& r) {
  // The old window goes first, so a failed creation leaves the object with no window at all.
  destroy();
  HWND window = plat::createWindow(r.exStyle, r.className, r.title, r.style, r.x, r.y, r.width, r.height, r.parent);
  if (!window) {
    debugPrintf("**WARNING** Failed to create window - error code %x\n", plat::lastError());
    return false;
  }
  attach(window);
  int32_t frameWidth = 0, frameHeight = 0;
  // The window was made with the requested size as its outer size, so the client area is too small
  // by the frame. Adding the frame corrects this: for 640 x 480 and a frame of 16 x 39, the client
  // area is first 624 x 441, and the resize to 656 x 519 brings it to 640 x 480.
  getFrameSize(&frameWidth, &frameHeight);
  plat::setWindowPos(handle, 0, 0, r.width + frameWidth, r.height + frameHeight,
                     plat::kSwpNoMove | plat::kSwpNoZOrder | plat::kSwpNoActivate);
  return true;
}

// The handle and the table entry stay in place during the platform call, so a destroy message sent
// from it can still find this object and reach onDestroy. The cleanup after it repeats what
// onDestroy does and holds whether or not that message came. With no window, only the fields and
// the table entry are reset.
void CWindow::destroy() {
  HWND h = handle;
  if (h) plat::destroyWindow(h);
  handle = nullptr;
  clientWidth = clientHeight = 0;
  gWindowManager->unregister(this);
}

// Runs when the platform window is already going away, so it only drops the references and must
// not destroy the window again.
intptr_t CWindow::onDestroy() {
  handle = nullptr;
  gWindowManager->unregister(this);
  return 0;
}

// Unpacks the packed parameters of a platform message and calls the matching virtual handler, so
// derived windows override handlers and need not decode messages. The handler's result is mostly
// passed on as it is; messages without a case give 0.
intptr_t CWindow::windowProc(uint32_t message, uintptr_t first, intptr_t second) {
  using namespace plat;
  switch (message) {
    case kWmDestroy:
      onDestroy();
      return 0;
    case kWmSetFocus:
      return onFocus(1, reinterpret_cast<HWND>(first));
    case kWmKillFocus:
      return onFocus(0, reinterpret_cast<HWND>(first));
    case kWmPaint:
      return onPaint();
    case kWmClose:
      return onClose();
    case kWmSetCursor:
      return onSetCursor();
    case kWmGetMinMaxInfo: {
      auto* info = reinterpret_cast<MinMaxInfo*>(second);
      // The handler writes straight into the platform's record. The answer is 1 whatever the
      // handler returns.
      if (info) onGetMinMaxInfo(&info->minTrackWidth, &info->minTrackHeight);
      return 1;
    }
    case kWmDrawItem:
      return onDrawItem(int(first), nullptr, nullptr, reinterpret_cast<void*>(second));
    case kWmWindowPosChanged:
      return onWindowPosChanged(reinterpret_cast<WindowPos*>(second));
    case kWmNotify: {
      auto* header = reinterpret_cast<NotifyHeader*>(second);
      if (!header) return 0;
      return onNotify(int(first), header->from, int(header->id), header->code, header);
    }
    case kWmKeyDown:
    case kWmSysKeyDown:
      // System keys, the ones pressed together with Alt, share the handler with ordinary keys; the
      // last argument tells press (1) from release (0).
      return onKey(int(first), plat::keyCodeOfParam(second), second, 1);
    case kWmKeyUp:
    case kWmSysKeyUp: {
      // The handler gets the release first in every case. A nonzero result becomes 1, and an Alt
      // release gives 1 even when the handler returned 0.
      intptr_t handled = onKey(int(first), plat::keyCodeOfParam(second), second, 0);
      // Releasing Alt never opens the window menu.
      if (handled || (message == kWmSysKeyUp && (first == 18 || first == 164 || first == 165))) return 1;
      return 0;
    }
    case kWmChar:
      return onChar(int(first & 0xFF), second);
    case kWmCommand:
      // The notification code is in the high word and the command or control id in the low word:
      // 0x03000065 is code 0x300 from control 101.
      return onCommand(int((first >> 16) & 0xFFFF), int(first & 0xFFFF), reinterpret_cast<HWND>(second));
    case kWmTimer:
      return onTimer(int(first));
    case kWmHScroll:
    case kWmVScroll:
      // The scroll code is in the low word and the position in the high word; the position is not
      // sign-extended, so it runs from 0 to 65535.
      return onScroll(message == kWmHScroll ? 1 : 0, int(first & 0xFFFF), int((first >> 16) & 0xFFFF),
                      reinterpret_cast<HWND>(second));
    case kWmInitMenuPopup:
      return onInitMenuPopup(first, second);
    case kWmMouseMove:
      return onMouseMove(lowWord(second), highWord(second));
    case kWmLButtonDown:
      // Buttons are numbered 0 left, 1 right and 2 middle; the action is 0 for release, 1 for
      // press and 2 for a double click.
      return onMouseButton(0, lowWord(second), highWord(second), 1);
    case kWmLButtonUp:
      return onMouseButton(0, lowWord(second), highWord(second), 0);
    case kWmLButtonDblClk:
      return onMouseButton(0, lowWord(second), highWord(second), 2);
    case kWmRButtonDown:
      return onMouseButton(1, lowWord(second), highWord(second), 1);
    case kWmRButtonUp:
      return onMouseButton(1, lowWord(second), highWord(second), 0);
    case kWmRButtonDblClk:
      return onMouseButton(1, lowWord(second), highWord(second), 2);
    case kWmMButtonDown:
      return onMouseButton(2, lowWord(second), highWord(second), 1);
    case kWmMButtonUp:
      return onMouseButton(2, lowWord(second), highWord(second), 0);
    case kWmMButtonDblClk:
      return onMouseButton(2, lowWord(second), highWord(second), 2);
    case kWmXButtonDown:
      // The extra buttons carry their own number in the high word, counted from 1, and follow the
      // middle button: the first becomes 3, the second 4.
      return onMouseButton(2 + int((first >> 16) & 0xFFFF), lowWord(second), highWord(second), 1);
    case kWmXButtonUp:
      return onMouseButton(2 + int((first >> 16) & 0xFFFF), lowWord(second), highWord(second), 0);
    case kWmMouseWheel:
      // The step is the signed high word, so turning the other way gives a negative value: 0xFF88
      // is -120.
      return onMouseWheel(highWord(intptr_t(first)));
    case kWmEnterSizeMove:
      // Only the first window to enter a size or move loop is recorded; another one entering
      // before it has finished changes nothing.
      if (!gSizingWindow) {
        gSizingWindow = this;
        gSizeMoveDepth++;
      }
      return 0;
    case kWmExitSizeMove:
      // The recorded window is cleared before the broadcast. The exit messages that the broadcast
      // sends to the registered windows then match nothing here, so they cannot start another
      // broadcast.
      if (gSizingWindow == this) {
        gSizingWindow = nullptr;
        if (--gSizeMoveDepth == 0) gWindowManager->broadcastExitSizeMove();
      }
      return 0;
    default:
      return 0;
  }
}

intptr_t CWindow::onPaint() { return 0; }

// Sorts by notification code alone, not by whether a control sent the command. An override that
// wants code 1 or 0x300 from a control must take it before calling this version.
intptr_t CWindow::onCommand(int notifyCode, int commandId, HWND control) {
  if (notifyCode == 1) return onAccelerator(commandId, control);
  if (notifyCode == 0x300) return onEditChange(commandId, control);
  return 0;
}

// The code decides which record type the pointer is cast to, so a sender must pass the record that
// belongs to its code. The numeric sender id is not used.
intptr_t CWindow::onNotify(int id, HWND sender, int, int code, void* record) {
  switch (code) {
    case -722: {
      auto* r = static_cast<plat::NotifyUpDown*>(record);
      return onSpinDelta(id, sender, r->position, r->delta);
    }
    case -551:
      return onTabChange(id, sender);
    case -520:
    case -522:
      // Passes the notification on to the parent window with the same id and record, so the parent
      // can handle it in its own onNotify. The parent's answer is dropped and 1 is returned.
      plat::sendMessage(plat::getParent(handle), plat::kWmNotify, uintptr_t(id), reinterpret_cast<intptr_t>(record));
      return 1;
    case -108:
      return onColumnClick(id, sender, static_cast<plat::NotifyListView*>(record)->subItem);
    default:
      return 0;
  }
}

// These defaults do nothing and answer 0, so a derived window overrides just the events it cares
// about.
intptr_t CWindow::onTabChange(int, HWND) { return 0; }
intptr_t CWindow::onSpinDelta(int, HWND, int, int) { return 0; }
intptr_t CWindow::onAccelerator(int, HWND) { return 0; }
intptr_t CWindow::onColumnClick(int, HWND, int) { return 0; }
intptr_t CWindow::onEditChange(int, HWND) { return 0; }
intptr_t CWindow::onFocus(int, HWND) { return 0; }
intptr_t CWindow::onTimer(int) { return 0; }
intptr_t CWindow::onClose() { return 0; }
intptr_t CWindow::onKey(int, int, intptr_t, int) { return 0; }
intptr_t CWindow::onChar(int, intptr_t) { return 0; }
intptr_t CWindow::onMouseButton(int, int, int, int) { return 0; }
intptr_t CWindow::onMouseMove(int, int) { return 0; }
intptr_t CWindow::onMouseWheel(int) { return 0; }
intptr_t CWindow::onSetCursor() { return 0; }
bool CWindow::onQueryCommand(int, SCommandInfo*) { return false; }

// The position record is ignored and the client area measured afresh. A pure move leaves the size
// as it was and does not call onSize; neither does a first message that reports the size attach
// already measured.
intptr_t CWindow::onWindowPosChanged(plat::WindowPos*) {
  int32_t oldWidth = clientWidth, oldHeight = clientHeight;
  measureClient();
  if (clientWidth != oldWidth || clientHeight != oldHeight) onSize();
  return 0;
}

void CWindow::onIdle() {}
intptr_t CWindow::onScroll(int, int, int, HWND) { return 0; }

// A derived window that needs a larger minimum must override this, since 1 x 1 sets practically no
// limit.
intptr_t CWindow::onGetMinMaxInfo(int32_t* minWidth, int32_t* minHeight) {
  if (minWidth) *minWidth = 1;
  if (minHeight) *minHeight = 1;
  return 0;
}

intptr_t CWindow::onDrawItem(int, HWND, void*, void*) { return 0; }
void CWindow::onCommandStateChanged(int, const SCommandUIState&) {}

// Lays out the tool windows docked to this one for the new size. An override that does not call
// this version has to do that itself.
void CWindow::onSize() { gWindowManager->layoutDocked(handle); }

// Starts from the whole client area and moves one edge inward for each visible window docked to
// this one. In a client area of 800 x 600, a window on side 1 at x 0 with width 200 and one on
// side 8 at y 0 with height 30 leave 200, 30, 800, 600.
void CWindow::getDockClientRect(int32_t* rect, CWindow* stop) {
  rect[0] = rect[1] = 0;
  rect[2] = clientWidth;
  rect[3] = clientHeight;
  for (int i = 0; i < gWindowManager->dockedCount; i++) {
    CDockableWindow* d = gWindowManager->docked[i];
    // Ends at the given window, so the result is the space left by those before it in the list. A
    // null stop takes in the whole list.
    if (d == stop) break;
    if (d->owner != handle || !d->docked || !d->isVisible()) continue;
    int32_t x = 0, y = 0, w = 0, h = 0;
    d->getPosition(&x, &y);
    d->getWindowSize(&w, &h);
    // Edges are set, not added up: of two windows on the same side, the later in the list decides.
    // The result therefore depends on the order of the docked list.
    switch (d->dockSide) {
      case 1: rect[0] = x + w; break;
      case 4: rect[2] = x; break;
      case 8: rect[1] = y + h; break;
      case 16: rect[3] = y; break;
      default: break;
    }
  }
}

void CWindow::onDockLayoutChanged() {}

// ---------------------------------------------------------------------------------------------
// Wrappers

intptr_t CWindow::sendMessage(uint32_t message, uintptr_t first, intptr_t second) {
  return plat::sendMessage(handle, message, first, second);
}

void CWindow::setText(const char* text) { plat::setWindowText(handle, text ? text : ""); }

int CWindow::setTextIfChanged(const char* text) {
  if (!text) text = "";
  // Only texts of up to 509 characters are compared, which leaves room in the buffer to tell them
  // from a longer window text. Longer ones are set without a comparison.
  if (strlen(text) < 510) {
    char current[512];
    plat::getWindowText(handle, current, sizeof current);
    if (strcmp(current, text) == 0) return 0;
  }
  return plat::setWindowText(handle, text) ? 1 : 0;
}

void CWindow::getText(char* buffer, int size) {
  if (!buffer || size < 1) return;
  // Leaves the caller an empty string if the platform call writes nothing.
  buffer[0] = 0;
  plat::getWindowText(handle, buffer, size);
}

void CWindow::enable(bool flag) { plat::enableWindow(handle, flag); }
void CWindow::invalidate(bool erase) { plat::invalidate(handle, erase); }
HWND CWindow::getFocusWindow() { return plat::getFocus(); }
// Without the handle test, an object with no window would claim the focus whenever no window has
// it, as null equals null.
bool CWindow::hasFocus() { return handle && plat::getFocus() == handle; }
void CWindow::setFocus() { plat::setFocus(handle); }
void CWindow::setCapture() { plat::setCapture(handle); }
bool CWindow::hasCapture() { return handle && plat::getCapture() == handle; }

// Gives up the capture only if this window holds it, so another window's drag is not cut short;
// clearCapture has no such check.
void CWindow::releaseCapture() {
  if (hasCapture()) plat::releaseCapture();
}

void CWindow::clearCapture() { plat::releaseCapture(); }
bool CWindow::isMinimized() { return plat::isMinimized(handle); }
bool CWindow::isMaximized() { return plat::isMaximized(handle); }
void CWindow::minimize() { plat::showWindow(handle, plat::Show::Minimize); }
void CWindow::maximize() { plat::showWindow(handle, plat::Show::Maximize); }
void CWindow::bringToTop() { plat::bringToTop(handle); }
void CWindow::setForeground() { plat::setForegroundWindow(handle); }
HWND CWindow::getForegroundWindow() { return plat::getForegroundWindow(); }
HWND CWindow::getParent() { return plat::getParent(handle); }
HWND CWindow::getOwner() { return plat::getOwner(handle); }
void CWindow::setParent(HWND parent) { plat::setParent(handle, parent); }

// The walk starts at this window itself, so a window counts as its own descendant. A null argument
// gives false, because the loop ends before null is compared.
bool CWindow::isDescendantOf(HWND window) {
  for (HWND at = handle; at; at = plat::getParent(at))
    if (at == window) return true;
  return false;
}

HWND CWindow::childFromPoint(int x, int y) { return plat::childFromPoint(handle, x, y); }
HWND CWindow::getLastActivePopup() { return plat::getLastActivePopup(handle); }
HWND CWindow::getTopChild() { return plat::getTopChild(handle); }

bool CWindow::getPosition(int32_t* x, int32_t* y) {
  int px = 0, py = 0;
  bool ok = plat::getWindowRect(handle, &px, &py, nullptr, nullptr);
  if (x) *x = px;
  if (y) *y = py;
  return ok;
}

bool CWindow::getWindowSize(int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  bool ok = plat::getWindowRect(handle, nullptr, nullptr, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
  return ok;
}

bool CWindow::getClientSize(int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  bool ok = plat::getClientSize(handle, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
  return ok;
}

// Gives the total of both opposite edges, not one side: a window 656 wide with a client area of
// 640 has a frame width of 16.
bool CWindow::getFrameSize(int32_t* width, int32_t* height) {
  int32_t ww = 0, wh = 0, cw = 0, ch = 0;
  bool ok = getWindowSize(&ww, &wh) && getClientSize(&cw, &ch);
  if (width) *width = ww - cw;
  if (height) *height = wh - ch;
  return ok;
}

void CWindow::getFrameSizeFor(uint32_t style, uint32_t exStyle, int32_t* width, int32_t* height) {
  int l, t, r, b;
  // Works from the styles alone, so the frame can be found before a window exists. Insets of 8
  // left, 8 right, 31 top and 8 bottom give 16 x 39.
  plat::frameInsets(style, exStyle, &l, &t, &r, &b);
  // The frame a 16 x 16 client area gets, less the client area.
  if (width) *width = (16 + l + r) - 16;
  if (height) *height = (16 + t + b) - 16;
}

namespace {

// Screen position of the window rectangle's and the client area's top-left corners, and of the
// parent's window rectangle.
void origins(HWND h, int* wx, int* wy, int* cx, int* cy, int* px, int* py) {
  int l = 0, t = 0;
  // The window's corner is found by stepping back from the client origin by the frame: a client
  // area at 108, 131 with insets of 8 and 31 puts the corner at 100, 100.
  plat::frameInsets(plat::getStyle(h), plat::getExStyle(h), &l, &t, nullptr, nullptr);
  plat::clientOrigin(h, cx, cy);
  *wx = *cx - l;
  *wy = *cy - t;
  *px = *py = 0;
  // Only a child window has its parent's origin looked up. For others it stays 0, 0, which makes
  // parent coordinates the same as screen coordinates.
  HWND parent = (plat::getStyle(h) & plat::kWsChild) ? plat::getParent(h) : nullptr;
  if (parent) {
    int pl = 0, pt = 0, pcx = 0, pcy = 0;
    plat::frameInsets(plat::getStyle(parent), plat::getExStyle(parent), &pl, &pt, nullptr, nullptr);
    plat::clientOrigin(parent, &pcx, &pcy);
    *px = pcx - pl;
    *py = pcy - pt;
  }
}

// Either pointer may be null, so a caller can convert a single axis.
void shift(int32_t* x, int32_t* y, int dx, int dy) {
  if (x) *x += dx;
  if (y) *y += dy;
}

}  // namespace

// This and the conversions below add the source's origin minus the target's, both in screen
// coordinates, where the screen's own origin is 0, 0. With the client area at 108, 131, screen
// point 110, 140 becomes 2, 9.
void CWindow::screenToClient(int32_t* x, int32_t* y) {
  int wx, wy, cx, cy, px, py;
  origins(handle, &wx, &wy, &cx, &cy, &px, &py);
  shift(x, y, -cx, -cy);
}

void CWindow::clientToScreen(int32_t* x, int32_t* y) {
  int wx, wy, cx, cy, px, py;
  origins(handle, &wx, &wy, &cx, &cy, &px, &py);
  shift(x, y, cx, cy);
}

void CWindow::screenToWindow(int32_t* x, int32_t* y) {
  int wx, wy, cx, cy, px, py;
  origins(handle, &wx, &wy, &cx, &cy, &px, &py);
  shift(x, y, -wx, -wy);
}

void CWindow::windowToScreen(int32_t* x, int32_t* y) {
  int wx, wy, cx, cy, px, py;
  origins(handle, &wx, &wy, &cx, &cy, &px, &py);
  shift(x, y, wx, wy);
}

void CWindow::clientToWindow(int32_t* x, int32_t* y) {
  int wx, wy, cx, cy, px, py;
  origins(handle, &wx, &wy, &cx, &cy, &px, &py);
  // The difference is just the left and top frame: client point 0, 0 becomes 8, 31 with insets of
  // 8 and 31.
  shift(x, y, cx - wx, cy - wy);
}

void CWindow::windowToClient(int32_t* x, int32_t* y) {
  int wx, wy, cx, cy, px, py;
  origins(handle, &wx, &wy, &cx, &cy, &px, &py);
  shift(x, y, wx - cx, wy - cy);
}

// Parent coordinates count from the corner of the parent's window rectangle, frame included, not
// from its client area.
void CWindow::parentToWindow(int32_t* x, int32_t* y) {
  int wx, wy, cx, cy, px, py;
  origins(handle, &wx, &wy, &cx, &cy, &px, &py);
  shift(x, y, px - wx, py - wy);
}

void CWindow::windowToParent(int32_t* x, int32_t* y) {
  int wx, wy, cx, cy, px, py;
  origins(handle, &wx, &wy, &cx, &cy, &px, &py);
  shift(x, y, wx - px, wy - py);
}

namespace {

// Moving and resizing through these flags leaves the stacking order and the active window alone.
uint32_t positionFlags(bool redraw) {
  uint32_t flags = plat::kSwpNoZOrder | plat::kSwpNoOwnerZOrder | plat::kSwpNoActivate;
  if (!redraw) flags |= plat::kSwpNoRedraw | plat::kSwpDeferErase;
  return flags;
}

}  // namespace

void CWindow::move(int x, int y, bool redraw) { plat::setWindowPos(handle, x, y, 0, 0, positionFlags(redraw) | plat::kSwpNoSize); }

// The size is that of the whole window. For a given client size, add the result of getFrameSize
// first, as create does.
void CWindow::resize(int width, int height, bool redraw) {
  plat::setWindowPos(handle, 0, 0, width, height, positionFlags(redraw) | plat::kSwpNoMove);
}

void CWindow::setBounds(int x, int y, int width, int height, bool redraw) {
  plat::setWindowPos(handle, x, y, width, height, positionFlags(redraw));
}

// Looks at this window's own style bit only, so a hidden parent does not change the answer.
bool CWindow::isVisibleStyle() { return (plat::getStyle(handle) & plat::kWsVisible) != 0; }
bool CWindow::isVisible() { return plat::isVisible(handle); }
// Showing does not activate the window, so the active window keeps its place.
void CWindow::show(bool flag) { plat::showWindow(handle, flag ? plat::Show::ShowNoActivate : plat::Show::Hide); }
uint32_t CWindow::getStyle() { return plat::getStyle(handle); }

// With apply set, the platform is told to work out the frame again for the new style; the other
// flags make it ignore the zero position and size. Without it, the style is stored but the frame
// may stay as it was.
void CWindow::setStyle(uint32_t style, bool apply) {
  plat::setStyle(handle, style);
  if (apply)
    plat::setWindowPos(handle, 0, 0, 0, 0,
                       plat::kSwpNoMove | plat::kSwpNoSize | plat::kSwpNoZOrder | plat::kSwpNoActivate |
                           plat::kSwpFrameChanged);
}

uint32_t CWindow::getExStyle() { return plat::getExStyle(handle); }

// Apply works as in setStyle. When both styles change, passing true on the last call alone is
// enough.
void CWindow::setExStyle(uint32_t style, bool apply) {
  plat::setExStyle(handle, style);
  if (apply)
    plat::setWindowPos(handle, 0, 0, 0, 0,
                       plat::kSwpNoMove | plat::kSwpNoSize | plat::kSwpNoZOrder | plat::kSwpNoActivate |
                           plat::kSwpFrameChanged);
}
