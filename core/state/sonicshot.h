// What the sonic gun tells the rest of the game. The blast-active byte is part of the gun's own
// shared state (from the blast until its wave has retracted); it lives here, low in the game's
// layers, because lifts hold still while it is set. The other two are the game's values for
// whoever reads them: the sonic-blast flag (from the blast until the gun is put down) and the
// flash value (the flare's light level x 0.01 while the gun is charged).
#pragma once

#include <cstdint>

extern uint8_t gSonicShotActive;
extern uint8_t gSonicBlastFlag;
extern float gSonicFlash;
