/*
 * Reads the [game] section into the application record and the save code, and offers range-checked
 * reads for other settings. registerWindowSettings must run before the settings file is read, or
 * the section has no reader.
 */
#include "wincore/settings.h"

#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/base/ini.h"
#include "wincore/winrun.h"
#include "wincore/winsave.h"

namespace {

void readGameSection(CIniFile* ini) {
  char language[32] = "";
  ini->getString("language", language, sizeof language);
  setLanguageByName(language);
  // The save files' scrambling key: a setting rather than a constant, read only.
  int32_t cipherKey = int32_t(kDefaultSaveCipherKey);
  ini->getInt("saveCipherKey", &cipherKey);
  setSaveCipherKey(uint32_t(cipherKey));
}

}  // namespace

void setLanguageByName(const char* code) {
  static const char* const kCodes[] = {"EN", "FR", "IT", "ES", "DE", "JA"};
  for (int i = 0; i < 6; i++)
    if (strcasecmp(code, kCodes[i]) == 0) gApplication.language = i + 1;
}

int getLanguage() { return gApplication.language; }
void setLanguage(int index) { gApplication.language = index; }

void readIntSetting(CIniFile* ini, const char* key, int32_t* value, int32_t lo, int32_t hi) {
  // Both *value arguments are copied before the file is read, so each fallback is the old value:
  // with a default of 5 and a range of 0..10, a 12 in the file gives 5.
  readIntSetting(ini, key, value, lo, hi, *value, *value);
}

void readIntSetting(CIniFile* ini, const char* key, int32_t* value, int32_t lo, int32_t hi, int32_t below,
                    int32_t above) {
  // With a range of 0..100 and fallbacks 0 and 100, 250 becomes 100 and -3 becomes 0.
  if (!ini->getInt(key, value) || (*value >= lo && *value <= hi)) return;
  const int32_t read = *value;
  *value = read < lo ? below : above;
  debugPrintf("**WARNING** Settings: %s=%d is outside %d..%d; %d is used\n", key, int(read), int(lo), int(hi),
              int(*value));
}

void readFloatSetting(CIniFile* ini, const char* key, float* value, float lo, float hi) {
  const float before = *value;
  if (!ini->getFloat(key, value) || (*value >= lo && *value <= hi)) return;  // NaN fails both
  const double read = *value;
  *value = before;
  debugPrintf("**WARNING** Settings: %s=%g is outside %g..%g; %g is used\n", key, read, double(lo), double(hi),
              double(before));
}

void registerWindowSettings() { addSettingsSection("game", readGameSection, nullptr); }
