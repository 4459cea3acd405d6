// Keyboard and mouse input: the key table that every reader uses, the release latches, the
// typed characters, the mouse record, the idle timers and the pad arrow keys.
#pragma once

#include <cstdint>

#include "platform/window/keyevent.h"

// Key codes: 0..255 scan codes, 256..511 extended keys (scan code + 256), 512 and up the mouse
// buttons and wheel, 597 and 598 the mouse axes as binding targets, 599 no key.
constexpr int kNumKeyCodes = 600;
constexpr int kKeyEsc = 1;
constexpr int kKeyEnter = 28;
constexpr int kKeyLeftCtrl = 29;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54;
constexpr int kKeyLeftAlt = 56;
constexpr int kKeyPadUp = 72;
constexpr int kKeyPadLeft = 75;
constexpr int kKeyPadRight = 77;
constexpr int kKeyPadDown = 80;
constexpr int kKeyRightCtrl = 285;
constexpr int kKeyRightAlt = 312;
constexpr int kKeyMouseLeft = 512;
constexpr int kKeyMouseRight = 513;
constexpr int kKeyMouseMiddle = 524;
constexpr int kKeyMouseX1 = 525;
constexpr int kKeyMouseX2 = 526;
constexpr int kKeyWheelForward = 527;
constexpr int kKeyWheelBack = 528;
constexpr int kKeyMouseAxisX = 597;
constexpr int kKeyMouseAxisY = 598;
constexpr int kKeyUnbound = 599;

// The message kinds the input hook records. They carry the window layer's message numbers, as the window
// layer's message queue does, so its messages pass through unchanged.
enum EInputMessage : uint32_t {
  kMsgKeyDown = 0x100,
  kMsgKeyUp = 0x101,
  kMsgChar = 0x102,
  kMsgSysKeyDown = 0x104,
  kMsgSysKeyUp = 0x105,
  kMsgMouseMove = 0x200,
  kMsgLeftDown = 0x201,
  kMsgLeftUp = 0x202,
  kMsgLeftDoubleClick = 0x203,
  kMsgRightDown = 0x204,
  kMsgRightUp = 0x205,
  kMsgRightDoubleClick = 0x206,
  kMsgMiddleDown = 0x207,
  kMsgMiddleUp = 0x208,
  kMsgMiddleDoubleClick = 0x209,
  kMsgWheel = 0x20A,
  kMsgXDown = 0x20B,
  kMsgXUp = 0x20C,
  kMsgXDoubleClick = 0x20D,
};

// The second parameter of a key-down message for a scan code.
inline intptr_t keyMessageParam(int scanCode, bool extended) {
  return plat::packKeyParam(plat::SKeyEvent{scanCode & 255, extended});
}
// The second parameter of a mouse message: x in the low word, y in the high word.
inline intptr_t mouseMessageParam(int x, int y) { return intptr_t(uint16_t(x)) | (intptr_t(uint16_t(y)) << 16); }

struct SMouseRecord {
  int32_t x = 0;  // cursor position in client coordinates of the main window
  int32_t y = 0;
  uint8_t buttons = 0;  // 1 left, 2 right, 4 middle, 8 X1, 16 X2
  int32_t motionX = 0;  // relative device motion, added by pollInput
  int32_t motionY = 0;
  int32_t wheel = 0;  // 120 per notch forward, negative back
};

extern uint8_t gKeyTable[kNumKeyCodes];
extern int32_t gKeyReleaseLatch[kNumKeyCodes];
extern int32_t gKeyCodeMask;
extern uint8_t gMovieStopRequest;
extern SMouseRecord gMouse;
extern float gKeyboardIdleTime;
extern float gMouseIdleTime;

// The game's values that the input layer reads, pointed at the game's own at start-up. Until
// then they read defaults (a frame of 1/30 second, normal speed, controller 0 rumbles).
struct SGameInputLinks {
  const float* lastFrameTime;          // the last frame's length in seconds
  const float* timeFactor;             // the game's speed, which stretches a rumble
  const int32_t* vibratingController;  // the controller that rumbles; negative for none
};
extern SGameInputLinks gGameInputLinks;

// The input hook's work for one message taken off the queue. `mainWindow` tells whether the
// message belongs to the main window (only then does it move the cursor position).
void recordInputMessage(uint32_t message, uintptr_t firstParam, intptr_t secondParam, bool mainWindow);
// The start of a frame's input: keys released during the last frame go up now.
void applyKeyReleases();

class CKeyboard {
 public:
  virtual ~CKeyboard() = default;
  virtual int isKeyDown(int code);
  virtual int wasKeyPressed(int code);
  virtual void flushChars();

  int getChar();
  int getCharUpper();
  void pressKey(int code);
  void releaseKey(int code);
  void setExtendedKeys(int on);
  bool isCtrlDown();
  bool isShiftDown();
  bool isAltDown();
};
extern CKeyboard* gKeyboard;

void resetInput();
void clearMouseDeltas();
void setMousePosition(int x, int y);

void flushTypedChars();
bool hasTypedChar();
void pushTypedChar(int c);
int getTypedChar();

void resetIdleTimers();
void advanceIdleTimers();
float getIdleTime();

int getPadArrowKeys();
void setPadArrowKeys(int on);
void updatePadArrowKeys();

// The display name of a key code. The platform names keys below 512 in the player's layout
// when it can; fixed names serve otherwise.
const char* getScanCodeName(int code);
// The platform's key names: writes the name of a key (given as a key message's second
// parameter) and returns its length, 0 when it has none. The window layer
// sets it once a display is open.
using KeyNameQuery = int (*)(intptr_t keyParam, char* out, int size);
void setKeyNameQuery(KeyNameQuery query);
// Moves the system cursor to a point in client coordinates of the main window; the window
// layer sets it once the window exists.
using CursorMover = void (*)(int x, int y);
void setCursorMover(CursorMover mover);

bool isVirtualKeyDown(int virtualKey);
bool isAltKeyDown();
bool isControlKeyDown();
bool isShiftKeyDown();

bool isControllerIdle(int slot);
void normalizeStick(float* x, float* y);
