// Window records: classes, creation and destruction, styles and geometry, visibility, focus,
// capture and the cursor. The SDL side of each change lives in sdlwindow.cpp.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/window/msgbox.h"
#include "platform/window/windowstate.h"

namespace plat {

namespace {

// Built on first use, so a class can be registered even while other files' static objects are
// being set up.
std::map<std::string, WindowProc>& classes() {
  static std::map<std::string, WindowProc> table;
  return table;
}

// Written by createWindow alone: 0 after success, else the reason for the failure.
uint32_t gLastError = 0;
// Counts each setWindowText on a live window, even when the text stays the same.
int gTextChanges = 0;
// These three hold handles rather than pointers, so a window that has gone reads as null through
// liveHandle.
HWND gFocus = nullptr;
HWND gForeground = nullptr;
HWND gCapture = nullptr;
// The cursor is shown while this is 0 or more.
int gCursorCount = 0;
Cursor gCursor = Cursor::Arrow;

// The handle while its window lives, else null.
HWND liveHandle(HWND window) { return checked(window) ? window : nullptr; }

// The WindowPos lives on this stack frame, so a handler must copy what it wants to keep.
void sendPosChanged(Window* w, uint32_t flags) {
  WindowPos pos{w->self, w->x, w->y, w->width, w->height, flags};
  sendMessage(w->self, kWmWindowPosChanged, 0, reinterpret_cast<intptr_t>(&pos));
}

}  // namespace

// Kept in creation order, which others rely on: mainWindow takes the oldest match, while
// getTopChild and childFromPoint take the newest.
std::vector<Window*>& liveWindows() {
  static std::vector<Window*> windows;
  return windows;
}

// ---- The window table. A handle holds a slot number (low 32 bits, from 1) and the slot's
// generation (high 32 bits, from 1); a slot's generation moves on when its window goes, and a
// slot whose generation would start again is never used again.
namespace {

// A null window marks a slot that is not in use; the generation outlives the windows that pass
// through it.
struct SWindowSlot {
  Window* window = nullptr;
  uint32_t generation = 1;
};

// Kept until the process ends (never destroyed at exit): windows still open then stay
// reachable through it, since no handle points at its window.
std::vector<SWindowSlot>& windowSlots() {
  static auto* slots = new std::vector<SWindowSlot>;
  return *slots;
}
// The slot freed last is reused first, so a stale handle soon names an occupied slot and only the
// generation gives it away.
std::vector<uint32_t>& freeSlots() {
  static std::vector<uint32_t> slots;
  return slots;
}

// Slot 0 in generation 1 gives 0x100000001. Adding 1 to the slot keeps the low half from being
// zero. Pointers must be 64 bits wide to hold both halves.
HWND makeHandle(uint32_t slot, uint32_t generation) {
  return reinterpret_cast<HWND>(uintptr_t(generation) << 32 | uintptr_t(slot + 1));
}

void addToTable(Window* w) {
  uint32_t slot;
  if (!freeSlots().empty()) {
    slot = freeSlots().back();
    freeSlots().pop_back();
  } else {
    slot = uint32_t(windowSlots().size());
    // Growing the vector can move its slots, so no reference to a slot may be held across this.
    windowSlots().push_back(SWindowSlot{});
  }
  windowSlots()[slot].window = w;
  w->self = makeHandle(slot, windowSlots()[slot].generation);
}

// Reads the slot from w->self, so it must run before the window is deleted.
void removeFromTable(Window* w) {
  uintptr_t id = reinterpret_cast<uintptr_t>(w->self);
  uint32_t slot = uint32_t(id & 0xFFFFFFFFu) - 1;
  SWindowSlot& s = windowSlots()[slot];
  s.window = nullptr;
  // The new generation makes every earlier handle to this slot fail in checked(). If the counter
  // wraps to 0, the slot is not put back in the free list.
  if (++s.generation != 0) freeSlots().push_back(slot);
}

}  // namespace

// Turns a handle into its window, or null if it is null, out of range or stale. If slot 1's first
// window is closed and the slot is taken again, the old handle still says generation 1 while the
// slot says 2, so it fails. The pointer holds only until the window is destroyed, so look it up
// again after sending a message.
Window* checked(HWND window) {
  uintptr_t id = reinterpret_cast<uintptr_t>(window);
  uint64_t slot = uint64_t(id & 0xFFFFFFFFu), generation = uint64_t(id) >> 32;
  if (slot == 0 || slot > windowSlots().size()) return nullptr;
  const SWindowSlot& s = windowSlots()[slot - 1];
  return s.window && s.generation == generation ? s.window : nullptr;
}

// A top-level window may still have a parent set; it is then its owner, and coordinates do not
// depend on it.
bool isTopLevel(const Window* w) { return !(w->style & kWsChild); }

// The oldest top-level window that is neither being destroyed nor marked as a toolkit window.
HWND mainWindow() {
  for (Window* w : liveWindows())
    if (isTopLevel(w) && !w->destroying && !(w->exStyle & kWsExToolkit)) return w->self;
  return nullptr;
}

// Works out the frame from the style bits alone; the widest edge wins. A thick frame with a client
// edge is 4 + 2 = 6 on each side, and a normal caption makes the top 6 + 19 = 25. Any output may
// be null.
void frameInsets(uint32_t style, uint32_t exStyle, int* left, int* top, int* right, int* bottom) {
  int edge = 0;
  if (style & kWsThickFrame)
    edge = 4;
  else if ((style & kWsDlgFrame) || (exStyle & kWsExDlgModalFrame))
    edge = 3;
  else if (style & kWsBorder)
    edge = 1;
  if (exStyle & kWsExClientEdge) edge += 2;
  // The whole kWsCaption mask must be set; part of it gives no caption height.
  int caption = (style & kWsCaption) == kWsCaption ? ((exStyle & kWsExToolWindow) ? 16 : 19) : 0;
  if (left) *left = edge;
  if (right) *right = edge;
  if (bottom) *bottom = edge;
  if (top) *top = edge + caption;
}

void clientInsets(const Window* w, int* left, int* top, int* right, int* bottom) {
  frameInsets(w->style, w->exStyle, left, top, right, bottom);
}

uint32_t lastError() { return gLastError; }

// Registering a name again replaces its procedure for windows made later. Existing windows keep
// the one copied into them at creation.
bool registerWindowClass(const char* name, WindowProc proc) {
  if (!name || !proc) return false;
  classes()[name] = proc;
  return true;
}

bool isWindowClassRegistered(const char* name) { return name && classes().count(name) != 0; }

HWND createWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                  int width, int height, HWND parent) {
  auto found = className ? classes().find(className) : classes().end();
  if (found == classes().end()) {
    gLastError = kErrorNoWindowClass;
    return nullptr;
  }
  // Checked before anything is allocated, so a refused call leaves no trace but the error code.
  if (parent && !checked(parent)) {
    gLastError = kErrorInvalidHandle;
    return nullptr;
  }
  // A child is placed relative to its parent and cannot do without one; for a top-level window the
  // parent is optional.
  if ((style & kWsChild) && !parent) {
    gLastError = kErrorInvalidHandle;
    return nullptr;
  }
  auto* w = new Window;
  w->className = className;
  w->proc = found->second;
  w->text = title ? title : "";
  w->style = style;
  w->exStyle = exStyle;
  w->parent = parent;
  w->x = x;
  w->y = y;
  w->width = std::max(width, 0);
  w->height = std::max(height, 0);
  // Must come before sdlCreate and the first message, since both work through w->self.
  addToTable(w);
  // A kWmCreate handler may destroy the window and free w, so the handle is kept to check that
  // afterwards.
  HWND handle = w->self;
  liveWindows().push_back(w);
  // Children are drawn inside their top-level window and toolkit windows are shown by other means,
  // so neither gets an SDL window here.
  if (isTopLevel(w) && !(exStyle & kWsExToolkit)) sdlCreate(w);
  sendMessage(handle, kWmCreate, 0, 0);
  if (!checked(handle)) {  // destroyed while being created
    gLastError = kErrorInvalidHandle;
    return nullptr;
  }
  if (style & kWsVisible) {
    // The SDL window was created hidden; it appears only once kWmCreate has been handled.
    sdlApplyVisibility(w);
    w->invalid = true;
  }
  gLastError = 0;
  return handle;
}

// Clears the focus, foreground and capture entries that name this window. Capture must also be
// given back to SDL, or the mouse would stay held for a window that is gone.
void forgetWindow(Window* w) {
  forgetInputWindow(w);
  if (gFocus == w->self) gFocus = nullptr;
  if (gForeground == w->self) gForeground = nullptr;
  if (gCapture == w->self) {
    gCapture = nullptr;
    sdlCapture(false);
  }
}

bool destroyWindow(HWND window) {
  Window* w = checked(window);
  if (!w || w->destroying) return false;
  // Set before the message, so a handler that destroys the same window again gets false instead of
  // recursing.
  w->destroying = true;
  sendMessage(w->self, kWmDestroy, 0, 0);
  // Children and owned windows go with it.
  for (;;) {
    // The list is searched afresh for each dependent, because destroying one removes entries and
    // would break a running loop. The last match is kept, so the newest dependent goes first.
    Window* dependent = nullptr;
    for (Window* other : liveWindows())
      if (other->parent == w->self && !other->destroying) dependent = other;
    if (!dependent) break;
    destroyWindow(dependent->self);
  }
  forgetWindow(w);
  // Dependents already being destroyed further up the call chain were skipped above; their link to
  // this window is cut here.
  for (Window* other : liveWindows())
    if (other->parent == w->self) other->parent = nullptr;
  sdlDestroy(w);
  auto& all = liveWindows();
  all.erase(std::remove(all.begin(), all.end(), w), all.end());
  // The table entry goes after the last use of the handle and before the memory is freed, so no
  // handle can lead to a deleted window.
  removeFromTable(w);
  delete w;
  return true;
}

bool isWindow(HWND window) { return checked(window) != nullptr; }

// With several windows of the class, the oldest one is returned.
HWND findWindowByClass(const char* className) {
  if (!className) return nullptr;
  for (Window* w : liveWindows())
    if (isTopLevel(w) && !w->destroying && w->className == className) return w->self;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Text and styles

bool setWindowText(HWND window, const char* text) {
  Window* w = checked(window);
  if (!w) return false;
  w->text = text ? text : "";
  gTextChanges++;
  sdlApplyTitle(w);
  return true;
}

// Returns the bytes copied without the terminator: "Options" into a buffer of 4 gives "Opt" and 3.
// A dead window gives an empty string.
int getWindowText(HWND window, char* out, int size) {
  if (!out || size < 1) return 0;
  out[0] = 0;
  Window* w = checked(window);
  if (!w) return 0;
  int n = std::min(int(w->text.size()), size - 1);
  memcpy(out, w->text.data(), size_t(n));
  out[n] = 0;
  return n;
}

int windowTextChanges() { return gTextChanges; }

uint32_t getStyle(HWND window) {
  Window* w = checked(window);
  return w ? w->style : 0;
}

uint32_t getExStyle(HWND window) {
  Window* w = checked(window);
  return w ? w->exStyle : 0;
}

void setStyle(HWND window, uint32_t style) {
  Window* w = checked(window);
  if (!w) return;
  bool wasVisible = w->style & kWsVisible;
  bool wasTopLevel = isTopLevel(w);
  // Stored first, because sdlCreate and sdlApplyVisibility below read the new bits from the
  // record.
  w->style = style;
  // A window that becomes a child loses its system window, and one that stops being a child
  // gets one (a tool window docking into its owner and floating again).
  if (wasTopLevel && !isTopLevel(w)) sdlDestroy(w);
  if (!wasTopLevel && isTopLevel(w)) sdlCreate(w);
  if (bool(style & kWsVisible) != wasVisible) sdlApplyVisibility(w);
}

void setExStyle(HWND window, uint32_t exStyle) {
  Window* w = checked(window);
  // The frame is worked out anew on each query, so a changed edge or caption bit alters the client
  // size at once.
  if (w) w->exStyle = exStyle;
}

// ---------------------------------------------------------------------------------------------
// Geometry

bool setWindowPos(HWND window, int x, int y, int width, int height, uint32_t flags) {
  Window* w = checked(window);
  if (!w) return false;
  // A frame change counts as a change even when the rectangle stays the same, so the window is
  // still told.
  bool changed = (flags & kSwpFrameChanged) != 0;
  if (!(flags & kSwpNoMove) && (x != w->x || y != w->y)) {
    w->x = x;
    w->y = y;
    changed = true;
  }
  if (!(flags & kSwpNoSize)) {
    // Clamped before the comparison, so a negative size on an already empty window is no change.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != w->width || height != w->height) {
      w->width = width;
      w->height = height;
      changed = true;
    }
  }
  if (flags & kSwpShowWindow) showWindow(window, (flags & kSwpNoActivate) ? Show::ShowNoActivate : Show::Show);
  if (flags & kSwpHideWindow) showWindow(window, Show::Hide);
  if (!checked(window)) return false;
  sdlApplyGeometry(w);
  if (!(flags & kSwpNoRedraw)) w->invalid = true;
  // Sent last: the handler may destroy the window, and w is not touched after this.
  if (changed) sendPosChanged(w, flags);
  return true;
}

// The outer rectangle, frame included. A child's position is relative to its parent's client area.
// For a dead window the outputs are set to 0.
bool getWindowRect(HWND window, int* x, int* y, int* width, int* height) {
  Window* w = checked(window);
  if (x) *x = w ? w->x : 0;
  if (y) *y = w ? w->y : 0;
  if (width) *width = w ? w->width : 0;
  if (height) *height = w ? w->height : 0;
  return w != nullptr;
}

bool getClientSize(HWND window, int* width, int* height) {
  Window* w = checked(window);
  int l = 0, t = 0, r = 0, b = 0;
  if (w) clientInsets(w, &l, &t, &r, &b);
  // A window smaller than its frame has an empty client, not a negative one: height 10 with insets
  // of 23 and 4 gives 0.
  if (width) *width = w ? std::max(w->width - l - r, 0) : 0;
  if (height) *height = w ? std::max(w->height - t - b, 0) : 0;
  return w != nullptr;
}

bool clientOrigin(HWND window, int* x, int* y) {
  Window* w = checked(window);
  int ox = 0, oy = 0;
  // Adds up positions and frames to the first top-level window, whose position is already on the
  // screen. A frameless child at (10, 20) in a window at (100, 50) with insets 4 and 23 has its
  // origin at (114, 93).
  for (Window* at = w; at; at = isTopLevel(at) ? nullptr : checked(at->parent)) {
    int l, t;
    clientInsets(at, &l, &t, nullptr, nullptr);
    ox += at->x + l;
    oy += at->y + t;
  }
  if (x) *x = ox;
  if (y) *y = oy;
  return w != nullptr;
}

void getScreenSize(int* width, int* height) {
  int w = 640, h = 480;  // the default display mode where no screen can be asked
  // On failure this leaves w and h alone, so the defaults stand.
  sdlGetScreenSize(&w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

// ---------------------------------------------------------------------------------------------
// Visibility and state

bool showWindow(HWND window, Show how) {
  Window* w = checked(window);
  if (!w) return false;
  // The result is the earlier visibility and not success: false can also mean that the window was
  // hidden before.
  bool wasVisible = w->style & kWsVisible;
  switch (how) {
    case Show::Hide:
      w->style &= ~kWsVisible;
      break;
    case Show::ShowNoActivate:
    case Show::Show:
      w->style |= kWsVisible;
      break;
    case Show::Minimize:
      w->style = (w->style | kWsVisible | kWsMinimize) & ~kWsMaximize;
      // The second argument picks the action: 1 minimizes, 2 maximizes and anything else restores.
      sdlMinimize(w, 1);
      break;
    case Show::Maximize:
      w->style = (w->style | kWsVisible | kWsMaximize) & ~kWsMinimize;
      sdlMinimize(w, 2);
      break;
    case Show::Restore:
      w->style = (w->style | kWsVisible) & ~(kWsMinimize | kWsMaximize);
      sdlMinimize(w, 0);
      break;
  }
  // SDL is told only when the visible bit really flips; showing a visible window again does not
  // mark it for repainting.
  if (bool(w->style & kWsVisible) != wasVisible) {
    sdlApplyVisibility(w);
    if (w->style & kWsVisible) w->invalid = true;
  }
  // Of the ways to show a window, only Show makes it the foreground window, and only in the
  // record: SDL is not asked to raise it.
  if (how == Show::Show && (w->style & kWsVisible) && isTopLevel(w)) gForeground = w->self;
  return wasVisible;
}

bool isVisible(HWND window) {
  Window* w = checked(window);
  if (!w) return false;
  // A child is visible only if each parent up to its top-level window is. The walk stops there, so
  // a hidden owner does not count.
  for (Window* at = w; at; at = isTopLevel(at) ? nullptr : checked(at->parent))
    if (!(at->style & kWsVisible)) return false;
  return true;
}

bool isMinimized(HWND window) {
  Window* w = checked(window);
  // SDL is asked too, as the window manager may have minimized the window before its event reached
  // the record.
  return w && ((w->style & kWsMinimize) || sdlIsMinimized(w));
}

bool isMaximized(HWND window) {
  Window* w = checked(window);
  return w && ((w->style & kWsMaximize) || sdlIsMaximized(w));
}

bool enableWindow(HWND window, bool enable) {
  Window* w = checked(window);
  if (!w) return false;
  bool wasDisabled = w->style & kWsDisabled;
  // Already in the wanted state, so no message is sent. Enabling an enabled window compares false
  // with false and returns here.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable)
    w->style &= ~kWsDisabled;
  else
    w->style |= kWsDisabled;
  // The style is already updated when the handler runs, and w is not used after it, as the handler
  // may destroy the window.
  sendMessage(window, kWmEnable, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool isEnabled(HWND window) {
  Window* w = checked(window);
  return w && !(w->style & kWsDisabled);
}

bool setFullScreen(HWND window, bool on) {
  Window* w = checked(window);
  if (!w || !isTopLevel(w)) return false;
  if (w->fullScreen == on) return true;
  // Set before the SDL call, which reads it. The record's rectangle is left alone, so leaving full
  // screen can restore the old size from it.
  w->fullScreen = on;
  sdlApplyFullScreen(w);
  return true;
}

bool isFullScreen(HWND window) {
  Window* w = checked(window);
  return w && w->fullScreen;
}

FitRect fitInside(int innerWidth, int innerHeight, int outerWidth, int outerHeight) {
  // An empty inner size would divide by zero, so the whole outer area is used.
  if (innerWidth < 1 || innerHeight < 1) return {0, 0, outerWidth, outerHeight};
  // The smaller ratio makes both sides fit and keeps the proportions. 640x480 in 1920x1080: min(3,
  // 2.25) gives 1440x1080, centred at (240, 0) with bars left and right.
  const double scale = std::min(double(outerWidth) / innerWidth, double(outerHeight) / innerHeight);
  const int width = int(innerWidth * scale + 0.5), height = int(innerHeight * scale + 0.5);
  return {(outerWidth - width) / 2, (outerHeight - height) / 2, width, height};
}

// ---------------------------------------------------------------------------------------------
// Relations

HWND getParent(HWND window) {
  Window* w = checked(window);
  return w ? liveHandle(w->parent) : nullptr;
}

// The same field as getParent reads, but for a child the answer is null, since its parent is not
// an owner.
HWND getOwner(HWND window) {
  Window* w = checked(window);
  return w && isTopLevel(w) ? liveHandle(w->parent) : nullptr;
}

HWND setParent(HWND window, HWND parent) {
  Window* w = checked(window);
  // Null is returned for a refusal and also when there was no parent before, so the result alone
  // does not show success.
  if (!w || (parent && !checked(parent)) || parent == window) return nullptr;
  HWND old = w->parent;
  w->parent = parent;
  return old;
}

HWND getTopChild(HWND window) {
  Window* w = checked(window);
  if (!w) return nullptr;
  // The last made child is on top.
  HWND top = nullptr;
  for (Window* other : liveWindows())
    if (other->parent == window && !isTopLevel(other)) top = other->self;
  return top;
}

// Looks at direct, visible children only, with the point in this window's client coordinates.
// Where children overlap the newest wins, as the loop runs on. Without a hit the window itself is
// returned, even for a point outside it.
HWND childFromPoint(HWND window, int x, int y) {
  Window* w = checked(window);
  if (!w) return nullptr;
  HWND found = window;
  for (Window* other : liveWindows()) {
    if (other->parent != window || isTopLevel(other) || !(other->style & kWsVisible)) continue;
    // Right and bottom edges are outside: a child at 10 with width 5 covers 10 to 14.
    if (x >= other->x && x < other->x + other->width && y >= other->y && y < other->y + other->height)
      found = other->self;
  }
  return found;
}

HWND getLastActivePopup(HWND window) {
  Window* w = checked(window);
  if (!w) return nullptr;
  Window* foreground = checked(gForeground);
  // Only a foreground window directly owned by this one counts; deeper chains give the window
  // itself.
  if (foreground && foreground != w && foreground->parent == window) return gForeground;
  return window;
}

// ---------------------------------------------------------------------------------------------
// Painting

bool invalidate(HWND window, bool) {
  Window* w = checked(window);
  if (!w) return false;
  // One flag covers the whole window; no region is kept, and the second argument is ignored.
  w->invalid = true;
  return true;
}

bool validate(HWND window) {
  Window* w = checked(window);
  if (!w) return false;
  w->invalid = false;
  return true;
}

bool isInvalid(HWND window) {
  Window* w = checked(window);
  return w && w->invalid;
}

// ---------------------------------------------------------------------------------------------
// Focus, foreground and capture

HWND getFocus() { return liveHandle(gFocus); }

HWND setFocus(HWND window) {
  HWND old = liveHandle(gFocus);
  // Null is allowed and takes the focus from everyone; a dead handle changes nothing.
  if (window && !checked(window)) return nullptr;
  if (window == old) return old;
  // Changed before the messages, so a handler that calls getFocus gets the new window.
  gFocus = window;
  if (old) sendMessage(old, kWmKillFocus, reinterpret_cast<uintptr_t>(window), 0);
  // Checked again because the kWmKillFocus handler may have destroyed the new window.
  if (window && checked(window)) {
    Window* top = checked(window);
    while (top && !isTopLevel(top)) top = checked(top->parent);
    // Children have no system window, so SDL raises the top-level window around them.
    if (top) sdlFocus(top);
    sendMessage(window, kWmSetFocus, reinterpret_cast<uintptr_t>(old), 0);
  }
  return old;
}

HWND getForegroundWindow() { return liveHandle(gForeground); }

bool setForegroundWindow(HWND window) {
  Window* w = checked(window);
  if (!w) return false;
  gForeground = window;
  sdlFocus(w);
  return true;
}

bool bringToTop(HWND window) {
  Window* w = checked(window);
  if (!w) return false;
  // For a child nothing is raised, yet the result is still true.
  if (isTopLevel(w)) sdlFocus(w);
  return true;
}

HWND getCapture() { return liveHandle(gCapture); }

HWND setCapture(HWND window) {
  HWND old = liveHandle(gCapture);
  // A dead window leaves the present capture in place; the result is the current holder either
  // way.
  if (!checked(window)) return old;
  gCapture = window;
  sdlCapture(true);
  return old;
}

bool releaseCapture() {
  gCapture = nullptr;
  sdlCapture(false);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Cursor

int showCursor(bool show) {
  // Calls nest: after two hides the count is -2, one show gives -1 and the cursor stays hidden
  // until the next show reaches 0.
  gCursorCount += show ? 1 : -1;
  sdlShowCursor(gCursorCount >= 0);
  return gCursorCount;
}

int cursorDisplayCount() { return gCursorCount; }

void setCursor(Cursor cursor) {
  // Recorded even when no display is open, so currentCursor still answers headless.
  gCursor = cursor;
  sdlSetCursor(cursor);
}

Cursor currentCursor() { return gCursor; }

void warpCursor(HWND window, int x, int y) {
  Window* w = checked(window);
  if (w) sdlWarpCursor(w, x, y);
}

// Null for a dead window and for one without an SDL window, such as a child or a headless run's
// windows.
SDL_Window* sdlWindow(HWND window) {
  Window* w = checked(window);
  return w ? w->sdl : nullptr;
}

}  // namespace plat
