// Dockable tool windows: docking and floating, the layout of an owner's docked windows, the
// drag that moves a window between the two, and the window manager's side of them.
#include "wincore/dockablewindow.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "wincore/winrun.h"

// Switches tool windows between floating pop-ups and children docked to a side of their owner, and
// lays the docked ones out. A press on the gripper reaches beginDrag through windowProc, mouse
// moves update a candidate frame in dragTo, and the release goes through endDrag to setDocked,
// which finishes with layoutDocked for the owner. The drag's state lives in the single gDockDrag,
// so one window at a time can be dragged. Each window also counts updateDepth, and while it is
// above zero, position changes are not recorded as the user's chosen sizes.
SDockDrag gDockDrag;

namespace {

// In Win32 terms the pop-up style brings a border, and a border plus a dialog frame makes a
// caption, which is why no caption flag appears here.
constexpr uint32_t kFloatingStyle = plat::kWsPopupWindow | plat::kWsClipChildren | plat::kWsDlgFrame | plat::kWsThickFrame;
constexpr uint32_t kDockedStyle = plat::kWsChild | plat::kWsClipSiblings | plat::kWsClipChildren;
constexpr uint32_t kToolExStyle = plat::kWsExToolWindow | plat::kWsExWindowEdge;

// New style bits do not reach the window's frame until it is recalculated. The other flags keep
// size, place, stacking order and activation as they were.
void applyFrame(HWND window) {
  plat::setWindowPos(window, 0, 0, 0, 0,
                     plat::kSwpNoMove | plat::kSwpNoSize | plat::kSwpNoZOrder | plat::kSwpNoActivate |
                         plat::kSwpFrameChanged);
}

// Accepts exactly one side. Zero or a combination such as 5 (left and right together) is rejected.
bool isSide(int side) { return side == kDockLeft || side == kDockRight || side == kDockTop || side == kDockBottom; }

// The drag's keyboard hook: Control recomputes the frame and is swallowed; Escape cancels.
intptr_t dragKeyHook(int code, uintptr_t removal, plat::Message* m) {
  if (m && gDockDrag.window && (m->message == plat::kWmKeyDown || m->message == plat::kWmKeyUp)) {
    if (m->firstParam == 17) {
      // The cursor has not moved, so the last point is replayed; dragTo reads the Control key
      // itself and picks docking or floating anew.
      gDockDrag.window->dragTo(gDockDrag.lastX, gDockDrag.lastY);
      m->message = plat::kWmNull;
      return 1;
    }
    if (m->firstParam == 27 && m->message == plat::kWmKeyDown) {
      // This removes the hook that is running and clears gDockDrag, so the code returns at once
      // and does not go on to callNextHook.
      gDockDrag.window->cancelDrag();
      m->message = plat::kWmNull;
      return 1;
    }
  }
  return plat::callNextHook(gDockDrag.keyboardHook, code, removal, m);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window

CDockableWindow::~CDockableWindow() {
  // Must come before the object goes away, or gDockDrag and the keyboard hook would keep a pointer
  // to a destroyed window.
  if (gDockDrag.window == this) cancelDrag();
  gWindowManager->unregister(this);
}

// Null becomes an empty name, and text beyond 63 characters is cut to fit the field.
void CDockableWindow::setName(const char* text) {
  std::snprintf(name, sizeof name, "%s", text ? text : "");
}

// The extra 2 or 7 pixels must equal the edge that onWindowPosChanged subtracts. With a resize
// edge, a dockedWidth of 200 is laid out as 202 and recorded again as 202 - 2 = 200; if the two
// differed, the size would drift with each layout.
int CDockableWindow::dockedThickness() const {
  int size = (dockSide == kDockLeft || dockSide == kDockRight) ? dockedWidth : dockedHeight;
  return size + ((flags & kFlagResizeEdge) ? 2 : 7);
}

void CDockableWindow::attach(HWND window) {
  CWindow::attach(window);
  if (!window) return;
  // Registration precedes setDocked, which sorts the manager's docked table and lays out the
  // owner.
  gWindowManager->registerDocked(this);
  setDocked(0);
}

bool CDockableWindow::create(const SWindowCreate& record) {
  SWindowCreate r = record;
  r.exStyle = kToolExStyle;
  r.style = kFloatingStyle;
  // Stored before the base call because attach ends in setDocked, which works on owner. The copied
  // record lets the styles be forced without changing the caller's.
  owner = record.parent;
  if (!CWindow::create(r)) return false;
  sendMessage(plat::kWmNcActivate, 1, reinterpret_cast<intptr_t>(owner));
  return true;
}

// Also used with an unchanged flag to reapply the frame and the layout. The window is hidden while
// its style and parent change, and updateDepth keeps the sizes seen on the way out of the stored
// fields.
void CDockableWindow::setDocked(int flag) {
  if (!handle) return;
  updateDepth++;
  bool wasVisible = isVisibleStyle();
  if (wasVisible) show(false);
  uint32_t style = getStyle();
  if (flag) {
    // Child and pop-up exclude each other, so each branch adds one and strips the other. The
    // docked form also loses caption and borders, since its gripper replaces them.
    style = (style | kDockedStyle) &
            ~(plat::kWsPopup | plat::kWsCaption | plat::kWsBorder | plat::kWsDlgFrame | plat::kWsThickFrame);
    setStyle(style, false);
    setParent(owner);
  } else {
    style = (style | kFloatingStyle) & ~plat::kWsChild;
    setStyle(style, false);
    setParent(nullptr);
  }
  setExStyle(getExStyle() | kToolExStyle, false);
  applyFrame(handle);
  docked = flag ? 1 : 0;
  if (!flag) {
    int32_t frameWidth = 0, frameHeight = 0;
    getFrameSize(&frameWidth, &frameHeight);
    // floatWidth and floatHeight are client sizes, so the frame is added here. It is measured
    // after the style change because the docked frame differs.
    setBounds(floatX, floatY, floatWidth + frameWidth, floatHeight + frameHeight, true);
  }
  gWindowManager->sortDocked();
  if (wasVisible) plat::showWindow(handle, plat::Show::ShowNoActivate);
  updateDepth--;
  // Runs after docked has its new value, because the room left for the content depends on it.
  onSize();
  gWindowManager->layoutDocked(owner);
}

void CDockableWindow::dockToSide(int side) {
  // Set first, since setDocked ends in a layout that reads it. The side is not checked against
  // allowedSides here; dragTo does that for drags.
  dockSide = side;
  setDocked(1);
}

void CDockableWindow::setAllowedSides(int mask) {
  allowedSides = mask;
  // A window docked on top (8) under a new mask of 5 gives 8 & 5 = 0 and is floated.
  if (docked && !(dockSide & mask)) setDocked(0);
}

void CDockableWindow::setVisible(int flag) {
  if (!handle || isVisibleStyle() == (flag != 0)) return;
  updateDepth++;
  plat::showWindow(handle, flag ? plat::Show::ShowNoActivate : plat::Show::Hide);
  updateDepth--;
  // The state stays the same; the call is made for its layout pass, in which hidden windows are
  // skipped, so the neighbours gain or give up the space.
  setDocked(docked);
}

intptr_t CDockableWindow::paintFrame(void*) { return docked && isSide(dockSide) ? 1 : 0; }

int CDockableWindow::hitTest(int x, int y) {
  // A floating window answers client everywhere, so a press handled in windowProc starts a drag
  // only when the window is docked.
  if (!docked) return kHitClient;
  int32_t width = 0, height = 0;
  getWindowSize(&width, &height);
  // The strip is on the side facing the owner's middle and is tested before the gripper, so it
  // wins where they meet. Docked left at width 202, x from 197 up is the right edge.
  if (flags & kFlagResizeEdge) {
    switch (dockSide) {
      case kDockLeft: if (x >= width - kResizeEdge) return kHitRight; break;
      case kDockRight: if (x < kResizeEdge) return kHitLeft; break;
      case kDockTop: if (y >= height - kResizeEdge) return kHitBottom; break;
      case kDockBottom: if (y < kResizeEdge) return kHitTop; break;
      default: break;
    }
  }
  if ((dockSide == kDockLeft || dockSide == kDockRight) && y < kGripper) return kHitCaption;
  if ((dockSide == kDockTop || dockSide == kDockBottom) && x < kGripper) return kHitCaption;
  return kHitClient;
}

intptr_t CDockableWindow::windowProc(uint32_t message, uintptr_t first, intptr_t second) {
  // The cast through int16_t keeps the sign, which matters under capture when the cursor leaves
  // the window: 0xFFFB becomes -5, not 65531.
  auto lowWord = [](intptr_t v) { return int(int16_t(v & 0xFFFF)); };
  auto highWord = [](intptr_t v) { return int(int16_t((v >> 16) & 0xFFFF)); };
  switch (message) {
    case plat::kWmLButtonDown:
    case plat::kWmLButtonDblClk: {
      // The gripper lies inside this platform's client area; it acts as the caption.
      int32_t x = lowWord(second), y = highWord(second);
      // hitTest expects window coordinates while the message carries client ones. The drag below
      // needs screen coordinates, so it starts again from the message.
      clientToWindow(&x, &y);
      if (hitTest(x, y) != kHitCaption) break;
      if (message == plat::kWmLButtonDblClk) {
        setDocked(!docked);
        return 1;
      }
      int32_t sx = lowWord(second), sy = highWord(second);
      clientToScreen(&sx, &sy);
      beginDrag(sx, sy);
      return 1;
    }
    case plat::kWmMouseMove:
    case plat::kWmLButtonUp: {
      if (gDockDrag.window != this) break;
      int32_t sx = lowWord(second), sy = highWord(second);
      clientToScreen(&sx, &sy);
      if (message == plat::kWmMouseMove) dragTo(sx, sy);
      else endDrag(sx, sy);
      return 1;
    }
    case plat::kWmCancelMode:
      if (gDockDrag.window == this) cancelDrag();
      break;
    case plat::kWmDestroy:
      // Done while the handle still exists, because ending the drag may have to release the
      // capture.
      if (gDockDrag.window == this) cancelDrag();
      break;
    case plat::kWmSettingChange:
      if (docked) setDocked(0);
      break;
    case plat::kWmEraseBackground:
      if (paintFrame(reinterpret_cast<void*>(first))) return 1;
      break;
    default:
      break;
  }
  return CWindow::windowProc(message, first, second);
}

intptr_t CDockableWindow::onCommand(int notifyCode, int commandId, HWND control) {
  // The content window gets the command first; a result of zero passes it on to the base class.
  if (CWindow* inner = gWindowManager->findWindow(content)) {
    if (intptr_t handled = inner->onCommand(notifyCode, commandId, control)) return handled;
  }
  return CWindow::onCommand(notifyCode, commandId, control);
}

intptr_t CDockableWindow::onWindowPosChanged(plat::WindowPos* position) {
  int32_t oldWidth = clientWidth, oldHeight = clientHeight;
  measureClient();
  if (clientWidth != oldWidth || clientHeight != oldHeight) onSize();
  // Only changes from outside an update are remembered. A floating window stores its client size
  // and position, a docked one just its thickness, since the layout dictates its length.
  if (!updateDepth) {
    int edge = (flags & kFlagResizeEdge) ? 2 : 7;
    if (!docked || !isSide(dockSide)) {
      floatWidth = clientWidth;
      floatHeight = clientHeight;
      getPosition(&floatX, &floatY);
    } else if (dockSide == kDockLeft || dockSide == kDockRight) {
      dockedWidth = clientWidth - edge;
    } else {
      dockedHeight = clientHeight - edge;
    }
  }
  // While this window is being sized interactively, its docked neighbours are laid out again at
  // each step.
  if (gSizingWindow == this) gWindowManager->layoutDocked(owner);
  return 0;
}

intptr_t CDockableWindow::onGetMinMaxInfo(int32_t* minWidth, int32_t* minHeight) {
  int32_t width = 1, height = 1;
  if (content && plat::isWindow(content)) {
    // Starts at 1 by 1, which stands if the content does not fill in a minimum. The frame is added
    // because the content reports only its own size.
    plat::MinMaxInfo info = {1, 1, 0, 0};
    plat::sendMessage(content, plat::kWmGetMinMaxInfo, 0, reinterpret_cast<intptr_t>(&info));
    int32_t frameWidth = 0, frameHeight = 0;
    getFrameSize(&frameWidth, &frameHeight);
    width = info.minTrackWidth + frameWidth;
    height = info.minTrackHeight + frameHeight;
  }
  if (minWidth) *minWidth = width;
  if (minHeight) *minHeight = height;
  return 0;
}

void CDockableWindow::onSize() {
  CWindow::onSize();
  if (!content || !plat::isWindow(content)) return;
  // One pixel is left free all round, then the gripper and resize strip are taken off. Docked left
  // with a 202 by 300 client area and a resize edge, the content starts at 1, 10 and measures 195
  // by 289.
  int left = 1, top = 1, right = clientWidth - 1, bottom = clientHeight - 1;
  if (docked && isSide(dockSide)) {
    bool resizable = flags & kFlagResizeEdge;
    switch (dockSide) {
      case kDockLeft:
        top += kGripper;
        if (resizable) right -= kResizeEdge;
        break;
      case kDockRight:
        top += kGripper;
        if (resizable) left += kResizeEdge;
        break;
      case kDockTop:
        left += kGripper;
        if (resizable) bottom -= kResizeEdge;
        break;
      default:
        left += kGripper;
        if (resizable) top += kResizeEdge;
        break;
    }
  }
  plat::setWindowPos(content, left, top, std::max(right - left, 0), std::max(bottom - top, 0),
                     plat::kSwpNoZOrder | plat::kSwpNoActivate);
}

// ---------------------------------------------------------------------------------------------
// Dragging

bool CDockableWindow::beginDrag(int cursorX, int cursorY) {
  if (gDockDrag.window || !handle) return false;
  int32_t x = 0, y = 0;
  windowToScreen(&x, &y);
  gDockDrag = SDockDrag();
  gDockDrag.window = this;
  // The offset from the window's corner to the cursor, so the frame keeps its place under the
  // cursor as it moves.
  gDockDrag.grabX = cursorX - x;
  gDockDrag.grabY = cursorY - y;
  gDockDrag.keyboardHook = plat::setGetMessageHook(dragKeyHook);
  setCapture();
  dragTo(cursorX, cursorY);
  return true;
}

void CDockableWindow::dragTo(int cursorX, int cursorY) {
  if (gDockDrag.window != this) return;
  gDockDrag.lastX = cursorX;
  gDockDrag.lastY = cursorY;
  gDockDrag.frameState = -1;  // the old frame is erased

  int32_t frameWidth = 0, frameHeight = 0;
  getFrameSizeFor(kFloatingStyle, kToolExStyle, &frameWidth, &frameHeight);
  int left = cursorX - gDockDrag.grabX;
  int top = cursorY - gDockDrag.grabY;
  // Kept apart from frame, whose corner is overwritten below when a docking side is chosen;
  // endDrag needs the floating position.
  gDockDrag.floatX = left;
  gDockDrag.floatY = top;
  // Stays 0, meaning floating, when Control is down, the owner has no window object or no allowed
  // side is reached.
  gDockDrag.side = 0;
  int32_t* frame = gDockDrag.frame;
  frame[0] = left;
  frame[1] = top;
  frame[2] = left + floatWidth + frameWidth;
  frame[3] = top + floatHeight + frameHeight;

  CWindow* ownerObject = gWindowManager->findWindow(owner);
  bool control = plat::isKeyDownByVirtualKey(17);
  if (ownerObject && !control) {
    int32_t area[4];
    // The owner's area comes in client coordinates; both corners are converted because cursor and
    // frame are in screen coordinates.
    ownerObject->getDockClientRect(area, nullptr);
    ownerObject->clientToScreen(&area[0], &area[1]);
    ownerObject->clientToScreen(&area[2], &area[3]);
    int best = INT_MAX;
    const struct {
      int side;
      bool reaches;
      int distance;
    } sides[] = {
        {kDockLeft, left <= area[0], cursorX - area[0]},
        {kDockRight, left + dockedWidth >= area[2], cursorX - area[2]},
        {kDockTop, top <= area[1], cursorY - area[1]},
        {kDockBottom, top + dockedHeight >= area[3], cursorY - area[3]},
    };
    for (const auto& s : sides) {
      if (!(allowedSides & s.side) || !s.reaches || s.distance >= best) continue;
      best = s.distance;
      gDockDrag.side = s.side;
    }
    switch (gDockDrag.side) {
      case kDockLeft: frame[0] = area[0], frame[1] = area[1], frame[2] = area[0] + dockedWidth, frame[3] = area[3]; break;
      case kDockRight: frame[0] = area[2] - dockedWidth, frame[1] = area[1], frame[2] = area[2], frame[3] = area[3]; break;
      case kDockTop: frame[0] = area[0], frame[1] = area[1], frame[2] = area[2], frame[3] = area[1] + dockedHeight; break;
      case kDockBottom: frame[0] = area[0], frame[1] = area[3] - dockedHeight, frame[2] = area[2], frame[3] = area[3]; break;
      default: break;
    }
  }
  // This platform has no screen to draw an outline on; the frame is kept for whoever shows it.
  gDockDrag.frameState = gDockDrag.side ? 1 : 0;
}

namespace {

void stopDrag() {
  // Unhooked first, since the reset below loses the hook's handle. Capture is released last, so a
  // message caused by that release finds no drag to end a second time.
  if (gDockDrag.keyboardHook) plat::unhookGetMessageHook(gDockDrag.keyboardHook);
  CDockableWindow* window = gDockDrag.window;
  gDockDrag = SDockDrag();
  if (window && window->hasCapture()) window->releaseCapture();
}

}  // namespace

void CDockableWindow::endDrag(int cursorX, int cursorY) {
  if (gDockDrag.window != this) return;
  // Evaluates the release point itself, with the Control key as it is now. The results are then
  // copied out because stopDrag wipes gDockDrag.
  dragTo(cursorX, cursorY);
  int side = gDockDrag.side;
  int x = gDockDrag.floatX;
  int y = gDockDrag.floatY;
  stopDrag();
  if (side) {
    dockToSide(side);
  } else {
    floatX = x;
    floatY = y;
    setDocked(0);
  }
}

void CDockableWindow::cancelDrag() {
  // Nothing has to be put back: dragTo changes only gDockDrag, and the window has not moved.
  if (gDockDrag.window == this) stopDrag();
}

// ---------------------------------------------------------------------------------------------
// The window manager's side

CDockableWindow* CWindowManager::findDockable(const char* wanted) {
  if (!wanted) return nullptr;
  // With duplicate names the first in the table wins, and sortDocked may change which one that is.
  for (int i = 0; i < dockedCount; i++)
    if (std::strcmp(docked[i]->name, wanted) == 0) return docked[i];
  return nullptr;
}

void CWindowManager::layoutDocked(HWND owner) {
  if (!owner) return;
  sortDocked();
  CWindow* ownerObject = findWindow(owner);
  CDockableWindow* table[kMaxWindows];
  int count = dockedCount;
  // Works on a copy, because setBounds calls back into window code that may sort the docked table
  // again during the loop.
  std::copy(docked, docked + count, table);
  for (int i = 0; i < count; i++) {
    CDockableWindow* d = table[i];
    if (d->owner != owner || !d->docked || !d->isVisible()) continue;
    int32_t area[4] = {0, 0, 0, 0};
    if (ownerObject) {
      ownerObject->getDockClientRect(area, d);
    } else {
      // An owner without a window object offers its whole client area, with left and top still 0.
      plat::getClientSize(owner, &area[2], &area[3]);
    }
    int thickness = d->dockedThickness();
    int width = area[2] - area[0];
    int height = area[3] - area[1];
    switch (d->dockSide) {
      case kDockLeft: d->setBounds(area[0], area[1], thickness, height, true); break;
      // Right and bottom are placed back from the far edge: an area ending at 800 and a thickness
      // of 202 give x = 598.
      case kDockRight: d->setBounds(area[2] - thickness, area[1], thickness, height, true); break;
      case kDockTop: d->setBounds(area[0], area[1], width, thickness, true); break;
      case kDockBottom: d->setBounds(area[0], area[3] - thickness, width, thickness, true); break;
      default: break;
    }
  }
  plat::invalidate(owner, false);
  if (ownerObject) ownerObject->onDockLayoutChanged();
}

void CWindowManager::beginLayoutBatch() { gSizeMoveDepth++; }

// Batches nest, and only the outermost end broadcasts. Each end needs its begin: one too many
// takes the depth to -1 and nothing is sent.
void CWindowManager::endLayoutBatch() {
  if (--gSizeMoveDepth == 0) broadcastExitSizeMove();
}
