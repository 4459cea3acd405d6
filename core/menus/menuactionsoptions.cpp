// The rows of the options screens: the control device and scheme, look and aim settings, the
// key, button and axis captures, the sound sliders, mute and devices, brightness, vibration and
// the help pictures.
#include <algorithm>
#include <cstdio>

#include "core/characters/mainchar.h"
#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menuinput.h"
#include "core/menus/menusliders.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/sound/sound.h"
#include "core/state/game.h"
#include "core/state/services.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/sound/sndmain.h"
#include "engine/sound/sounddevice.h"
#include "wincore/keyboard.h"
#include "wincore/vibration.h"

namespace menuactionsoptions {

enum : int32_t {
  kEffectsChannel = 0,
  kMusicChannel = 1,
  kLookAxis = 3,
};

constexpr float kBrightnessStep = 0.005f;
constexpr float kAimStep = 0.005f;

// Any command other than previous or next gives 0, so confirming on a slider doesn't move it.
float stepOf(int32_t command, float step) {
  if (command == kMenuCmdPrevious) return -step;
  if (command == kMenuCmdNext) return step;
  return 0.0f;
}

void stepSensitivity(float* value, int32_t command) {
  // The step is taken on the slider's scale, not on the stored value: the value is turned into a
  // position, moved, then turned back within its limits.
  const float position = sensitivityToSliderPosition(*value) + stepOf(command, kSensitivityStep);
  *value = sliderValue(position, kSensitivityLeast, kSensitivityMost);
}

void stepVolume(int channel, float most, int32_t command) {
  // Works like stepSensitivity, with most as the volume at the slider's top end. The channel's
  // volume is set before updateChannelVolumes so that the update works from the new value.
  const float position = volumeToSliderPosition(getSfxChannelVol(channel), most) + stepOf(command, kVolumeStep);
  setSfxChannelVol(channel, sliderVolume(position, most));
  gSound.updateChannelVolumes();
}

void setMute(int32_t command) {
  // Only previous turns the sound back on; every other command mutes, confirm included.
  if (command == kMenuCmdPrevious) {
    muteSound(false);
    // The state is read back, and the output restarts only if the sound really is on again.
    if (!isSoundMuted()) menuactions::restartSoundOutput();
    return;
  }
  muteSound(true);
  gSound.stopGameSounds();
}

// The device closed, changed and opened again, then the output restarted.
template <typename Change>
void reopenDevice(Change change) {
  // Sounds stop before the device closes, and the change runs while it is closed. The restart
  // comes last, as it needs the device open.
  gSound.stopGameSounds();
  closeSoundDevice();
  change();
  openSoundDevice();
  menuactions::restartSoundOutput();
}

void stepAcceleration(int32_t command) {
  const int device = getSelectedSoundDevice();
  // With no valid device selected there is no level to read, so the row does nothing.
  if (device < 0 || device >= getNumSoundDevices()) return;
  SoundDeviceInfo info{};
  getSoundDeviceInfo(device, &info);
  const int level = getHwSoundMixing();
  int wanted = level + (command == kMenuCmdPrevious ? -1 : command == kMenuCmdNext ? 1 : 0);
  // The inner max keeps the upper limit from falling below 1, which std::clamp requires. On a
  // device of level 3, a step up from 3 gives 4 and is cut back to 3.
  wanted = std::clamp(wanted, 1, std::max(1, int(info.level)));
  // An unchanged level returns here, sparing the sound a needless stop and reopening.
  if (wanted == level) return;
  reopenDevice([wanted] { enableHwSoundMixing(wanted); });
}

void setOutputMode(int bits, int hz) {
  // Choosing the mode already in use must not interrupt the sound.
  if (bits == getSoundOutputBits() && hz == getSoundOutputHz()) return;
  reopenDevice([bits, hz] { setSoundOutputMode(bits, getSoundOutputChannels(), hz); });
}

// The same order as reopenDevice, but the new device must be selected before its own mixing level
// can be read and applied. An index past the last device changes nothing.
void chooseDevice(int index) {
  if (index >= getNumSoundDevices()) return;
  gSound.stopGameSounds();
  closeSoundDevice();
  selectSoundDevice(index);
  SoundDeviceInfo info{};
  getSoundDeviceInfo(index, &info);
  enableHwSoundMixing(info.level);
  openSoundDevice();
  menuactions::restartSoundOutput();
}

void clearScreenOnce() {
  CMini3D::beginScene();
  CMini3D::setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
  CMini3D::clear(0x13);
  CMini3D::endScene();
  CMini3D::present();
}

// The help pictures, one per code: kHelpPicture the first, kFirstHelpPicture.. the rest.
void showHelp(EMenuAction code) {
  // kHelpPicture gives 1, so help_01.tif; kFirstHelpPicture has index 0 and gives 2, so
  // help_02.tif.
  const int number = code == EMenuAction::kHelpPicture ? 1 : menuActionIndex(code, EMenuAction::kFirstHelpPicture) + 2;
  char name[32];
  snprintf(name, sizeof name, "help_%02d.tif", number);
  gCoreServices.showBitmap(name, 0.0f);
  setPadArrowKeys(1);
}

}  // namespace menuactionsoptions

int32_t runOptionAction(EMenuAction code, int32_t command) {
  using namespace menuactionsoptions;
  using menuactions::isRight;
  // The input captures get the first look at the code; when one starts, no other row runs.
  if (startInputAction(code)) return kMenuActionRebuild;
  if (isMenuActionIn(code, EMenuAction::kFirstSoundDevice, EMenuAction::kLastSoundDevice)) {
    chooseDevice(menuActionIndex(code, EMenuAction::kFirstSoundDevice));
    // The device list closes even when chooseDevice turned the index down.
    goBackOneLevel();
    return kMenuActionRebuild;
  }
  if (code == EMenuAction::kHelpPicture ||
      isMenuActionIn(code, EMenuAction::kFirstHelpPicture, EMenuAction::kLastHelpPicture)) {
    showHelp(code);
    return kMenuActionRebuild;
  }
  if (isMenuActionIn(code, EMenuAction::kFirstControlScheme, EMenuAction::kLastControlScheme)) {
    gGameState.setControlMode(uint32_t(menuActionIndex(code, EMenuAction::kFirstControlScheme)));
    // Choosing a scheme also starts the mission, unlike kSchemeToggle, which only sets the mode.
    return kMenuResultStart;
  }
  switch (code) {
    case EMenuAction::kControlDevice:
      if (command == kMenuCmdNext) {
        // The pad is chosen first and then checked; an answer of -1 puts the setting back to 0,
        // while any other answer keeps the pad.
        gGameState.gameControl = 1;
        if (checkGamepad(0) == -1) gGameState.gameControl = 0;
      } else if (command == kMenuCmdPrevious) {
        gGameState.gameControl = 0;
      }
      break;
    case EMenuAction::kLookStyle:
      gGameState.invertAxis[kLookAxis] = isRight(command);
      break;
    case EMenuAction::kAutoCentrePitch:
      gGameState.autoCenterPitch = isRight(command);
      break;
    case EMenuAction::kRestoreDefaultControls:
      // The text is written before the message screen that shows it is called.
      snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", "Default control settings restored.");
      gGameState.setDefaultControls();
      callMenu(EMenuId::kMessageLine);
      break;
    case EMenuAction::kTurnSpeed:
      stepSensitivity(&gGameState.mouseSensitivityX, command);
      break;
    case EMenuAction::kLookSpeed:
      stepSensitivity(&gGameState.mouseSensitivityY, command);
      break;
    case EMenuAction::kMute:
      setMute(command);
      break;
    case EMenuAction::kEffectsVolume:
      stepVolume(kEffectsChannel, kEffectsVolumeMost, command);
      break;
    case EMenuAction::kMusicVolume:
      stepVolume(kMusicChannel, kMusicVolumeMost, command);
      break;
    case EMenuAction::kBrightness:
      // Steps of 0.005 over 0 to 1 make 200 presses from one end to the other.
      gGameBrightness = std::clamp(gGameBrightness + stepOf(command, kBrightnessStep), 0.0f, 1.0f);
      break;
    case EMenuAction::kAcceleration:
      stepAcceleration(command);
      break;
    case EMenuAction::kOutputBits:
      // This row and the next each change one half of the mode and pass the other half as it
      // stands.
      setOutputMode(isRight(command) ? 16 : 8, getSoundOutputHz());
      break;
    case EMenuAction::kOutputRate:
      setOutputMode(getSoundOutputBits(), isRight(command) ? 44100 : 22050);
      break;
    case EMenuAction::kClearScreen:
      clearScreenOnce();
      setPadArrowKeys(1);
      break;
    case EMenuAction::kVibration:
      if (command == kMenuCmdNext) gVibrationOption = 1;
      if (command == kMenuCmdPrevious) gVibrationOption = 0;
      // Runs for every command, so a rumble under way ends even if the option didn't change.
      stopRumble();
      break;
    case EMenuAction::kSchemeToggle:
      if (command == kMenuCmdNext) gGameState.setControlMode(1);
      if (command == kMenuCmdPrevious) gGameState.setControlMode(0);
      break;
    case EMenuAction::kOptionFlag:
      gGameState.setOptionFlag(isRight(command));
      break;
    case EMenuAction::kAimSpeed:
      gAimSpeed = std::clamp(gAimSpeed + stepOf(command, kAimStep), 0.0f, 1.0f);
      // gAimSpeed keeps the setting when there is no hero; an existing hero is told at once.
      if (CMainCharacter* hero = mainHero()) hero->setAimSpeed(gAimSpeed);
      break;
    default:
      break;
  }
  return kMenuActionRebuild;
}
