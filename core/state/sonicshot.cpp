#include "core/state/sonicshot.h"

uint8_t gSonicShotActive = 0;
