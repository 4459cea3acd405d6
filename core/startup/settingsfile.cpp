#include "core/startup/settingsfile.h"

#include <cstdio>

#include "core/game/game.h"
#include "engine/base/ini.h"
#include "engine/base/settings.h"
#include "engine/sound/sndmain.h"
#include "wincore/keyboard.h"
#include "wincore/settings.h"
#include "wincore/winstick.h"

namespace {

// A key code from the file: anything outside the key table reads as unbound.
void readKeyCode(CIniFile* ini, const char* key, int32_t* code) {
  if (ini->getInt(key, code) && (*code < 0 || *code >= kNumKeyCodes)) *code = kKeyUnbound;
}

void readGraphics(CIniFile* ini) {
  ini->getInt("gamePIXX", &gGame.gamePIXX);
  ini->getInt("gamePIXY", &gGame.gamePIXY);
  ini->getInt("gameBPP", &gGame.gameBPP);
  ini->getInt("useAGPFlag", &gUseAGPFlag);
  ini->getString("rendererDLLPath", gRendererDLLPath, 250);
  ini->getInt("firstTimeFlag", &gFirstTimeFlag);
  ini->getInt("subtitleMode", &gGame.subtitleMode);
  ini->getInt("bloodFlag", &gGame.bloodFlag);
  ini->getInt("shadowFlag", &gGame.shadowFlag);
  ini->getInt("vextonFlag", &gGame.vextonFlag);
  gCurrentBoard = 0;
  ini->getInt("currentBoard", &gCurrentBoard);
  ini->getFloat("gameBrightness", &gGameBrightness);
  ini->getInt("gameRenderShadows", &gGameRenderShadows);
  ini->getInt("bumpMapFlag", &gBumpMapFlag);
  ini->getInt("textureDetail", &gTextureDetail);
  ini->getInt("reflectionFlag", &gReflectionFlag);
  ini->getInt("UseHardwareVertexBuffers", &gUseHardwareVertexBuffers);
  ini->getInt("showVideoOptionsAtStartup", &gShowVideoOptions);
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
  ini->getInt("gameControl", &gGame.gameControl);
  // Every binding starts from the defaults of the control device just read.
  gGame.setDefaultControls();
  char key[64];
  for (int i = 0; i < kNumControls; i++) {
    snprintf(key, sizeof key, "keyButton%d", i);
    readKeyCode(ini, key, &gGame.keyButton[i]);
    snprintf(key, sizeof key, "alternateKeyButton%d", i);
    readKeyCode(ini, key, &gGame.alternateKeyButton[i]);
    snprintf(key, sizeof key, "gamepadButton%d", i);
    ini->getInt(key, &gGame.gamepadButton[i]);
  }
  ini->getFloat("mouseSensitivityX", &gGame.mouseSensitivityX);
  ini->getFloat("mouseSensitivityY", &gGame.mouseSensitivityY);
  ini->getInt("autoCenterPitch", &gGame.autoCenterPitch);
  for (int i = 0; i < kNumPadAxes; i++) {
    snprintf(key, sizeof key, "gamepadAxis%d", i);
    ini->getInt(key, &gGame.gamepadAxis[i]);
    snprintf(key, sizeof key, "invertAxis%d", i);
    ini->getInt(key, &gGame.invertAxis[i]);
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
