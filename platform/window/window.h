// The program's windows and their message queue, in the model the layers above are written for:
// window records with styles, a window rectangle and a client area, window classes with their
// procedures, one queue of messages with numbered kinds and two parameters, a get-message hook chain and
// the system's default processing. Where a display exists the top-level windows are SDL2
// windows and SDL2's events fill the queue (platform/window/sdlevents.*); otherwise the windows
// are records only and the queue is fed through the input calls at the end of this header (tests,
// the input recorder). Handles are checked: a handle that is not a live window is refused.
// A handle is an id (a slot of the window table and the slot's generation), never an address,
// and no handle is handed out twice while the program runs: a message or a reference kept for
// a destroyed window can never reach a window made later.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace plat {

struct Window;
// Never defined: a handle's value is the id itself.
struct WindowId;

}  // namespace plat

// The window handle of the layers above.
using HWND = plat::WindowId*;

namespace plat {

// ---- Message kinds (numbers fixed: recorded input and the layers above rely on them)
enum : uint32_t {
  kWmNull = 0x0000,
  kWmCreate = 0x0001,
  kWmDestroy = 0x0002,
  kWmMove = 0x0003,
  kWmSize = 0x0005,
  kWmActivate = 0x0006,
  kWmSetFocus = 0x0007,
  kWmKillFocus = 0x0008,
  kWmEnable = 0x000A,
  kWmPaint = 0x000F,
  kWmClose = 0x0010,
  kWmEraseBackground = 0x0014,
  kWmSettingChange = 0x001A,
  kWmCancelMode = 0x001F,
  kWmQuit = 0x0012,
  kWmActivateApp = 0x001C,
  kWmSetCursor = 0x0020,
  kWmGetMinMaxInfo = 0x0024,
  kWmDrawItem = 0x002B,
  kWmWindowPosChanged = 0x0047,
  kWmNotify = 0x004E,
  kWmDisplayChange = 0x007E,
  kWmNcActivate = 0x0086,
  kWmKeyDown = 0x0100,
  kWmKeyUp = 0x0101,
  kWmChar = 0x0102,
  kWmSysKeyDown = 0x0104,
  kWmSysKeyUp = 0x0105,
  kWmSysChar = 0x0106,
  kWmCommand = 0x0111,
  kWmSysCommand = 0x0112,
  kWmTimer = 0x0113,
  kWmHScroll = 0x0114,
  kWmVScroll = 0x0115,
  kWmInitMenuPopup = 0x0117,
  kWmMouseMove = 0x0200,
  kWmLButtonDown = 0x0201,
  kWmLButtonUp = 0x0202,
  kWmLButtonDblClk = 0x0203,
  kWmRButtonDown = 0x0204,
  kWmRButtonUp = 0x0205,
  kWmRButtonDblClk = 0x0206,
  kWmMButtonDown = 0x0207,
  kWmMButtonUp = 0x0208,
  kWmMButtonDblClk = 0x0209,
  kWmMouseWheel = 0x020A,
  kWmXButtonDown = 0x020B,
  kWmXButtonUp = 0x020C,
  kWmXButtonDblClk = 0x020D,
  kWmEnterSizeMove = 0x0231,
  kWmExitSizeMove = 0x0232,
  kMmMciNotify = 0x03B9,
};

// System commands (first parameter of kWmSysCommand).
enum : uint32_t {
  kScSize = 0xF000,
  kScMove = 0xF010,
  kScMinimize = 0xF020,
  kScMaximize = 0xF030,
  kScClose = 0xF060,
  kScKeyMenu = 0xF100,
  kScRestore = 0xF120,
  kScScreenSave = 0xF140,
  kScMonitorPower = 0xF170,
};

// Window styles.
enum : uint32_t {
  kWsPopup = 0x80000000u,
  kWsChild = 0x40000000u,
  kWsMinimize = 0x20000000u,
  kWsVisible = 0x10000000u,
  kWsDisabled = 0x08000000u,
  kWsClipSiblings = 0x04000000u,
  kWsClipChildren = 0x02000000u,
  kWsMaximize = 0x01000000u,
  kWsCaption = 0x00C00000u,  // border and dialog frame
  kWsBorder = 0x00800000u,
  kWsDlgFrame = 0x00400000u,
  kWsSysMenu = 0x00080000u,
  kWsThickFrame = 0x00040000u,
  kWsMinimizeBox = 0x00020000u,
  kWsMaximizeBox = 0x00010000u,
  kWsPopupWindow = kWsPopup | kWsBorder | kWsSysMenu,
};

// Extended window styles.
enum : uint32_t {
  kWsExDlgModalFrame = 0x00000001u,
  kWsExTopmost = 0x00000008u,
  kWsExToolWindow = 0x00000080u,
  kWsExWindowEdge = 0x00000100u,
  kWsExClientEdge = 0x00000200u,
  kWsExAppWindow = 0x00040000u,
  // Our own: a top-level window that another toolkit shows (the dialogs); it gets no SDL window
  // and is never the main window.
  kWsExToolkit = 0x80000000u,
};

// Mouse-message button bits (first parameter of mouse messages).
enum : uintptr_t { kMkLButton = 1, kMkRButton = 2, kMkShift = 4, kMkControl = 8, kMkMButton = 16, kMkXButton1 = 32, kMkXButton2 = 64 };

// Removal flags of peekMessage and of the get-message hook.
constexpr uintptr_t kPmNoRemove = 0;
constexpr uintptr_t kPmRemove = 1;

// Hit-test value of the client area (low word of kWmSetCursor's second parameter).
constexpr int kHtClient = 1;

// Error codes of lastError.
constexpr uint32_t kErrorInvalidHandle = 1400;
constexpr uint32_t kErrorNoWindowClass = 1407;

struct Message {
  HWND window;
  uint32_t message;
  uintptr_t firstParam;
  intptr_t secondParam;
  // The character that translateMessage turns a key-down into (0 none); set by the backend,
  // which knows the keyboard layout.
  uint32_t character;
};

using WindowProc = intptr_t (*)(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam);
// A get-message hook: code (0), removal flag, the message (it may change it).
using GetMessageHook = intptr_t (*)(int code, uintptr_t removal, Message* message);
struct Hook;

// Records that messages point to.
struct WindowPos {
  HWND window;
  int32_t x, y, width, height;  // the window rectangle, relative to the parent's client area
  uint32_t flags;
};
struct MinMaxInfo {
  int32_t minTrackWidth, minTrackHeight;
  int32_t maxTrackWidth, maxTrackHeight;
};
struct NotifyHeader {
  HWND from;
  uintptr_t id;
  int32_t code;
};
struct NotifyUpDown {  // code -722
  NotifyHeader header;
  int32_t position;
  int32_t delta;
};
struct NotifyListView {  // code -108: the column in subItem
  NotifyHeader header;
  int32_t item;
  int32_t subItem;
};

// ---- Window classes and windows
bool registerWindowClass(const char* name, WindowProc proc);
bool isWindowClassRegistered(const char* name);
// Creates a window whose rectangle is (x, y, width, height); null on failure (lastError says
// why). A top-level window gets an SDL window where a display exists.
HWND createWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                  int width, int height, HWND parent);
// Sends kWmDestroy to the window (and its children first) and frees it.
bool destroyWindow(HWND window);
bool isWindow(HWND window);
uint32_t lastError();
// The first live top-level window of that class, or null.
HWND findWindowByClass(const char* className);

// ---- Messages
intptr_t sendMessage(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam);
bool postMessage(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam, uint32_t character = 0);
void postQuitMessage(int code);
// Takes the next message (kPmRemove) or looks at it (kPmNoRemove), never waiting. The
// get-message hooks see it first. kWmPaint comes when nothing else waits and a window is
// invalid. False when the queue is empty.
bool peekMessage(Message* out, uintptr_t removal);
// Posts the character message of a key-down that carries a character; true when it did.
bool translateMessage(const Message& message);
intptr_t dispatchMessage(const Message& message);
// The system's default processing.
intptr_t defWindowProc(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam);
// Number of messages waiting (tests).
int queuedMessageCount();
// Drops every waiting message and the quit request (tests).
void clearMessageQueue();

Hook* setGetMessageHook(GetMessageHook hook);
bool unhookGetMessageHook(Hook* hook);
// Passes the call on to the hook installed before `hook`; 0 at the end of the chain.
intptr_t callNextHook(Hook* hook, int code, uintptr_t removal, Message* message);

// ---- Accelerators: (modifier flags, virtual key, command) entries; a matching key-down sends
// kWmCommand with notify code 1 and the command to the window. kAccelVirtualKey marks a key
// named by its virtual key (its key name is the keyboard's), else by its character.
constexpr uint8_t kAccelVirtualKey = 1, kAccelShift = 4, kAccelControl = 8, kAccelAlt = 16;
struct Accelerator {
  uint8_t flags;
  uint16_t virtualKey;
  uint16_t command;
};
struct AcceleratorTable;
AcceleratorTable* createAcceleratorTable(const Accelerator* entries, int count);
void destroyAcceleratorTable(AcceleratorTable* table);
bool translateAccelerator(HWND window, AcceleratorTable* table, const Message& message);

// ---- Window state and geometry (a refused handle gives false or 0)
bool setWindowText(HWND window, const char* text);
// Copies at most size - 1 characters, always terminated; returns the length copied.
int getWindowText(HWND window, char* out, int size);
// Counts the setWindowText calls that reached a window (tests).
int windowTextChanges();
uint32_t getStyle(HWND window);
uint32_t getExStyle(HWND window);
// Stores the styles; the frame changes when the position is next updated with kSwpFrameChanged.
void setStyle(HWND window, uint32_t style);
void setExStyle(HWND window, uint32_t exStyle);

enum : uint32_t {
  kSwpNoSize = 0x0001,
  kSwpNoMove = 0x0002,
  kSwpNoZOrder = 0x0004,
  kSwpNoRedraw = 0x0008,
  kSwpNoActivate = 0x0010,
  kSwpFrameChanged = 0x0020,
  kSwpShowWindow = 0x0040,
  kSwpHideWindow = 0x0080,
  kSwpNoOwnerZOrder = 0x0200,
  kSwpDeferErase = 0x2000,
};
// Moves and sizes the window rectangle; sends kWmWindowPosChanged when anything changed (or the
// frame was asked to change).
bool setWindowPos(HWND window, int x, int y, int width, int height, uint32_t flags);
// Window rectangle relative to the parent's client area (screen for a top-level window).
bool getWindowRect(HWND window, int* x, int* y, int* width, int* height);
bool getClientSize(HWND window, int* width, int* height);
// Screen position of the client area's top-left corner.
bool clientOrigin(HWND window, int* x, int* y);
// The frame a style pair gives: the client area's offsets inside the window rectangle.
void frameInsets(uint32_t style, uint32_t exStyle, int* left, int* top, int* right, int* bottom);
void getScreenSize(int* width, int* height);

enum class Show { Hide, ShowNoActivate, Show, Minimize, Maximize, Restore };
bool showWindow(HWND window, Show how);
bool isVisible(HWND window);  // visible style on it and every parent
bool isMinimized(HWND window);
bool isMaximized(HWND window);
bool enableWindow(HWND window, bool enable);  // sends kWmEnable when it changes
bool isEnabled(HWND window);
// Full screen: the window covers the screen and its client size stays as set (the presenter
// scales); the display's own mode is never changed. The mouse reports and the cursor warps in the
// client's coordinates wherever the frame shows.
bool setFullScreen(HWND window, bool on);
bool isFullScreen(HWND window);
// Where a frame of one size shows in an area of another: scaled to fit, its shape kept, centred.
struct FitRect {
  int x, y, width, height;
};
FitRect fitInside(int innerWidth, int innerHeight, int outerWidth, int outerHeight);

HWND getParent(HWND window);  // the parent of a child, the owner of a top-level window
HWND getOwner(HWND window);
HWND setParent(HWND window, HWND parent);
HWND getTopChild(HWND window);
HWND childFromPoint(HWND window, int x, int y);  // client coordinates; the window itself when none
HWND getLastActivePopup(HWND window);

bool invalidate(HWND window, bool erase);
bool validate(HWND window);
bool isInvalid(HWND window);

HWND getFocus();
HWND setFocus(HWND window);  // returns the window that had it
HWND getForegroundWindow();
bool setForegroundWindow(HWND window);
bool bringToTop(HWND window);
HWND getCapture();
HWND setCapture(HWND window);
bool releaseCapture();

// ---- Cursor: a display count as the system keeps it (shown while 0 or more).
int showCursor(bool show);
int cursorDisplayCount();
enum class Cursor { Arrow, Wait };
void setCursor(Cursor cursor);
Cursor currentCursor();
// Moves the system cursor to a point in the window's client area.
void warpCursor(HWND window, int x, int y);

// ---- The SDL window behind a top-level window (null headless or for a child window).
SDL_Window* sdlWindow(HWND window);

// ---- Input: the events that both backends turn into messages. They go to the window with the
// keyboard focus (keys) or the main window, the first top-level window made (mouse, activation).
// Keys are PC scan codes (0..255; extended keys with `extended`) with a virtual-key code.
void inputKey(int scanCode, bool extended, int virtualKey, bool down, bool repeat = false, uint32_t character = 0);
void inputText(uint32_t character);  // a typed character with no key-down to carry it
void inputMouseMove(int x, int y);   // client coordinates of the main window
// button: 0 left, 1 right, 2 middle, 3 X1, 4 X2; clicks 2 makes a double click.
void inputMouseButton(int button, bool down, int x, int y, int clicks = 1);
void inputMouseWheel(int steps, int x, int y);  // 120 per notch forward, negative back
void inputFocus(HWND window, bool gained);       // a window of the program gains or loses the focus
void inputCloseRequest(HWND window);             // the close box, or the system asking the program to end
// The state of the modifier keys as the input events left it (bits kAccel*).
uint8_t modifierState();
bool isKeyDownByVirtualKey(int virtualKey);
// A lock key's toggle state: flipped by each press the input calls queue; set directly where the
// state is known otherwise (the keyboard's lights when the display opens).
bool isKeyToggledByVirtualKey(int virtualKey);
void setKeyToggled(int virtualKey, bool on);
void resetInputState();

// The virtual key of a PC scan code (US layout); 0 when it has none.
int virtualKeyOfScanCode(int scanCode, bool extended);

}  // namespace plat
