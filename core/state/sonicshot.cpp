#include "core/state/sonicshot.h"

uint8_t gSonicShotActive = 0;
uint8_t gSonicBlastFlag = 0;
float gSonicFlash = 0;
