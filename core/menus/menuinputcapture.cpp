// The three capture screens: the one key, newly pressed pad button or deflected pad axis the
// player gives becomes the binding asked for, taken away from any other action that held it.
#include <cmath>

#include "core/menus/menuinput.h"
#include "core/state/game.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace inputcapture {

constexpr int kKeyNumLock = 69;
constexpr int kKeyLeftWindows = 347;
constexpr int kKeyRightWindows = 348;
constexpr int kKeyApplication = 349;
// A deflection beyond this picks the axis.
constexpr float kAxisPickThreshold = 0.75f;
constexpr int kUnboundPad = -1;

// Keys that toggle a light or belong to the desktop are never bindings.
bool isCapturableKey(int code) {
  return code > 0 && code != kKeyNumLock && code != kKeyLeftWindows && code != kKeyRightWindows &&
         code != kKeyApplication;
}

// Takes `value` from every binding that holds it, then gives it to binding `index`. An index
// past the table (the last code of each capture range) binds nothing and takes nothing.
void rebind(int32_t* bindings, int count, int32_t index, int32_t value, int32_t unbound) {
  if (index < 0 || index >= count) return;
  for (int i = 0; i < count; i++)
    if (bindings[i] == value) bindings[i] = unbound;
  bindings[index] = value;
}

}  // namespace inputcapture

int32_t captureKey() {
  using namespace inputcapture;
  int down = 0, code = -1;
  for (int c = 0; c < kNumKeyCodes; c++)
    if (gKeyboard->isKeyDown(c)) down++, code = c;
  // Two keys at once (Ctrl with a letter) wait until one is let go.
  if (down != 1 || !isCapturableKey(code)) return kCaptureWaiting;
  gKeyboard->wasKeyPressed(code);
  if (code == kKeyEsc) return kCaptureCancel;
  rebind(gGameState.keyButton, kNumControls, gRemap.index, code, kKeyUnbound);
  return kCaptureTaken;
}

int32_t captureButton() {
  using namespace inputcapture;
  const SControllerSlot& pad = gControllerSlots[0];
  int pressed = 0, button = -1;
  for (int b = 0; b < kNumControllerButtons; b++)
    if (pad.buttons[b] && !pad.previousButtons[b]) pressed++, button = b;
  if (pressed != 1) return kCaptureWaiting;
  rebind(gGameState.gamepadButton, kNumControls, gRemap.index, button, kUnboundPad);
  return kCaptureTaken;
}

int32_t captureAxis() {
  using namespace inputcapture;
  const SControllerSlot& pad = gControllerSlots[0];
  int deflected = 0, axis = -1;
  for (int a = 0; a < kNumControllerAxes; a++)
    if (std::fabs(pad.axes[a]) > kAxisPickThreshold) deflected++, axis = a;
  if (deflected != 1) return kCaptureWaiting;
  int32_t invert = pad.axes[axis] < 0.0f;
  const int32_t index = gRemap.axisIndex;
  if (index >= 0 && index < kNumPadAxes) {
    rebind(gGameState.gamepadAxis, kNumPadAxes, index, axis, kUnboundPad);
    // Forward is up on the stick, which reads negative.
    if (index == 0) invert = !invert;
    gGameState.invertAxis[index] = invert;
  }
  return kCaptureTaken;
}

int32_t runMenuCapture(EMenuId menuId) {
  switch (menuId) {
    case EMenuId::kKeyCapture: return captureKey();
    case EMenuId::kButtonCapture: return captureButton();
    case EMenuId::kAxisCapture: return captureAxis();
    default: return kCaptureWaiting;
  }
}
