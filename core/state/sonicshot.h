// What the sonic gun tells the rest of the game. The blast-active byte is part of the gun's own
// shared state (from the blast until its wave has retracted); it lives here, low in the game's
// layers, because lifts hold still while it is set. The other two are the game's values for
// whoever reads them: the sonic-blast flag (from the blast until the gun is put down) and the
// flash value (the flare's light level x 0.01 while the gun is charged).
#pragma once

#include <cstdint>

// Written by the sonic gun on the game thread; read there by the lifts and whoever wants them.
struct SSonicShot {
  uint8_t active = 0;
  uint8_t blastFlag = 0;
  float flash = 0;
};
extern SSonicShot gSonicShot;
