// The game's sections of the settings file ([Graphics], [Sound], [Control]) and the order in which
// every layer's sections are read and written.
#pragma once

// Adds every section of the settings file, in file order. Adding again is harmless.
void registerSettingsSections();
