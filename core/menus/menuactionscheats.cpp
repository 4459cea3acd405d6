// The rows of the cheats screen and the developer menus: the cheat flags, the hero's health and
// guns, keys and the map for the level in play, the time factor and the developer settings.
#include <algorithm>

#include "core/menus/cheatscreen.h"
#include "core/menus/developermenu.h"
#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menusave.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/character.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/heroes.h"

namespace menuactionscheats {

constexpr int32_t kLastDebugMode = 8;
constexpr int32_t kLastLetterboxMode = 2;
constexpr float kTimeFactorStep = 0.1f;
constexpr float kLeastTimeFactor = 0.1f;
constexpr float kMostTimeFactor = 4.0f;

constexpr const char* kOpeningEvents[] = {"hasRedKey",      "hasGreenKey",    "hasBlueKey",
                                          "BlastDoor1Open", "BlastDoor2Open", "BlastDoor3Open"};

// One step left or right through 0..last, wrapping at both ends.
void wrapStep(int32_t* value, int32_t command, int32_t last) {
  *value += command == kMenuCmdPrevious ? -1 : 1;
  if (*value < 0) *value = last;
  if (*value > last) *value = 0;
}

void setFlag(int32_t* flag, int32_t command) { *flag = menuactions::isRight(command); }

void stepTimeFactor(int32_t command) {
  const float step = command == kMenuCmdPrevious ? -kTimeFactorStep : kTimeFactorStep;
  gGame.setTimeFactor(std::clamp(gGame.timeFactorTarget + step, kLeastTimeFactor, kMostTimeFactor), 0.0f);
}

void restoreHealth() {
  if (CCharacter* hero = gHeroes.heroes[0]) hero->hitPoints = hero->maxHitPoints;
  menuactions::playCheatSound();
}

// The cheats that change the level in play; nothing at all in the front end.
void runLevelCheat(int32_t code) {
  if (!gMenuState.menuInGame) return;
  switch (code) {
    case 194:
      if (gMenuGameLinks.upgradeHeroGuns) gMenuGameLinks.upgradeHeroGuns();
      break;
    case 195:
      if (gMenuGameLinks.ownHeroGuns) gMenuGameLinks.ownHeroGuns();
      break;
    case 196:
      for (const char* name : kOpeningEvents) gEventList.setPersistentEvent(name, 1);
      break;
    default:
      gEventList.setGameFlag("ClearMap", 1);
      break;
  }
  menuactions::playCheatSound();
}

}  // namespace menuactionscheats

int32_t runCheatAction(int32_t code, int32_t command) {
  using namespace menuactionscheats;
  switch (code) {
    case 40:
      runCheatEntry(command);
      break;
    case 183:
      wrapStep(&gGame.overlayPage, command, kLastDebugMode);
      break;
    case 184:
      setFlag(&gGame.showTriggers, command);
      break;
    case 185:
      setFlag(&gGame.showDebugShapes, command);
      break;
    case 186:
      wrapStep(&gGame.letterboxMode, command, kLastLetterboxMode);
      break;
    case 187:
      setFlag(&gGame.godMode, command);
      break;
    case 188:
      stepTimeFactor(command);
      break;
    case 189:
      setFlag(&gGame.enemiesFrozen, command);
      break;
    case 190:
      restoreHealth();
      break;
    case 191:
      setFlag(&gGame.bigHead, command);
      break;
    case 192:
      setFlag(&gGame.bigFeet, command);
      break;
    case 193:
      setFlag(&gGame.unlimitedAmmo, command);
      break;
    case 194:
    case 195:
    case 196:
    case 197:
      runLevelCheat(code);
      break;
    case 199:
      setFlag(&gGame.setDebugView, command);
      break;
    case 202:
      changeDeveloperVariable(command);
      break;
    default:
      break;
  }
  return kMenuActionRebuild;
}
