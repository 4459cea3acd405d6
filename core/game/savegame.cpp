/*
 * Holds the one gSaves instance that the save code shares.
 */
#include "core/game/savegame.h"

SSaves gSaves;
