/*
 * Defines the process-wide byte gSonicShotActive, which starts at zero.
 */
#include "core/weapons/sonicshot.h"

uint8_t gSonicShotActive = 0;
