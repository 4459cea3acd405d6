// The window layer's settings: the language of the application record and the [game] section
// (language and the save files' scrambling key), which registerWindowSettings adds to the
// settings file.
#pragma once

#include <cstdint>

#include "engine/base/settings.h"

// The language index of the application record: 1 EN, 2 FR, 3 IT, 4 ES, 5 DE, 6 JA. Any other
// text leaves it as it is.
void setLanguageByName(const char* code);
int getLanguage();
void setLanguage(int index);

// Adds the [game] section (read only) to the settings file.
void registerWindowSettings();

// Keys with a range: a hand-edited value outside lo..hi is not used. It reads as `below` or
// `above` where the setting's rule names one, else as the variable's value before the read (its
// default), and the debug log names the key. A missing key leaves the variable as it is.
void readIntSetting(CIniFile* ini, const char* key, int32_t* value, int32_t lo, int32_t hi);
void readIntSetting(CIniFile* ini, const char* key, int32_t* value, int32_t lo, int32_t hi, int32_t below,
                    int32_t above);
void readFloatSetting(CIniFile* ini, const char* key, float* value, float lo, float hi);
