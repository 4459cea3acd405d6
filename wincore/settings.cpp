#include "wincore/settings.h"

#include <strings.h>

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

void registerWindowSettings() { addSettingsSection("game", readGameSection, nullptr); }
