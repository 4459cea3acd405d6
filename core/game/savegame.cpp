#include "core/game/savegame.h"

SSaveGame gCurrentSave{};
SSaveGame gLevelStartSave{};
