/*
 * Runs the control screens' actions and checks. `startInputAction` turns an action code into a
 * capture target in `gRemap`, writes the prompt into the shared menu message and pushes the
 * capture screen, or carries out a calibration step. `checkGamepad` reports pad trouble through
 * that same message, and `hasUnmappedKeys` looks for required keys left unbound.
 */
#include "core/menus/menuinput.h"

#include <cstdio>
#include <cstring>

#include "core/menus/keyname.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/game.h"
#include "engine/base/newmsg.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace menuinput {

// The key bindings that may stay unbound: crouch, screen shot, debug and two unused actions.
constexpr int kOptionalKeys[] = {7, 13, 14, 22, 23};

// Texts that carry the platform prefix lose it once translated.
const char* withoutPlatformPrefix(const char* text) {
  return strncmp(text, "W32:", 4) == 0 ? text + 4 : text;
}

// The text goes through "%s" so that a percent sign in it is not read as a format; text too long
// for the buffer is cut off.
void setMessage(const char* text) { snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", text); }

// Message menu over the current one (over the controls menu when asked).
void pushPadMessage(uint8_t withMenu, const char* key) {
  // Pushed first so that the message ends up on top of the controls menu.
  if (withMenu) callMenu(EMenuId::kControls);
  setMessage(withoutPlatformPrefix(translateMessage(key)));
  callMenu(EMenuId::kMessage);
}

// Joins the translated prompt and the name as they are, so the prompt must bring its own trailing
// space. The message is written before the screen that goes with it is pushed.
void startCapture(const char* prompt, const char* what, EMenuId screen) {
  snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s%s", translateMessage(prompt), what);
  callMenu(screen);
}

// What an axis capture asks for, by axis binding; the later bindings have no name.
const char* axisPromptName(int32_t axis) {
  static const char* const kNames[] = {"Move forward", "Strafe right", "Turn right", "Look up"};
  // Bindings outside 0..3 give an empty name, and the prompt then ends after its fixed part.
  return axis >= 0 && axis < 4 ? translateMessage(kNames[axis]) : "";
}

}  // namespace menuinput

SRemapTarget gRemap;

// The buffer is shared by all calls: use or copy one name before asking for the next.
const char* getKeyNameCopy(int code) {
  static char copy[256];
  if (code <= 0) code = kKeyUnbound;
  snprintf(copy, sizeof copy, "%s", getKeyName(code));
  return copy;
}

int32_t checkGamepad(uint8_t withMenu) {
  // Must come before the test below, which reads the control device it applies.
  gGameState.applyControlDevice();
  if (gGameState.gameControl != 1) return 0;
  const int slot = 0;
  if (!gControllerSlots[slot].connected) {
    menuinput::pushPadMessage(
        withMenu, "W32:Can't read the gamepad.  Make sure a gamepad is plugged in and try again.");
    return -1;
  }
  if (!isCalibrationValid(slot)) {
    menuinput::pushPadMessage(withMenu,
                              "W32:Your gamepad hasn't been properly calibrated.  Please calibrate your gamepad.");
    return 1;
  }
  calibrateAxes(slot);
  int present = 0;
  // Each axis seen counts once, whatever its stored value: two seen axes force mode 0, three leave
  // the mode alone.
  for (int a = 0; a < kNumControllerAxes; a++) present += gControllerSlots[slot].axisSeen[a] != 0;
  // Too few axes for the dual-stick schemes.
  if (present < 3) gGameState.setControlMode(0);
  return 0;
}

bool startInputAction(EMenuAction code) {
  using namespace menuinput;
  using enum EMenuAction;
  if (isMenuActionIn(code, kFirstKeyCapture, kLastKeyCapture)) {
    // Set before the prompt, which looks up the action's name by it. Key and button captures share
    // this index because both bind control actions: key code 58 and button code 87 each give 3.
    gRemap.index = menuActionIndex(code, kFirstKeyCapture);
    startCapture("Push a new key for ", gGameState.getActionName(uint32_t(gRemap.index)), EMenuId::kKeyCapture);
  } else if (isMenuActionIn(code, kFirstButtonCapture, kLastButtonCapture)) {
    gRemap.index = menuActionIndex(code, kFirstButtonCapture);
    startCapture("Push gamepad button for ", gGameState.getActionName(uint32_t(gRemap.index)), EMenuId::kButtonCapture);
  } else if (isMenuActionIn(code, kFirstAxisCapture, kLastAxisCapture)) {
    // Axis bindings are numbered apart from the actions, hence the separate field: code 115 gives
    // 2, "Turn right".
    gRemap.axisIndex = menuActionIndex(code, kFirstAxisCapture);
    startCapture("Push gamepad axis for ", axisPromptName(gRemap.axisIndex), EMenuId::kAxisCapture);
  } else if (code == kCalibrate) {
    beginAxisCalibration(0);
    callMenu(EMenuId::kCalibrate);
  } else if (code == kCentreStick) {
    openMenu(EMenuId::kCentreStick);
  } else if (code == kTakeCentre) {
    // The centre is taken before the screen is left.
    centerAxes(0);
    goBackOneLevel();
  } else {
    return false;
  }
  return true;
}

// Looks at key bindings only and stops at the first required one that is unbound. Action 7 without
// a key passes, as it is listed as optional; action 6 without one returns true.
bool hasUnmappedKeys() {
  for (int action = 0; action < kNumControls; action++) {
    bool optional = false;
    for (int k : menuinput::kOptionalKeys) optional |= k == action;
    if (!optional && gGameState.keyButton[action] == kKeyUnbound) return true;
  }
  return false;
}
