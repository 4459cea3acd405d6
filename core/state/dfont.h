// The game's fonts: the four bitmap fonts loaded at start-up and, in double-byte languages, the
// system fonts that two of them hand their texts to.
#pragma once

class CFont;
class COSFont;

extern CFont* gGrimaceFont;  // the HUD and level map
extern CFont* gMediumFont;   // game flow, the world, the HUD
extern CFont* gTextFont;     // the medium font again, for menus and credits
extern CFont* gTitleFont;    // menus and front end
extern CFont* gDebugFont;    // debug texts
extern CFont* gEdFont;       // the tool windows' font: the debug font
extern COSFont* gMediumOSFont;
extern COSFont* gTinyOSFont;
extern COSFont* gDebugOSFont;

void initFonts();
void freeFonts();
