#include "core/startup/settingsfile.h"

#include <cstdio>

#include "core/game/game.h"
#include "core/menus/menusliders.h"
#include "engine/base/ini.h"
#include "engine/base/settings.h"
#include "engine/sound/sndmain.h"
#include "wincore/keyboard.h"
#include "wincore/settings.h"
#include "wincore/winstick.h"

namespace {

// The display sizes a screen can take, smallest to largest.
constexpr int32_t kLeastWidth = 320, kMostWidth = 7680, kLeastHeight = 240, kMostHeight = 4320;

// A key code from the file: a code of the key table, or -1, which the default controls hold for
// "no key" and the file keeps as written. Anything else is a slip of the hand: the action keeps
// its default binding, as it does for a value that is no number, rather than losing its key.
void readKeyCode(CIniFile* ini, const char* key, int32_t* code) {
  readIntSetting(ini, key, code, -1, kNumKeyCodes - 1);
}

// A switch: 0 off, 1 on.
void readFlag(CIniFile* ini, const char* key, int32_t* value) { readIntSetting(ini, key, value, 0, 1); }

void readGraphics(CIniFile* ini) {
  readIntSetting(ini, "gamePIXX", &gGame.gamePIXX, kLeastWidth, kMostWidth);
  readIntSetting(ini, "gamePIXY", &gGame.gamePIXY, kLeastHeight, kMostHeight);
  readIntSetting(ini, "gameBPP", &gGame.gameBPP, 16, 32);
  readFlag(ini, "useAGPFlag", &gUseAGPFlag);
  ini->getString("rendererDLLPath", gRendererDLLPath, 250);
  ini->getInt("firstTimeFlag", &gFirstTimeFlag);  // any value but 0 asks for the first-time display
  readFlag(ini, "subtitleMode", &gGame.subtitleMode);
  readFlag(ini, "bloodFlag", &gGame.bloodFlag);
  readFlag(ini, "shadowFlag", &gGame.shadowFlag);
  readFlag(ini, "vextonFlag", &gGame.vextonFlag);
  gCurrentBoard = 0;
  readIntSetting(ini, "currentBoard", &gCurrentBoard, 0, 15);
  readFloatSetting(ini, "gameBrightness", &gGameBrightness, 0.0f, 1.0f);
  readFlag(ini, "gameRenderShadows", &gGameRenderShadows);
  readFlag(ini, "bumpMapFlag", &gBumpMapFlag);
  readFlag(ini, "textureDetail", &gTextureDetail);
  readFlag(ini, "reflectionFlag", &gReflectionFlag);
  readFlag(ini, "UseHardwareVertexBuffers", &gUseHardwareVertexBuffers);
  readFlag(ini, "showVideoOptionsAtStartup", &gShowVideoOptions);
}

void writeGraphics(CIniFile* ini) {
  ini->setInt("gamePIXX", gGame.gamePIXX);
  ini->setInt("gamePIXY", gGame.gamePIXY);
  ini->setInt("gameBPP", gGame.gameBPP);
  ini->setInt("useAGPFlag", gUseAGPFlag);
  ini->setString("rendererDLLPath", gRendererDLLPath);
  ini->setInt("firstTimeFlag", gFirstTimeFlag);
  ini->setInt("subtitleMode", gGame.subtitleMode);
  ini->setInt("bloodFlag", gGame.bloodFlag);
  ini->setInt("vextonFlag", gGame.vextonFlag);
  ini->setInt("currentBoard", gCurrentBoard);
  ini->setFloat("gameBrightness", gGameBrightness);
  ini->setInt("gameRenderShadows", gGameRenderShadows);
  ini->setInt("bumpMapFlag", gBumpMapFlag);
  ini->setInt("textureDetail", gTextureDetail);
  ini->setInt("reflectionFlag", gReflectionFlag);
  ini->setInt("UseHardwareVertexBuffers", gUseHardwareVertexBuffers);
  ini->setInt("showVideoOptionsAtStartup", gShowVideoOptions);
}

void readControl(CIniFile* ini) {
  // 1 plays with the pad; a stored value above reads as 1, one below as keyboard and mouse.
  readIntSetting(ini, "gameControl", &gGame.gameControl, 0, 1, 0, 1);
  // Every binding starts from the defaults of the control device just read.
  gGame.setDefaultControls();
  char key[64];
  for (int i = 0; i < kNumControls; i++) {
    snprintf(key, sizeof key, "keyButton%d", i);
    readKeyCode(ini, key, &gGame.keyButton[i]);
    snprintf(key, sizeof key, "alternateKeyButton%d", i);
    readKeyCode(ini, key, &gGame.alternateKeyButton[i]);
    snprintf(key, sizeof key, "gamepadButton%d", i);
    readIntSetting(ini, key, &gGame.gamepadButton[i], -1, kNumControllerButtons - 1);
  }
  readFloatSetting(ini, "mouseSensitivityX", &gGame.mouseSensitivityX, kSensitivityLeast, kSensitivityMost);
  readFloatSetting(ini, "mouseSensitivityY", &gGame.mouseSensitivityY, kSensitivityLeast, kSensitivityMost);
  readFlag(ini, "autoCenterPitch", &gGame.autoCenterPitch);
  for (int i = 0; i < kNumPadAxes; i++) {
    snprintf(key, sizeof key, "gamepadAxis%d", i);
    readIntSetting(ini, key, &gGame.gamepadAxis[i], -1, kNumControllerAxes - 1);
    snprintf(key, sizeof key, "invertAxis%d", i);
    readFlag(ini, key, &gGame.invertAxis[i]);
  }
  readControllerSettings(ini);
  gGame.applyControlDevice();
}

void writeControl(CIniFile* ini) {
  ini->setInt("gameControl", gGame.gameControl);
  char key[64];
  for (int i = 0; i < kNumControls; i++) {
    snprintf(key, sizeof key, "keyButton%d", i);
    ini->setInt(key, gGame.keyButton[i]);
    snprintf(key, sizeof key, "alternateKeyButton%d", i);
    ini->setInt(key, gGame.alternateKeyButton[i]);
    snprintf(key, sizeof key, "gamepadButton%d", i);
    ini->setInt(key, gGame.gamepadButton[i]);
  }
  ini->setFloat("mouseSensitivityX", gGame.mouseSensitivityX);
  ini->setFloat("mouseSensitivityY", gGame.mouseSensitivityY);
  ini->setInt("autoCenterPitch", gGame.autoCenterPitch);
  for (int i = 0; i < kNumPadAxes; i++) {
    snprintf(key, sizeof key, "gamepadAxis%d", i);
    ini->setInt(key, gGame.gamepadAxis[i]);
    snprintf(key, sizeof key, "invertAxis%d", i);
    ini->setInt(key, gGame.invertAxis[i]);
  }
  writeControllerSettings(ini);
}

}  // namespace

void registerSettingsSections() {
  addSettingsSection("Graphics", readGraphics, writeGraphics);
  addSettingsSection("Sound", loadSoundSettings, saveSoundSettings);
  addSettingsSection("Control", readControl, writeControl);
  registerWindowSettings();
}
