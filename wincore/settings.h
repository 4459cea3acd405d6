// The window layer's settings: the language of the application record and the [game] section
// (language and the save files' scrambling key), which registerWindowSettings adds to the
// settings file.
#pragma once

#include "engine/base/settings.h"

// The language index of the application record: 1 EN, 2 FR, 3 IT, 4 ES, 5 DE, 6 JA. Any other
// text leaves it as it is.
void setLanguageByName(const char* code);
int getLanguage();
void setLanguage(int index);

// Adds the [game] section (read only) to the settings file.
void registerWindowSettings();
