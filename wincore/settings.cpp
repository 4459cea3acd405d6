#include "wincore/settings.h"

#include <strings.h>

#include <cstdio>

#include "core/game/game.h"
#include "core/sound/sound.h"
#include "engine/base/fatal.h"
#include "engine/base/ini.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"
#include "wincore/winsave.h"
#include "wincore/winstick.h"

int32_t gUseAGPFlag = 0;
char gRendererDLLPath[256] = "kvidx8tl.dll";
int32_t gFirstTimeFlag = 0;
int32_t gCurrentBoard = 0;
float gGameBrightness = 0.05f;
int32_t gGameRenderShadows = 0;
int32_t gBumpMapFlag = 0;
int32_t gTextureDetail = 0;
int32_t gReflectionFlag = 0;
int32_t gUseHardwareVertexBuffers = 0;
int32_t gShowVideoOptions = 1;

namespace {

// A key code from the file: anything outside the key table reads as unbound.
void readKeyCode(CIniFile* ini, const char* key, int32_t* code) {
  if (ini->getInt(key, code) && (*code < 0 || *code >= kNumKeyCodes)) *code = kKeyUnbound;
}

}  // namespace

void setLanguageByName(const char* code) {
  static const char* const kCodes[] = {"EN", "FR", "IT", "ES", "DE", "JA"};
  for (int i = 0; i < 6; i++)
    if (strcasecmp(code, kCodes[i]) == 0) gApplication.language = i + 1;
}

int getLanguage() { return gApplication.language; }
void setLanguage(int index) { gApplication.language = index; }

void readSettings() {
  debugPrint("Reading .INI file\n");
  CIniFile ini(kSettingsFile, "Graphics");
  ini.getInt("gamePIXX", &gGame.displayWidth);
  ini.getInt("gamePIXY", &gGame.displayHeight);
  ini.getInt("gameBPP", &gGame.displayDepth);
  ini.getInt("useAGPFlag", &gUseAGPFlag);
  ini.getString("rendererDLLPath", gRendererDLLPath, 250);
  ini.getInt("firstTimeFlag", &gFirstTimeFlag);
  ini.getInt("subtitleMode", &gGame.subtitleMode);
  ini.getInt("bloodFlag", &gGame.bloodFlag);
  ini.getInt("shadowFlag", &gGame.shadowFlag);
  ini.getInt("vextonFlag", &gGame.vextonFlag);
  gCurrentBoard = 0;
  ini.getInt("currentBoard", &gCurrentBoard);
  ini.getFloat("gameBrightness", &gGameBrightness);
  ini.getInt("gameRenderShadows", &gGameRenderShadows);
  ini.getInt("bumpMapFlag", &gBumpMapFlag);
  ini.getInt("textureDetail", &gTextureDetail);
  ini.getInt("reflectionFlag", &gReflectionFlag);
  ini.getInt("UseHardwareVertexBuffers", &gUseHardwareVertexBuffers);
  ini.getInt("showVideoOptionsAtStartup", &gShowVideoOptions);

  ini.setSection("Sound");
  loadSoundSettings(&ini);

  ini.setSection("Control");
  ini.getInt("gameControl", &gGame.gameControl);
  // Every binding starts from the defaults of the control device just read.
  gGame.setDefaultControls();
  char key[64];
  for (int i = 0; i < kNumControls; i++) {
    snprintf(key, sizeof key, "keyButton%d", i);
    readKeyCode(&ini, key, &gGame.keys[i]);
    snprintf(key, sizeof key, "alternateKeyButton%d", i);
    readKeyCode(&ini, key, &gGame.altKeys[i]);
    snprintf(key, sizeof key, "gamepadButton%d", i);
    ini.getInt(key, &gGame.padButtons[i]);
  }
  ini.getFloat("mouseSensitivityX", &gGame.mouseSensitivityX);
  ini.getFloat("mouseSensitivityY", &gGame.mouseSensitivityY);
  ini.getInt("autoCenterPitch", &gGame.autoCenterPitch);
  for (int i = 0; i < kNumPadAxes; i++) {
    snprintf(key, sizeof key, "gamepadAxis%d", i);
    ini.getInt(key, &gGame.padAxisUse[i]);
    snprintf(key, sizeof key, "invertAxis%d", i);
    ini.getInt(key, &gGame.padAxisInvert[i]);
  }
  readControllerSettings(&ini);
  gGame.applyControlDevice();

  ini.setSection("game");
  char language[32] = "";
  ini.getString("language", language, sizeof language);
  setLanguageByName(language);
  // The save files' scrambling key: a setting rather than a constant, read only.
  int32_t cipherKey = int32_t(kDefaultSaveCipherKey);
  ini.getInt("saveCipherKey", &cipherKey);
  setSaveCipherKey(uint32_t(cipherKey));
}

void writeSettings() {
  debugPrint("Writing .INI file\n");
  CIniFile ini(kSettingsFile, "Graphics");
  ini.setInt("gamePIXX", gGame.displayWidth);
  ini.setInt("gamePIXY", gGame.displayHeight);
  ini.setInt("gameBPP", gGame.displayDepth);
  ini.setInt("useAGPFlag", gUseAGPFlag);
  ini.setString("rendererDLLPath", gRendererDLLPath);
  ini.setInt("firstTimeFlag", gFirstTimeFlag);
  ini.setInt("subtitleMode", gGame.subtitleMode);
  ini.setInt("bloodFlag", gGame.bloodFlag);
  ini.setInt("vextonFlag", gGame.vextonFlag);
  ini.setInt("currentBoard", gCurrentBoard);
  ini.setFloat("gameBrightness", gGameBrightness);
  ini.setInt("gameRenderShadows", gGameRenderShadows);
  ini.setInt("bumpMapFlag", gBumpMapFlag);
  ini.setInt("textureDetail", gTextureDetail);
  ini.setInt("reflectionFlag", gReflectionFlag);
  ini.setInt("UseHardwareVertexBuffers", gUseHardwareVertexBuffers);
  ini.setInt("showVideoOptionsAtStartup", gShowVideoOptions);

  ini.setSection("Sound");
  saveSoundSettings(&ini);

  ini.setSection("Control");
  ini.setInt("gameControl", gGame.gameControl);
  char key[64];
  for (int i = 0; i < kNumControls; i++) {
    snprintf(key, sizeof key, "keyButton%d", i);
    ini.setInt(key, gGame.keys[i]);
    snprintf(key, sizeof key, "alternateKeyButton%d", i);
    ini.setInt(key, gGame.altKeys[i]);
    snprintf(key, sizeof key, "gamepadButton%d", i);
    ini.setInt(key, gGame.padButtons[i]);
  }
  ini.setFloat("mouseSensitivityX", gGame.mouseSensitivityX);
  ini.setFloat("mouseSensitivityY", gGame.mouseSensitivityY);
  ini.setInt("autoCenterPitch", gGame.autoCenterPitch);
  for (int i = 0; i < kNumPadAxes; i++) {
    snprintf(key, sizeof key, "gamepadAxis%d", i);
    ini.setInt(key, gGame.padAxisUse[i]);
    snprintf(key, sizeof key, "invertAxis%d", i);
    ini.setInt(key, gGame.padAxisInvert[i]);
  }
  writeControllerSettings(&ini);
  if (ini.failedWrites) debugPrintf("**WARNING** The settings could not be saved to %s\n", kSettingsFile);
}
