// The option screens: the three capture prompts, the sound options and the device list, the
// display options, the keyboard and gamepad binding lists and the two calibration prompts. Each
// build shows the settings as they stand; the actions change them and the menu is rebuilt.
#include <cstdio>

#include "core/menus/keyname.h"
#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menuitems.h"
#include "core/menus/menusliders.h"
#include "core/menus/menustate.h"
#include "core/state/game.h"
#include "engine/base/newmsg.h"
#include "engine/base/settings.h"
#include "engine/sound/sndmain.h"
#include "engine/sound/sounddevice.h"
#include "wincore/keyboard.h"

namespace menuscreensoptions {

enum : int32_t {
  kSoundDevices = 32,
  kDisplayOptions = 33,
  kPadControls = 35,
  kCentreStick = 37,
  kFirstDeviceAction = 137,
  kLastDeviceAction = 142,
  kFirstKeyAction = 55,
  kFirstButtonAction = 84,
  kUnbound = 0,
};

// The keyboard list's actions, in the order shown.
constexpr int32_t kKeyRows[] = {20, 21, 23, 24, 25, 26, 27, 0, 1, 2, 3, 4, 5, 6, 8, 9};

void item(int32_t action, const char* label) { addActionItem(action, translateMessage(label), nullptr); }

void toggle(int32_t action, const char* label, const char* text0, const char* text1, int32_t index) {
  addToggleItem(action, translateMessage(label), translateMessage(text0), translateMessage(text1), index);
}

void buildCapturePrompt(int32_t id, SMenuBuild& build) {
  static const char* const kTitles[] = {"Customize Keys", "Customize Gamepad Axis", "Customize Gamepad Button"};
  setMenuTitle(kTitles[id - kMenuKeyCapture]);
  addActionItem(54, gMenuState.menuMessage, nullptr);
  if (id == kMenuButtonCapture) build.padArrows = 0;  // the pad's buttons are what is captured
}

void buildSoundOptions() {
  setMenuTitle("Sound Options");
  if (getNumSoundDevices() < 1) {
    item(133, "No sound devices.");
    return;
  }
  toggle(127, "Mute", "No", "Yes", isSoundMuted() ? 1 : 0);
  if (isSoundMuted()) return;
  if (isSoundOutputActive()) {
    addValueItem(128, translateMessage("Effects Volume"),
                 volumeToSliderPosition(getSfxChannelVol(0), kEffectsVolumeMost), nullptr);
    addValueItem(129, translateMessage("Music Volume"), volumeToSliderPosition(getSfxChannelVol(1), kMusicVolumeMost),
                 nullptr);
  }
  item(133, "Select Device");
  if (!isSoundDeviceOpen()) return;
  SoundDeviceInfo info{};
  const int device = getSelectedSoundDevice();
  if (device >= 0 && device < getNumSoundDevices()) getSoundDeviceInfo(device, &info);
  const int mode = getSoundDeviceMode();
  if (info.level <= 0) {
    if (mode >= 1) return;
    toggle(135, "Quality (Bits)", "8-bit", "16-bit", getSoundOutputBits() == 16 ? 1 : 0);
    toggle(136, "Quality (Hz)", "22 Khz", "44 Khz", getSoundOutputHz() > 30000 ? 1 : 0);
  } else if (info.level >= 2) {
    toggle(134, "Acceleration", "2D", "3D", mode - 1 > 0 ? mode - 1 : 0);
  }
}

void buildSoundDevices() {
  setMenuTitle("Select sound device");
  const int selected = getSelectedSoundDevice();
  for (int i = 0; i < getNumSoundDevices() && kFirstDeviceAction + i <= kLastDeviceAction; i++) {
    SoundDeviceInfo info{};
    getSoundDeviceInfo(i, &info);
    char label[kMenuLabelSize];
    snprintf(label, sizeof label, "%.99s", info.name);
    addActionItem(kFirstDeviceAction + i, label, nullptr);
    if (i == selected) gMenuState.menuSelection = i;
  }
}

void buildDisplayOptions() {
  setMenuTitle("Display Options");
  addValueItem(132, translateMessage("Brightness"), gGameBrightness, nullptr);
}

void buildKeyboardControls() {
  setMenuTitle("Customize Keys");
  for (int32_t action : kKeyRows) {
    const int32_t key = gGame.keyButton[action];
    addChoiceItem(kFirstKeyAction + action, gGame.getActionName(uint32_t(action)),
                  getKeyName(key == kUnbound ? kKeyUnbound : key));
  }
}

void buildPadControls() {
  setMenuTitle("Customize Gamepad");
  if (gGame.controlScheme != 0) {
    addChoiceItem(113, translateMessage("Move Left/Right"), gGame.getAxisName(gGame.gamepadAxis[0]));
    addChoiceItem(115, translateMessage("Turn left/right"), gGame.getAxisName(gGame.gamepadAxis[2]));
    addChoiceItem(116, translateMessage("Look up/down"), gGame.getAxisName(gGame.gamepadAxis[3]));
  }
  for (int32_t action = 0; action <= 9; action++) {
    if (action == 7) continue;
    addChoiceItem(kFirstButtonAction + action, gGame.getActionName(uint32_t(action)),
                  gGame.getButtonName(gGame.gamepadButton[action]));
  }
}

void buildCalibration(int32_t id) {
  if (id == kMenuCalibrate) {
    setMenuTitle("Gamepad calibration: Step 1");
    setMenuBody("Move all gamepad axes in all directions, then press ENTER.");
  } else {
    setMenuTitle("Gamepad calibration: Step 2");
    setMenuBody("Center gamepad on all axes, then press ENTER");
  }
  addActionItem(id == kMenuCalibrate ? 124 : 125, gMenuState.menuBody, nullptr);
}

}  // namespace menuscreensoptions

bool buildOptionScreen(int32_t id, SMenuBuild& build) {
  using namespace menuscreensoptions;
  switch (id) {
    case kMenuKeyCapture:
    case kMenuAxisCapture:
    case kMenuButtonCapture: buildCapturePrompt(id, build); return true;
    case kMenuSoundOptions: buildSoundOptions(); return true;
    case kSoundDevices: buildSoundDevices(); return true;
    case kDisplayOptions: buildDisplayOptions(); return true;
    case kMenuKeyboardControls: buildKeyboardControls(); return true;
    case kPadControls: buildPadControls(); return true;
    case kMenuCalibrate:
    case kCentreStick: buildCalibration(id); return true;
    default: return false;
  }
}
