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

// The value in gGameState.keyButton that stands for an action without a key. buildKeyboardControls
// swaps it for kKeyUnbound before it asks for a name.
constexpr int32_t kUnbound = 0;
// The action range is counted with both ends included, hence the + 1. buildSoundDevices stops at
// this count so that a row's action cannot run past kLastSoundDevice.
constexpr int32_t kSoundDeviceRows =
    menuActionIndex(EMenuAction::kLastSoundDevice, EMenuAction::kFirstSoundDevice) + 1;

// The keyboard list's actions, in the order shown.
constexpr int32_t kKeyRows[] = {20, 21, 23, 24, 25, 26, 27, 0, 1, 2, 3, 4, 5, 6, 8, 9};

void item(EMenuAction action, const char* label) { addActionItem(action, translateMessage(label), nullptr); }

void toggle(EMenuAction action, const char* label, const char* text0, const char* text1, int32_t index) {
  addToggleItem(action, translateMessage(label), translateMessage(text0), translateMessage(text1), index);
}

// The title is picked by the id's distance from kKeyCapture, so the key, axis and button ids must
// stay consecutive and in that order. An id outside the three would read past the array;
// buildOptionScreen passes no other.
void buildCapturePrompt(EMenuId id, SMenuBuild& build) {
  static const char* const kTitles[] = {"Customize Keys", "Customize Gamepad Axis", "Customize Gamepad Button"};
  setMenuTitle(kTitles[int32_t(id) - int32_t(EMenuId::kKeyCapture)]);
  // The prompt's words are the row's label, so menuMessage must be filled before the screen is
  // built.
  addActionItem(EMenuAction::kCaptureBack, gMenuState.menuMessage, nullptr);
  if (id == EMenuId::kButtonCapture) build.padArrows = 0;  // the pad's buttons are what is captured
}

void buildSoundOptions() {
  setMenuTitle("Sound Options");
  // Without a device the screen still gets one row, so there is something to select.
  if (getNumSoundDevices() < 1) {
    item(EMenuAction::kSelectSoundDevice, "No sound devices.");
    return;
  }
  toggle(EMenuAction::kMute, "Mute", "No", "Yes", isSoundMuted() ? 1 : 0);
  // While muted, the list ends at the Mute row. The volume and device rows return with the first
  // build after the sound is on again.
  if (isSoundMuted()) return;
  if (isSoundOutputActive()) {
    // The slider covers a tenth of the maximum up to the maximum. With a maximum of 0.5, a volume
    // of 0.05 or less shows at 0 and about 0.158 shows in the middle.
    addValueItem(EMenuAction::kEffectsVolume, translateMessage("Effects Volume"),
                 volumeToSliderPosition(getSfxChannelVol(0), kEffectsVolumeMost), nullptr);
    addValueItem(EMenuAction::kMusicVolume, translateMessage("Music Volume"),
                 volumeToSliderPosition(getSfxChannelVol(1), kMusicVolumeMost),
                 nullptr);
  }
  item(EMenuAction::kSelectSoundDevice, "Select Device");
  if (!isSoundDeviceOpen()) return;
  // Zeroed because the call below is skipped when the selected index is not in the list; level
  // then stays 0 and the first branch is taken.
  SoundDeviceInfo info{};
  const int device = getSelectedSoundDevice();
  if (device >= 0 && device < getNumSoundDevices()) getSoundDeviceInfo(device, &info);
  const int mode = getSoundDeviceMode();
  // Level 0 or less offers the two quality rows, and these just while the mode is below 1. Level 2
  // or more offers acceleration, and level 1 adds no row.
  if (info.level <= 0) {
    if (mode >= 1) return;
    toggle(EMenuAction::kOutputBits, "Quality (Bits)", "8-bit", "16-bit", getSoundOutputBits() == 16 ? 1 : 0);
    // The rate is sorted by a threshold, not an exact match: 22050 shows as "22 Khz" and 44100 as
    // "44 Khz".
    toggle(EMenuAction::kOutputRate, "Quality (Hz)", "22 Khz", "44 Khz", getSoundOutputHz() > 30000 ? 1 : 0);
  } else if (info.level >= 2) {
    // Mode 2 gives index 1, "3D"; modes 0 and 1 both give index 0, "2D".
    toggle(EMenuAction::kAcceleration, "Acceleration", "2D", "3D", mode - 1 > 0 ? mode - 1 : 0);
  }
}

void buildSoundDevices() {
  setMenuTitle("Select sound device");
  const int selected = getSelectedSoundDevice();
  for (int i = 0; i < getNumSoundDevices() && i < kSoundDeviceRows; i++) {
    SoundDeviceInfo info{};
    getSoundDeviceInfo(i, &info);
    char label[kMenuLabelSize];
    snprintf(label, sizeof label, "%.99s", info.name);
    addActionItem(menuActionAt(EMenuAction::kFirstSoundDevice, i), label, nullptr);
    // Each device adds one row, so the device index serves as the row index. This needs a list
    // that was empty when the build began.
    if (i == selected) gMenuState.menuSelection = i;
  }
}

void buildDisplayOptions() {
  setMenuTitle("Display Options");
  addValueItem(EMenuAction::kBrightness, translateMessage("Brightness"), gGameBrightness, nullptr);
}

void buildKeyboardControls() {
  setMenuTitle("Customize Keys");
  for (int32_t action : kKeyRows) {
    const int32_t key = gGameState.keyButton[action];
    // The item's action is offset by the action number, not by the row: the first row shown
    // carries offset 20. Reordering kKeyRows therefore leaves each row tied to its own binding.
    addChoiceItem(menuActionAt(EMenuAction::kFirstKeyCapture, action), gGameState.getActionName(uint32_t(action)),
                  getKeyName(key == kUnbound ? kKeyUnbound : key));
  }
}

void buildPadControls() {
  setMenuTitle("Customize Gamepad");
  // With control scheme 0 the axis rows are left out and the button rows come first.
  if (gGameState.controlScheme != 0) {
    const struct {
      int32_t axis;
      const char* label;
    } axes[] = {{0, "Move Left/Right"}, {2, "Turn left/right"}, {3, "Look up/down"}};
    for (const auto& a : axes)
      addChoiceItem(menuActionAt(EMenuAction::kFirstAxisCapture, a.axis), translateMessage(a.label),
                    gGameState.getAxisName(gGameState.gamepadAxis[a.axis]));
  }
  for (int32_t action = 0; action <= 9; action++) {
    // Action 7 gets no row, as in kKeyRows. Later rows keep their action number as offset, so
    // action 8 stands in the place of 7 but still captures 8.
    if (action == 7) continue;
    addChoiceItem(menuActionAt(EMenuAction::kFirstButtonCapture, action), gGameState.getActionName(uint32_t(action)),
                  gGameState.getButtonName(gGameState.gamepadButton[action]));
  }
}

void buildCalibration(EMenuId id) {
  if (id == EMenuId::kCalibrate) {
    setMenuTitle("Gamepad calibration: Step 1");
    setMenuBody("Move all gamepad axes in all directions, then press ENTER.");
  } else {
    setMenuTitle("Gamepad calibration: Step 2");
    setMenuBody("Center gamepad on all axes, then press ENTER");
  }
  // Each step's row carries the action that leads on from it. The row takes its label from
  // menuBody, so it is added after the body is set.
  const EMenuAction next = id == EMenuId::kCalibrate ? EMenuAction::kCentreStick : EMenuAction::kTakeCentre;
  addActionItem(next, gMenuState.menuBody, nullptr);
}

}  // namespace menuscreensoptions

// Returns false for an id that is not an option screen, with the menu left untouched, so the
// caller can tell that nothing was built.
bool buildOptionScreen(EMenuId id, SMenuBuild& build) {
  using namespace menuscreensoptions;
  switch (id) {
    case EMenuId::kKeyCapture:
    case EMenuId::kAxisCapture:
    case EMenuId::kButtonCapture: buildCapturePrompt(id, build); return true;
    case EMenuId::kSoundOptions: buildSoundOptions(); return true;
    case EMenuId::kSoundDevices: buildSoundDevices(); return true;
    case EMenuId::kDisplayOptions: buildDisplayOptions(); return true;
    case EMenuId::kKeyboardControls: buildKeyboardControls(); return true;
    case EMenuId::kPadControls: buildPadControls(); return true;
    case EMenuId::kCalibrate:
    case EMenuId::kCentreStick: buildCalibration(id); return true;
    default: return false;
  }
}
