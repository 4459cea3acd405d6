/*
 * Turns window messages into a table of key states that readers poll, with mouse buttons, wheel
 * steps and pad controls sharing one range of codes. A press enters gKeyTable at once, while a
 * release message only marks gKeyReleaseLatch; applyKeyReleases lets the key go at the next pump,
 * so a tap that starts and ends within one pump is still seen. Typed characters travel apart from
 * the table, through a small ring. The pad writes straight into the table, without the latch. The
 * idle timers restart on key, button and move messages and grow by the frame time.
 */
#include "wincore/keyboard.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "wincore/winrun.h"
#include "wincore/winstick.h"

uint8_t gKeyTable[kNumKeyCodes];
int32_t gKeyReleaseLatch[kNumKeyCodes];
// At 127 the mask folds extended keys onto their plain twins: right Ctrl, 285, becomes 29, the
// left one. At 511 the two stay apart.
int32_t gKeyCodeMask = 127;
uint8_t gMovieStopRequest = 0;
SMouseRecord gMouse;
float gKeyboardIdleTime = 0.0f;
float gMouseIdleTime = 0.0f;

namespace {
const float kDefaultFrameTime = 1.0f / 30.0f;
const float kDefaultTimeFactor = 1.0f;
const int32_t kDefaultVibratingController = 0;
}  // namespace

SGameInputLinks gGameInputLinks = {&kDefaultFrameTime, &kDefaultTimeFactor, &kDefaultVibratingController};

namespace {

// Equal read and write positions mean an empty ring, so 20 slots hold at most 19 characters.
constexpr int kRingSize = 20;
uint8_t gTypedChars[kRingSize];
int gTypedRead = 0;
int gTypedWrite = 0;

int32_t gPadArrowKeys = 0;
// The pad buttons that stand for menu keys while the pad drives the arrow keys: the first face
// button confirms, the second goes back, the start button is start.
struct SPadMenuKey {
  int button;
  int code;
};
const SPadMenuKey kPadMenuKeys[] = {{0, kKeyEnter}, {1, kKeyEsc}, {7, kKeyMouseMiddle}};
// The direction last written to the key table for the slot; 0 makes a held direction look new.
int32_t gPadLastX[kNumControllerSlots];
int32_t gPadLastY[kNumControllerSlots];
float gPadRepeatTimer[kNumControllerSlots];

KeyNameQuery gKeyNameQuery = nullptr;
CursorMover gCursorMover = nullptr;

CKeyboard gKeyboardObject;

// Codes come from messages and from the settings file; none may reach past the table.
bool validCode(int code) { return code >= 0 && code < kNumKeyCodes; }

// Has no range check of its own: callers pass key constants or a code from keyCodeOf, which stays
// below 512 with either mask.
void releaseLatched(int code) { gKeyReleaseLatch[code] = 1; }

int keyCodeOf(intptr_t secondParam) {
  int code = gKeyCodeMask & plat::keyCodeOfParam(secondParam);
  // Under the 127 mask codes 93 and 349 (93 + 256) both end as 340; under 511 code 349 passes
  // unchanged. The test must follow the masking, which would otherwise cut 340 down to 84.
  return code == 93 ? 340 : code;
}

void recordPosition(intptr_t secondParam, bool mainWindow) {
  if (!mainWindow) return;
  gMouse.x = int32_t(secondParam & 0xFFFF);
  gMouse.y = int32_t((secondParam >> 16) & 0xFFFF);
}

// The button is kept twice, with different timing: its bit in gMouse.buttons drops at once on
// release, while its key code stays down until the latch is applied. After a click within one pump
// the bit is already clear but the key still reads 1.
void mouseButton(intptr_t secondParam, bool mainWindow, uint8_t bit, int code, bool down) {
  recordPosition(secondParam, mainWindow);
  if (down) {
    gMouse.buttons |= bit;
    gKeyTable[code] = 1;
  } else {
    gMouse.buttons &= uint8_t(~bit);
    releaseLatched(code);
  }
  gMouseIdleTime = 0.0f;
}

}  // namespace

CKeyboard* gKeyboard = &gKeyboardObject;

void recordInputMessage(uint32_t message, uintptr_t firstParam, intptr_t secondParam, bool mainWindow) {
  switch (message) {
    case kMsgKeyDown:
    case kMsgSysKeyDown: {
      int code = keyCodeOf(secondParam);
      gKeyboardIdleTime = 0.0f;
      gKeyTable[code] = 1;
      // Set on the press and left standing by the release, so a reader that looks later still
      // finds the request.
      if (code == kKeyEsc || code == kKeyEnter) gMovieStopRequest = 1;
      break;
    }
    case kMsgKeyUp:
    case kMsgSysKeyUp: {
      int code = keyCodeOf(secondParam);
      // The system reports no key-up for the first Shift when both were held.
      if (code == kKeyLeftShift || code == kKeyRightShift) {
        releaseLatched(kKeyLeftShift);
        releaseLatched(kKeyRightShift);
      }
      releaseLatched(code);
      gKeyboardIdleTime = 0.0f;
      break;
    }
    case kMsgChar:
      // A zero byte is not queued, because getTypedChar returns 0 to say that no character came.
      if (uint8_t c = uint8_t(firstParam & 0xFF)) pushTypedChar(c);
      break;
    case kMsgMouseMove:
      recordPosition(secondParam, mainWindow);
      gMouseIdleTime = 0.0f;
      break;
    // The second press of a double click arrives as a message of its own in place of a down
    // message, so it has to count as a press too.
    case kMsgLeftDown:
    case kMsgLeftDoubleClick: mouseButton(secondParam, mainWindow, 1, kKeyMouseLeft, true); break;
    case kMsgLeftUp: mouseButton(secondParam, mainWindow, 1, kKeyMouseLeft, false); break;
    case kMsgRightDown:
    case kMsgRightDoubleClick: mouseButton(secondParam, mainWindow, 2, kKeyMouseRight, true); break;
    case kMsgRightUp: mouseButton(secondParam, mainWindow, 2, kKeyMouseRight, false); break;
    case kMsgMiddleDown:
    case kMsgMiddleDoubleClick: mouseButton(secondParam, mainWindow, 4, kKeyMouseMiddle, true); break;
    case kMsgMiddleUp: mouseButton(secondParam, mainWindow, 4, kKeyMouseMiddle, false); break;
    case kMsgXDown:
    case kMsgXUp: {
      bool down = message == kMsgXDown;
      // The high word tells which X button it was; any other number still updates the position and
      // the idle time.
      int which = int((firstParam >> 16) & 0xFFFF);
      if (which == 1) {
        mouseButton(secondParam, mainWindow, 8, kKeyMouseX1, down);
      } else if (which == 2) {
        mouseButton(secondParam, mainWindow, 16, kKeyMouseX2, down);
      } else {
        recordPosition(secondParam, mainWindow);
        gMouseIdleTime = 0.0f;
      }
      break;
    }
    case kMsgWheel: {
      recordPosition(secondParam, mainWindow);
      // The cast restores the sign: a high word of 0xFF88 is -120, one notch back, where the plain
      // value 65416 would count as a huge step forward.
      int step = int16_t((firstParam >> 16) & 0xFFFF);
      // Steps add up, so several notches in one pump are kept until clearMouseDeltas.
      gMouse.wheel += step;
      // Down for exactly one frame: the latch ends it at the next pump.
      int code = step > 0 ? kKeyWheelForward : step < 0 ? kKeyWheelBack : -1;
      if (code >= 0) {
        gKeyTable[code] = 1;
        releaseLatched(code);
      }
      break;
    }
    default: break;
  }
}

// Must run before the new messages are recorded. Run after them, it would clear a key whose press
// and release both came in this pump before a reader saw it. A key without a latch keeps its
// state, so a held key needs no further messages.
void applyKeyReleases() {
  for (int i = 0; i < kNumKeyCodes; i++) {
    if (gKeyReleaseLatch[i] == 1) gKeyTable[i] = 0;
    gKeyReleaseLatch[i] = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// The keyboard object

int CKeyboard::isKeyDown(int code) { return validCode(code) ? gKeyTable[code] : 0; }

// Reading consumes the press for other readers as well, isKeyDown included. A key still held reads
// 0 afterwards until something sets it again, such as a repeated key-down message.
int CKeyboard::wasKeyPressed(int code) {
  if (!validCode(code)) return 0;
  int state = gKeyTable[code];
  gKeyTable[code] = 0;
  return state;
}

void CKeyboard::flushChars() { flushTypedChars(); }
int CKeyboard::getChar() { return getTypedChar(); }
// Characters are stored as bytes, so the value is 0 to 255 and within what toupper accepts.
int CKeyboard::getCharUpper() { return toupper(getTypedChar()); }

void CKeyboard::pressKey(int code) {
  if (validCode(code)) gKeyTable[code] = 1;
}

// Clears the key at once, unlike a release message, which waits for applyKeyReleases.
void CKeyboard::releaseKey(int code) {
  if (validCode(code)) gKeyTable[code] = 0;
}

void CKeyboard::setExtendedKeys(int on) { gKeyCodeMask = on ? 511 : 127; }
// With the mask at 127 the right key is recorded under the left key's code, so testing both codes
// works in either mode.
bool CKeyboard::isCtrlDown() { return gKeyTable[kKeyLeftCtrl] || gKeyTable[kKeyRightCtrl]; }
bool CKeyboard::isShiftDown() { return gKeyTable[kKeyLeftShift] || gKeyTable[kKeyRightShift]; }
bool CKeyboard::isAltDown() { return gKeyTable[kKeyLeftAlt] || gKeyTable[kKeyRightAlt]; }

// ---------------------------------------------------------------------------------------------
// Resets, the mouse and typed characters

void clearMouseDeltas() {
  gMouse.wheel = 0;
  gMouse.motionX = gMouse.motionY = 0;
  gMouse.buttons = 0;
}

// Leaves the cursor position, the release latches and the idle timers as they are.
void resetInput() {
  clearMouseDeltas();
  memset(gKeyTable, 0, sizeof gKeyTable);
  flushTypedChars();
}

void setCursorMover(CursorMover mover) { gCursorMover = mover; }

// The record changes even while no mover is set, so readers see the new position before a window
// exists.
void setMousePosition(int x, int y) {
  gMouse.x = x;
  gMouse.y = y;
  if (gCursorMover) gCursorMover(x, y);
}

void flushTypedChars() { gTypedRead = gTypedWrite = 0; }
bool hasTypedChar() { return gTypedRead != gTypedWrite; }

void pushTypedChar(int c) {
  gTypedChars[gTypedWrite] = uint8_t(c);
  gTypedWrite = (gTypedWrite + 1) % kRingSize;
  // When the ring is full the oldest character is dropped. Starting at 0, the 20th push wraps the
  // write position to 0, and the read position moves to 1, leaving the newest 19.
  if (gTypedWrite == gTypedRead) gTypedRead = (gTypedRead + 1) % kRingSize;
}

// Blocks by pumping messages itself, so input handling runs inside this call. A quit request ends
// the wait; a character already queued is still returned then, and 0 comes back when the ring is
// empty.
int getTypedChar() {
  while (!hasTypedChar() && !gQuitRequested) processMessages();
  if (!hasTypedChar()) return 0;
  int c = gTypedChars[gTypedRead];
  gTypedRead = (gTypedRead + 1) % kRingSize;
  return c;
}

// ---------------------------------------------------------------------------------------------
// Idle timers

void resetIdleTimers() {
  gKeyboardIdleTime = gMouseIdleTime = 0.0f;
  for (SControllerSlot& slot : gControllerSlots) slot.idleTime = 0.0f;
}

void advanceIdleTimers() {
  float dt = *gGameInputLinks.lastFrameTime;
  gKeyboardIdleTime += dt;
  gMouseIdleTime += dt;
  for (SControllerSlot& slot : gControllerSlots) {
    if (slot.kind == 0) continue;
    // A slot of kind 4 mirrors the keyboard's timer, which must therefore be advanced before this
    // loop.
    if (slot.kind == 4)
      slot.idleTime = gKeyboardIdleTime;
    else
      slot.idleTime += dt;
  }
}

// The most recently used source decides: with the keyboard idle for 12 seconds, the mouse for 3
// and a pad for 40, the answer is 3.
float getIdleTime() {
  float idle = std::fmin(gKeyboardIdleTime, gMouseIdleTime);
  for (const SControllerSlot& slot : gControllerSlots)
    if (slot.kind != 0) idle = std::fmin(idle, slot.idleTime);
  return idle;
}

// ---------------------------------------------------------------------------------------------
// Pad arrow keys

int getPadArrowKeys() { return gPadArrowKeys; }

void setPadArrowKeys(int on) {
  // Setting the same value again must not restart a repeat in progress.
  if (on == gPadArrowKeys) return;
  gPadArrowKeys = on;
  memset(gPadLastX, 0, sizeof gPadLastX);
  memset(gPadLastY, 0, sizeof gPadLastY);
  memset(gPadRepeatTimer, 0, sizeof gPadRepeatTimer);
}

// Imitates key repeat. A new direction is written at once, again after 0.35 seconds and then about
// every 0.1 seconds; at 1/30 second a frame the first repeat falls on the 11th held frame. Writing
// again matters because wasKeyPressed clears the key it reads.
void updatePadArrowKeys() {
  if (!gPadArrowKeys) return;
  for (int i = 0; i < kNumControllerSlots; i++) {
    const SControllerSlot& slot = gControllerSlots[i];
    if (slot.kind == 0 || slot.kind == 4) continue;
    int x = slot.hatXLatch;
    int y = slot.hatYLatch;
    if (x || y) {
      gPadRepeatTimer[i] -= *gGameInputLinks.lastFrameTime;
      if (gPadRepeatTimer[i] <= 0.0f) {
        // The held direction counts as new again.
        gPadLastX[i] = gPadLastY[i] = 0;
        gPadRepeatTimer[i] = 0.1f;
      }
    } else {
      // Centring the hat restores the longer first delay for the next push.
      gPadRepeatTimer[i] = 0.35f;
    }
    // Writing only on a change keeps a centred pad from wiping arrow keys held on the keyboard,
    // which share these codes: Left, 331, is 75 under the 127 mask. Both sides are set together,
    // so a flip from left to right also lets left go.
    if (x != gPadLastX[i]) {
      gPadLastX[i] = x;
      gKeyTable[kKeyPadLeft] = x < 0;
      gKeyTable[kKeyPadRight] = x > 0;
    }
    if (y != gPadLastY[i]) {
      gPadLastY[i] = y;
      gKeyTable[kKeyPadUp] = y < 0;
      gKeyTable[kKeyPadDown] = y > 0;
    }
    // The pad's confirm, back and start buttons act as Enter, Esc and the middle mouse button,
    // pressed and let go with the button, so the menus need no pad code of their own.
    for (const SPadMenuKey& k : kPadMenuKeys) {
      const int32_t down = slot.buttons[k.button];
      // Acts on the change alone, so a resting button does not release an Enter held on the
      // keyboard. The slot's previousButtons must be one poll behind: a second call on the same
      // poll would apply the change again.
      if (down != slot.previousButtons[k.button]) gKeyTable[k.code] = down != 0;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Key names

namespace {

struct SKeyName {
  int code;
  const char* name;
};

const SKeyName kKeyNames[] = {
    {1, "Esc"},         {2, "1"},         {3, "2"},          {4, "3"},           {5, "4"},
    {6, "5"},           {7, "6"},         {8, "7"},          {9, "8"},           {10, "9"},
    {11, "0"},          {12, "-"},        {13, "="},         {14, "BackSpace"},  {15, "Tab"},
    {16, "Q"},          {17, "W"},        {18, "E"},         {19, "R"},          {20, "T"},
    {21, "Y"},          {22, "U"},        {23, "I"},         {24, "O"},          {25, "P"},
    {26, "["},          {27, "]"},        {28, "Enter"},     {29, "LeftCtrl"},   {30, "A"},
    {31, "S"},          {32, "D"},        {33, "F"},         {34, "G"},          {35, "H"},
    {36, "J"},          {37, "K"},        {38, "L"},         {39, ";"},          {40, "'"},
    {41, "`"},          {42, "LeftShift"}, {44, "Z"},        {45, "X"},          {46, "C"},
    {47, "V"},          {48, "B"},        {49, "N"},         {50, "M"},          {51, ","},
    {52, "."},          {53, "/"},        {54, "RightShift"}, {55, "NumPad*"},   {56, "LeftAlt"},
    {57, "Space"},      {58, "CapsLock"}, {59, "F1"},        {60, "F2"},         {61, "F3"},
    {62, "F4"},         {63, "F5"},       {64, "F6"},        {65, "F7"},         {66, "F8"},
    {67, "F9"},         {68, "F10"},      {69, "Pause"},     {70, "ScrollLock"}, {71, "NumPad7"},
    {72, "NumPad8"},    {73, "NumPad9"},  {74, "NumPad-"},   {75, "NumPad4"},    {76, "NumPad5"},
    {77, "NumPad6"},    {78, "NumPad+"},  {79, "NumPad1"},   {80, "NumPad2"},    {81, "NumPad3"},
    {82, "NumPad0"},    {83, "NumPad."},  {87, "F11"},       {88, "F12"},        {284, "NumPadEnter"},
    {285, "RightCtrl"}, {309, "NumPad/"}, {312, "RightAlt"}, {325, "NumLock"},   {327, "Home"},
    {328, "Up"},        {329, "PgUp"},    {331, "Left"},     {333, "Right"},     {335, "End"},
    {336, "Down"},      {337, "PgDn"},    {338, "Ins"},      {339, "Del"},
    {512, "Left Mouse Button"},           {513, "Right Mouse Button"},           {524, "Middle Mouse Button"},
    {525, "Mouse Button X1"},             {526, "Mouse Button X2"},              {527, "Mouse wheel forward"},
    {528, "Mouse wheel back"},
};

char gPlatformKeyName[200];

}  // namespace

void setKeyNameQuery(KeyNameQuery query) { gKeyNameQuery = query; }

// A platform name lives in one shared buffer that the next call may overwrite, so copy it to keep
// it. A code without a name, such as 599, yields a text and not null.
const char* getScanCodeName(int code) {
  if (code >= 0 && code < 512 && gKeyNameQuery) {
    gPlatformKeyName[0] = 0;
    int length = gKeyNameQuery(plat::keyParamOfCode(code), gPlatformKeyName, sizeof gPlatformKeyName);
    // Ends the text even if the query filled the whole buffer.
    gPlatformKeyName[sizeof gPlatformKeyName - 1] = 0;
    if (length > 0 && gPlatformKeyName[0]) return gPlatformKeyName;
  }
  for (const SKeyName& k : kKeyNames)
    if (k.code == code) return k.name;
  return "(invalid key)";
}

// The modifier queries answer from the key table the input layer fills as it queues key
// messages, so headless runs, tests and recorded input see the same keys as a window.
bool isVirtualKeyDown(int virtualKey) { return plat::isKeyDownByVirtualKey(virtualKey); }
// These are Windows virtual-key codes, not this table's key codes, where 18 is the letter E.
bool isAltKeyDown() { return plat::isKeyDownByVirtualKey(18); }
bool isControlKeyDown() { return plat::isKeyDownByVirtualKey(17); }
bool isShiftKeyDown() { return plat::isKeyDownByVirtualKey(16); }

// ---------------------------------------------------------------------------------------------
// Pad helpers

bool isControllerIdle(int slot) {
  // The slot number is not checked and must be below kNumControllerSlots.
  const SControllerSlot& s = gControllerSlots[slot];
  if (s.kind == 0 || s.kind == 4) return true;
  if (s.hatX || s.hatY) return false;
  for (int b = 0; b < kNumControllerButtons; b++)
    if (s.buttons[b]) return false;
  // An axis counts as used only beyond half its range, so slight stick drift still reads as idle.
  for (int a = 0; a < kNumControllerAxes; a++)
    if (std::fabs(s.axes[a]) > 0.5f) return false;
  return true;
}

// A full diagonal push of (0.707, 0.707) has length 1 and scale 1.414, giving (1, 1); a push along
// one axis has scale 1 and stays the same. The final clamp catches sticks that reach beyond the
// circle.
void normalizeStick(float* x, float* y) {
  float length = std::sqrt(*x * *x + *y * *y);
  // Near the centre the larger part may be 0, and the scale would divide by it.
  if (length >= 0.0001f) {
    // Maps the round stick range onto the square.
    float scale = length / std::fmax(std::fabs(*x), std::fabs(*y));
    *x *= scale;
    *y *= scale;
  }
  *x = std::fmin(1.0f, std::fmax(-1.0f, *x));
  *y = std::fmin(1.0f, std::fmax(-1.0f, *y));
}
