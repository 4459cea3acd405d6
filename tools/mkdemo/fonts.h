// The demo's bitmap fonts: the four fonts the game loads at start-up, rendered from the system's
// DejaVu fonts and added to the demo pods (data\<name>.fnt and art\<name>.tif).
#pragma once

#include <string>

// Renders the fonts and hands their files to the demo pods; call before writeDemoPods. False
// after printing why on failure.
bool addDemoFonts();
