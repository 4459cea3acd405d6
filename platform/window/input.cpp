// Input events into messages: keys with their PC scan codes, typed characters, the mouse,
// focus and activation, close requests. Both backends (SDL2 and the headless feed) come here.
#include <cstring>

#include "platform/window/keyevent.h"
#include "platform/window/windowstate.h"

namespace plat {

namespace {

bool gVirtualKeyDown[256];
// The lock keys' toggle state: each fresh press of a key flips its entry, as the system's key
// state keeps it; only the lock keys' entries are read.
bool gVirtualKeyToggled[256];
uintptr_t gMouseButtons = 0;
bool gApplicationActive = true;
HWND gFocusedTopLevel = nullptr;
int gBatchDepth = 0;

intptr_t pointParam(int x, int y) { return intptr_t(uint16_t(x)) | (intptr_t(uint16_t(y)) << 16); }

// Keys go to the window with the focus, everything else to the main window.
HWND keyTarget() {
  HWND focus = getFocus();
  return focus ? focus : mainWindow();
}

// The mouse goes to the window holding the capture, in its client coordinates.
HWND mouseTarget(int* x, int* y) {
  HWND main = mainWindow();
  HWND capture = getCapture();
  if (!capture || capture == main) return main;
  int mx = 0, my = 0, cx = 0, cy = 0;
  clientOrigin(main, &mx, &my);
  clientOrigin(capture, &cx, &cy);
  *x += mx - cx;
  *y += my - cy;
  return capture;
}

uintptr_t mouseKeyState() {
  uintptr_t state = gMouseButtons;
  if (gVirtualKeyDown[16]) state |= kMkShift;
  if (gVirtualKeyDown[17]) state |= kMkControl;
  return state;
}

void setVirtualKey(int vk, bool down) {
  if (vk > 0 && vk < 256) gVirtualKeyDown[vk] = down;
}

// Keeps the generic and the side-specific modifier keys in step.
void trackModifier(int scanCode, bool extended, bool down) {
  int side = 0;
  if (scanCode == 42 && !extended) side = 160;
  if (scanCode == 54 && !extended) side = 161;
  if (scanCode == 29) side = extended ? 163 : 162;
  if (scanCode == 56) side = extended ? 165 : 164;
  if (!side) return;
  setVirtualKey(side, down);
  gVirtualKeyDown[16] = gVirtualKeyDown[160] || gVirtualKeyDown[161];
  gVirtualKeyDown[17] = gVirtualKeyDown[162] || gVirtualKeyDown[163];
  gVirtualKeyDown[18] = gVirtualKeyDown[164] || gVirtualKeyDown[165];
}

void settleActivation() {
  bool active = gFocusedTopLevel != nullptr;
  if (active == gApplicationActive) return;
  gApplicationActive = active;
  // Every top-level window of the program hears that the program was activated or left.
  for (Window* w : liveWindows())
    if (isTopLevel(w) && !w->destroying) postMessage(w->self, kWmActivateApp, active ? 1 : 0, 0);
}

}  // namespace

void inputKey(int scanCode, bool extended, int virtualKey, bool down, bool repeat, uint32_t character) {
  bool wasDown = virtualKey > 0 && virtualKey < 256 && gVirtualKeyDown[virtualKey];
  if (down && !wasDown && !repeat && virtualKey > 0 && virtualKey < 256)
    gVirtualKeyToggled[virtualKey] = !gVirtualKeyToggled[virtualKey];
  setVirtualKey(virtualKey, down);
  // After the key's own code: releasing one of two held Shift keys leaves Shift down.
  trackModifier(scanCode, extended, down);
  bool alt = gVirtualKeyDown[18] || (virtualKey == 18 && !down);
  // Keys pressed with Alt held, Alt itself and F10 are system keys.
  bool system = alt || virtualKey == 121;
  SKeyEvent event{scanCode & 255, extended, down, down && (wasDown || repeat), gVirtualKeyDown[18] && down};
  uint32_t message = down ? (system ? kWmSysKeyDown : kWmKeyDown) : (system ? kWmSysKeyUp : kWmKeyUp);
  HWND target = keyTarget();
  if (!target) return;
  queueMessage(Message{target, message, uintptr_t(virtualKey), packKeyParam(event), down ? character : 0});
}

void inputText(uint32_t character) {
  if (character == 0) return;
  if (Message* key = lastKeyDownWithoutCharacter()) {
    key->character = character;
    return;
  }
  HWND target = keyTarget();
  if (target) queueMessage(Message{target, kWmChar, character, 1, 0});
}

void inputMouseMove(int x, int y) {
  HWND target = mouseTarget(&x, &y);
  if (target) queueMessage(Message{target, kWmMouseMove, mouseKeyState(), pointParam(x, y), 0});
}

void inputMouseButton(int button, bool down, int x, int y, int clicks) {
  static const uintptr_t kBits[5] = {kMkLButton, kMkRButton, kMkMButton, kMkXButton1, kMkXButton2};
  static const uint32_t kDown[5] = {kWmLButtonDown, kWmRButtonDown, kWmMButtonDown, kWmXButtonDown, kWmXButtonDown};
  static const uint32_t kUp[5] = {kWmLButtonUp, kWmRButtonUp, kWmMButtonUp, kWmXButtonUp, kWmXButtonUp};
  static const uint32_t kDouble[5] = {kWmLButtonDblClk, kWmRButtonDblClk, kWmMButtonDblClk, kWmXButtonDblClk,
                                      kWmXButtonDblClk};
  if (button < 0 || button > 4) return;
  if (down)
    gMouseButtons |= kBits[button];
  else
    gMouseButtons &= ~kBits[button];
  HWND target = mouseTarget(&x, &y);
  if (!target) return;
  uint32_t message = !down ? kUp[button] : (clicks == 2 ? kDouble[button] : kDown[button]);
  uintptr_t first = mouseKeyState();
  if (button >= 3) first |= uintptr_t(button - 2) << 16;  // which X button
  queueMessage(Message{target, message, first, pointParam(x, y), 0});
}

void inputMouseWheel(int steps, int x, int y) {
  if (steps == 0) return;
  HWND target = mouseTarget(&x, &y);
  // The position is in client coordinates, like every other mouse message here.
  if (target)
    queueMessage(Message{target, kWmMouseWheel, mouseKeyState() | (uintptr_t(uint16_t(int16_t(steps))) << 16),
                         pointParam(x, y), 0});
}

void inputFocus(HWND window, bool gained) {
  if (!checked(window)) return;
  if (gained) {
    HWND previous = gFocusedTopLevel;
    gFocusedTopLevel = window;
    if (previous != window) postMessage(window, kWmNcActivate, 1, 0);
    HWND focus = getFocus();
    if (!focus || (focus != window && getParent(focus) != window)) setFocus(window);
  } else if (gFocusedTopLevel == window) {
    gFocusedTopLevel = nullptr;
    postMessage(window, kWmNcActivate, 0, 0);
    if (getFocus()) setFocus(nullptr);
    // Keys held when the focus went never see their release.
    memset(gVirtualKeyDown, 0, sizeof gVirtualKeyDown);
    gMouseButtons = 0;
  }
  // Within a batch of system events the focus may pass between two windows of the program:
  // only the state at the end of the batch counts.
  if (gBatchDepth == 0) settleActivation();
}

void beginInputBatch() { gBatchDepth++; }

void endInputBatch() {
  if (gBatchDepth > 0 && --gBatchDepth == 0) settleActivation();
}

void forgetInputWindow(Window* w) {
  if (gFocusedTopLevel == w->self) gFocusedTopLevel = nullptr;
}

void inputCloseRequest(HWND window) {
  HWND target = window && checked(window) ? window : mainWindow();
  // The close box: the system command that the default processing turns into a close message.
  if (target) postMessage(target, kWmSysCommand, kScClose, 0);
}

uint8_t modifierState() {
  uint8_t held = 0;
  if (gVirtualKeyDown[16]) held |= kAccelShift;
  if (gVirtualKeyDown[17]) held |= kAccelControl;
  if (gVirtualKeyDown[18]) held |= kAccelAlt;
  return held;
}

bool isKeyDownByVirtualKey(int virtualKey) {
  return virtualKey > 0 && virtualKey < 256 && gVirtualKeyDown[virtualKey];
}

bool isKeyToggledByVirtualKey(int virtualKey) {
  return virtualKey > 0 && virtualKey < 256 && gVirtualKeyToggled[virtualKey];
}

void setKeyToggled(int virtualKey, bool on) {
  if (virtualKey > 0 && virtualKey < 256) gVirtualKeyToggled[virtualKey] = on;
}

void resetInputState() {
  memset(gVirtualKeyDown, 0, sizeof gVirtualKeyDown);
  memset(gVirtualKeyToggled, 0, sizeof gVirtualKeyToggled);
  gMouseButtons = 0;
  gApplicationActive = true;
  gFocusedTopLevel = nullptr;
}

}  // namespace plat
