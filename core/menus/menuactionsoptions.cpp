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
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/sound/sndmain.h"
#include "engine/sound/sounddevice.h"
#include "wincore/keyboard.h"
#include "wincore/vibration.h"

namespace menuactionsoptions {

enum : int32_t {
  kMenuDefaultsRestored = 39,
  kEffectsChannel = 0,
  kMusicChannel = 1,
  kLookAxis = 3,
  kFirstHelpPicture = 147,
  kFirstSoundDevice = 137,
};

constexpr float kBrightnessStep = 0.005f;
constexpr float kAimStep = 0.005f;

float stepOf(int32_t command, float step) {
  if (command == kMenuCmdPrevious) return -step;
  if (command == kMenuCmdNext) return step;
  return 0.0f;
}

void stepSensitivity(float* value, int32_t command) {
  const float position = sensitivityToSliderPosition(*value) + stepOf(command, kSensitivityStep);
  *value = sliderValue(position, kSensitivityLeast, kSensitivityMost);
}

void stepVolume(int channel, float most, int32_t command) {
  const float position = volumeToSliderPosition(getSfxChannelVol(channel), most) + stepOf(command, kVolumeStep);
  setSfxChannelVol(channel, sliderVolume(position, most));
  gSound.updateChannelVolumes();
}

void setMute(int32_t command) {
  if (command == kMenuCmdPrevious) {
    muteSound(false);
    if (!isSoundMuted()) menuactions::restartSoundOutput();
    return;
  }
  muteSound(true);
  gSound.stopGameSounds();
}

// The device closed, changed and opened again, then the output restarted.
template <typename Change>
void reopenDevice(Change change) {
  gSound.stopGameSounds();
  closeSoundDevice();
  change();
  openSoundDevice();
  menuactions::restartSoundOutput();
}

void stepAcceleration(int32_t command) {
  const int device = getSelectedSoundDevice();
  if (device < 0 || device >= getNumSoundDevices()) return;
  SoundDeviceInfo info{};
  getSoundDeviceInfo(device, &info);
  const int level = getHwSoundMixing();
  int wanted = level + (command == kMenuCmdPrevious ? -1 : command == kMenuCmdNext ? 1 : 0);
  wanted = std::clamp(wanted, 1, std::max(1, int(info.level)));
  if (wanted == level) return;
  reopenDevice([wanted] { enableHwSoundMixing(wanted); });
}

void setOutputMode(int bits, int hz) {
  if (bits == getSoundOutputBits() && hz == getSoundOutputHz()) return;
  reopenDevice([bits, hz] { setSoundOutputMode(bits, getSoundOutputChannels(), hz); });
}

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

// The help pictures, one per code: 145 the first, 147..155 the rest.
void showHelp(int32_t code) {
  const int number = code == 145 ? 1 : code - kFirstHelpPicture + 2;
  char name[32];
  snprintf(name, sizeof name, "help_%02d.tif", number);
  gGame.showBitmap(name, 0.0f);
  setPadArrowKeys(1);
}

}  // namespace menuactionsoptions

int32_t runOptionAction(int32_t code, int32_t command) {
  using namespace menuactionsoptions;
  using menuactions::isRight;
  if (startInputAction(code)) return kMenuActionRebuild;
  if (code >= kFirstSoundDevice && code <= kFirstSoundDevice + 5) {
    chooseDevice(code - kFirstSoundDevice);
    goBackOneLevel();
    return kMenuActionRebuild;
  }
  if (code == 145 || (code >= kFirstHelpPicture && code <= 155)) {
    showHelp(code);
    return kMenuActionRebuild;
  }
  switch (code) {
    case 49:
      if (command == kMenuCmdNext) {
        gGame.gameControl = 1;
        if (checkGamepad(0) == -1) gGame.gameControl = 0;
      } else if (command == kMenuCmdPrevious) {
        gGame.gameControl = 0;
      }
      break;
    case 50:
      gGame.invertAxis[kLookAxis] = isRight(command);
      break;
    case 52:
      gGame.autoCenterPitch = isRight(command);
      break;
    case 53:
      snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", "Default control settings restored.");
      gGame.setDefaultControls();
      callMenu(kMenuDefaultsRestored);
      break;
    case 121:
      stepSensitivity(&gGame.mouseSensitivityX, command);
      break;
    case 122:
      stepSensitivity(&gGame.mouseSensitivityY, command);
      break;
    case 127:
      setMute(command);
      break;
    case 128:
      stepVolume(kEffectsChannel, kEffectsVolumeMost, command);
      break;
    case 129:
      stepVolume(kMusicChannel, kMusicVolumeMost, command);
      break;
    case 132:
      gGameBrightness = std::clamp(gGameBrightness + stepOf(command, kBrightnessStep), 0.0f, 1.0f);
      break;
    case 134:
      stepAcceleration(command);
      break;
    case 135:
      setOutputMode(isRight(command) ? 16 : 8, getSoundOutputHz());
      break;
    case 136:
      setOutputMode(getSoundOutputBits(), isRight(command) ? 44100 : 22050);
      break;
    case 144:
      clearScreenOnce();
      setPadArrowKeys(1);
      break;
    case 204:
      if (command == kMenuCmdNext) gVibrationOption = 1;
      if (command == kMenuCmdPrevious) gVibrationOption = 0;
      stopRumble();
      break;
    case 226:
    case 227:
    case 228:
      gGame.setControlMode(uint32_t(code - 226));
      return kMenuResultStart;
    case 229:
      if (command == kMenuCmdNext) gGame.setControlMode(1);
      if (command == kMenuCmdPrevious) gGame.setControlMode(0);
      break;
    case 230:
      gGame.setOptionFlag(isRight(command));
      break;
    case 232:
      gAimSpeed = std::clamp(gAimSpeed + stepOf(command, kAimStep), 0.0f, 1.0f);
      if (CMainCharacter* hero = mainHero()) hero->setAimSpeed(gAimSpeed);
      break;
    default:
      break;
  }
  return kMenuActionRebuild;
}
