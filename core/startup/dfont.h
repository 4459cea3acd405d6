// The game fonts.
#pragma once

void initFonts();
void freeFonts();
