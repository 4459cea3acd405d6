// The per-level switches the game reads for the current level, set from the mission's root name
// when a level starts.
#pragma once

#include <cstdint>

extern uint8_t gLevelFlags;  // 3 at program start

void setLevelFlagsFromName(const char* rootName);
