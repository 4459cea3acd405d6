// The player's options that the options menus keep: display brightness and aim sensitivity,
// each 0..1. The screens that edit them are not in the program yet; these are their values.
#pragma once

float getMenuBrightness();
void setMenuBrightness(float value);
float getMenuAimSensitivity();
void setMenuAimSensitivity(float value);
