// Set by the gun code while a sonic shot's pieces are under way; lifts hold still meanwhile.
#pragma once

#include <cstdint>

extern uint8_t gSonicShotActive;
