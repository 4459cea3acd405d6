/*
 * Answers the sound layer's questions about the game through gSoundWorld, a replaceable table of
 * functions. The defaults read hero 0, the time step and the rooms from live game state, and
 * report no gun and no characters. The level comes from gLevelIndex, which setSoundLevelRootName
 * fills and resetSoundWorld clears.
 */
#include "core/sound/soundworld.h"

#include <cstdio>

#include "core/state/orvexactor.h"
#include "core/state/game.h"
#include "core/state/characterbase.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/world/portalset.h"

namespace {

int gLevelIndex = -1;

// Hero 0 of the hero table.
bool missionHero(CVector* out) {
  if (gHeroes.count < 1 || !gHeroes.heroes[0]) return false;
  *out = gHeroes.heroes[0]->position;
  return true;
}
bool noGun(SHeroGunState*) { return false; }
int noCharacters(float*, int) { return 0; }
int currentLevelIndex() { return gLevelIndex; }
float gameTimeStep() { return gGameState.dt; }
void noLoopingSfx() {}

int setRoomType(const CVector& point) {
  int room = gPortalSet.findRoomAtPoint(point);
  // No room, an index out of range and an empty room slot all give -1.
  if (room < 0 || room >= gPortalSet.roomCount || !gPortalSet.rooms[room]) return -1;
  return gPortalSet.rooms[room]->environment;
}

constexpr SSoundWorld kDefaults = {missionHero, noGun, noCharacters, currentLevelIndex, gameTimeStep, setRoomType,
                                   noLoopingSfx};

}  // namespace

SSoundWorld gSoundWorld = kDefaults;

const SSoundWorld& soundWorldDefaults() { return kDefaults; }

void resetSoundWorld() {
  gSoundWorld = kDefaults;
  gLevelIndex = -1;
}

int levelIndexOfRootName(const char* rootName) {
  int level = 0, used = 0;
  // sscanf does not count %n, so used shows whether the underscore was there: "3_x" sets it to 2
  // and yields index 2, while "3x" leaves it 0 and yields -1.
  if (!rootName || sscanf(rootName, "%d_%n", &level, &used) < 1 || used == 0) return -1;
  return level >= 1 && level <= 10 ? level - 1 : -1;
}

void setSoundLevelRootName(const char* rootName) { gLevelIndex = levelIndexOfRootName(rootName); }
