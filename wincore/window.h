// Windows: the window object base class, the window manager's table, the render window that
// the renderer draws into and the main window.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

struct SCommandInfo;
struct SCommandUIState;

// Creation record.
struct SWindowCreate {
  uint32_t exStyle;
  uint32_t style;
  const char* className;
  const char* title;
  int32_t x, y;
  int32_t width, height;  // the client area
  HWND parent;
  void* menu;
  void* param;
};

class CWindow {
 public:
  HWND handle = nullptr;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;

  CWindow() = default;
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;
  virtual ~CWindow();
  virtual void attach(HWND window);
  virtual bool create(const SWindowCreate& record);
  virtual void destroy();
  virtual intptr_t onDestroy();
  virtual intptr_t windowProc(uint32_t message, uintptr_t firstParam, intptr_t secondParam);
  virtual intptr_t onPaint();
  virtual intptr_t onCommand(int notifyCode, int commandId, HWND control);
  virtual intptr_t onNotify(int id, HWND sender, int senderId, int code, void* record);
  virtual intptr_t onTabChange(int id, HWND sender);
  virtual intptr_t onSpinDelta(int id, HWND sender, int position, int delta);
  virtual intptr_t onAccelerator(int commandId, HWND control);
  virtual intptr_t onColumnClick(int id, HWND sender, int column);
  virtual intptr_t onEditChange(int controlId, HWND control);
  virtual intptr_t onFocus(int gained, HWND other);
  // Sets the opening menu's items from the command states (wincore/commandstate.cpp).
  virtual intptr_t onInitMenuPopup(uintptr_t menu, intptr_t secondParam);
  virtual intptr_t onTimer(int timerId);
  virtual intptr_t onClose();
  virtual intptr_t onKey(int virtualKey, int scanCode, intptr_t secondParam, int down);
  virtual intptr_t onChar(int character, intptr_t secondParam);
  virtual intptr_t onMouseButton(int button, int x, int y, int action);
  virtual intptr_t onMouseMove(int x, int y);
  virtual intptr_t onMouseWheel(int step);
  virtual intptr_t onSetCursor();
  virtual bool onQueryCommand(int commandId, SCommandInfo* info);
  virtual intptr_t onWindowPosChanged(plat::WindowPos* position);
  virtual void onIdle();
  virtual intptr_t onScroll(int horizontal, int code, int position, HWND scrollBar);
  virtual intptr_t onGetMinMaxInfo(int32_t* minWidth, int32_t* minHeight);
  virtual intptr_t onDrawItem(int controlId, HWND item, void* deviceContext, void* record);
  virtual void onCommandStateChanged(int commandId, const SCommandUIState& state);
  virtual void onSize();
  virtual void getDockClientRect(int32_t* rect, CWindow* stop);  // left, top, right, bottom
  virtual void onDockLayoutChanged();

  // Wrappers on the window handle.
  intptr_t sendMessage(uint32_t message, uintptr_t firstParam, intptr_t secondParam);
  void setText(const char* text);
  int setTextIfChanged(const char* text);
  void getText(char* buffer, int size);
  void enable(bool flag);
  void invalidate(bool erase);
  static HWND getFocusWindow();
  bool hasFocus();
  void setFocus();
  void setCapture();
  bool hasCapture();
  void releaseCapture();
  static void clearCapture();
  bool isMinimized();
  bool isMaximized();
  void minimize();
  void maximize();
  void bringToTop();
  void setForeground();
  static HWND getForegroundWindow();
  HWND getParent();
  HWND getOwner();
  void setParent(HWND parent);
  bool isDescendantOf(HWND window);
  HWND childFromPoint(int x, int y);
  HWND getLastActivePopup();
  HWND getTopChild();
  bool getPosition(int32_t* x, int32_t* y);
  bool getWindowSize(int32_t* width, int32_t* height);
  bool getClientSize(int32_t* width, int32_t* height);
  bool getFrameSize(int32_t* width, int32_t* height);
  static void getFrameSizeFor(uint32_t style, uint32_t exStyle, int32_t* width, int32_t* height);
  void screenToClient(int32_t* x, int32_t* y);
  void clientToScreen(int32_t* x, int32_t* y);
  void screenToWindow(int32_t* x, int32_t* y);
  void windowToScreen(int32_t* x, int32_t* y);
  void clientToWindow(int32_t* x, int32_t* y);
  void windowToClient(int32_t* x, int32_t* y);
  void parentToWindow(int32_t* x, int32_t* y);
  void windowToParent(int32_t* x, int32_t* y);
  void move(int x, int y, bool redraw);
  void resize(int width, int height, bool redraw);
  void setBounds(int x, int y, int width, int height, bool redraw);
  bool isVisibleStyle();
  bool isVisible();
  void show(bool flag);
  uint32_t getStyle();
  void setStyle(uint32_t style, bool apply);
  uint32_t getExStyle();
  void setExStyle(uint32_t style, bool apply);

 protected:
  void measureClient();
};

// The window the renderer draws into; the main window is the only one the game makes.
class CRenderWindow : public CWindow {
 public:
  bool primary = false;
  int32_t appliedWidth = 0;  // the size for which the video mode was last set
  int32_t appliedHeight = 0;
  int32_t extraIndex = 0;  // the back end's secondary render window 1..5, 0 for none

  ~CRenderWindow() override;
  bool create(const SWindowCreate& record) override;
  void destroy() override;
  intptr_t windowProc(uint32_t message, uintptr_t firstParam, intptr_t secondParam) override;
  intptr_t onPaint() override;
  void onSize() override;
  virtual void drawContent();

  // Puts the window into the display record's window mode and sets the video mode for it.
  bool applyVideoMode();

  // Secondary render windows (none in the game).
  bool createChild(HWND parent, int x, int y, int width, int height);
  void releaseExtra();
  void resizeClient(int width, int height);
  void setViewportToWindow();
  bool selectTarget();
  bool beginFrame();
  void endFrame();

 private:
  void sizeHandling();
};

// A tool window that docks into its owner (wincore/dockablewindow.h).
class CDockableWindow;

constexpr int kMaxWindows = 1024;

class CWindowManager {
 public:
  int32_t windowCount = 0;
  CWindow* windows[kMaxWindows] = {};
  int32_t dockedCount = 0;
  CDockableWindow* docked[kMaxWindows] = {};

  bool filterMessage(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam);
  void update();
  CWindow* findWindow(HWND window);
  void registerWindow(CWindow* window);
  void registerDocked(CDockableWindow* window);
  void unregister(CWindow* window);
  void sortDocked();
  int collectDocked(HWND owner, CWindow** out, int capacity, bool withOwner);
  // The dockable tool windows (wincore/dockablewindow.cpp).
  CDockableWindow* findDockable(const char* name);
  void layoutDocked(HWND owner);
  void beginLayoutBatch();
  void endLayoutBatch();
  // Sends exit size-move to every registered window.
  void broadcastExitSizeMove();
};
extern CWindowManager* gWindowManager;

// Keeps the wait cursor on the main window while it lives.
// The tool-window kit's busy count, which busy sections raise and the wait cursor shows; linked
// to the kit's own at start-up. Unset, the window layer keeps the count itself.
struct SBusyHooks {
  void (*begin)();
  void (*end)();
  int (*count)();
};
extern SBusyHooks gBusyHooks;
int busyCount();

class CBusySection {
 public:
  CBusySection();
  ~CBusySection();
  CBusySection(const CBusySection&) = delete;
  CBusySection& operator=(const CBusySection&) = delete;
};

// Where the main window goes in each mode; the video options dialog sets both sizes, the size
// handling keeps the resizable size and the windowed position.
struct SWindowGeometry {
  int32_t fullScreenWidth = 640;
  int32_t fullScreenHeight = 480;
  int32_t resizableWidth = 640;
  int32_t resizableHeight = 480;
  int32_t windowedX = 0;
  int32_t windowedY = 0;
};
extern SWindowGeometry gWindowGeometry;

// Set by handlers for the main window procedure.
extern intptr_t gMessageResult;
extern CWindow* gSizingWindow;
extern int32_t gSizeMoveDepth;
extern CRenderWindow* gMainRenderWindow;
extern CRenderWindow* gCurrentMainRenderWindow;
extern uint8_t gApplyingStyles;

extern HWND gMainWindowHandle;

void createMainWindow();
void destroyMainWindow();
