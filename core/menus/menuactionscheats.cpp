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
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/services.h"

namespace menuactionscheats {

// The two kLast limits are the highest values allowed, not counts: debug pages run from 0 to 8,
// nine in all.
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
  // With last at 8, a step back from 0 gives -1 and becomes 8; a step on from 8 gives 9 and
  // becomes 0.
  if (*value < 0) *value = last;
  if (*value > last) *value = 0;
}

// The flag is set by direction, not toggled, so giving the same command twice leaves it as it was.
void setFlag(int32_t* flag, int32_t command) { *flag = menuactions::isRight(command); }

// Any command but kMenuCmdPrevious steps up.
void stepTimeFactor(int32_t command) {
  const float step = command == kMenuCmdPrevious ? -kTimeFactorStep : kTimeFactorStep;
  // The step starts from timeFactorTarget, the value being aimed at. The clamp holds it within 0.1
  // to 4.0: a step down from 0.1 stays at 0.1, so this row can't bring time to a stop.
  gGameState.setTimeFactor(std::clamp(gGameState.timeFactorTarget + step, kLeastTimeFactor, kMostTimeFactor), 0.0f);
}

void restoreHealth() {
  // Without a hero there is nothing to heal, but the cheat sound still plays.
  if (CCharacter* hero = heroCharacter(0)) hero->hitPoints = hero->maxHitPoints;
  menuactions::playCheatSound();
}

// The cheats that change the level in play; nothing at all in the front end.
void runLevelCheat(EMenuAction code) {
  // Returning here also skips the sound, so the row is silent in the front end.
  if (!gMenuState.menuInGame) return;
  switch (code) {
    case EMenuAction::kUpgradeWeapons:
      gCoreServices.upgradeHeroGuns();
      break;
    case EMenuAction::kAllWeapons:
      gCoreServices.ownHeroGuns();
      break;
    case EMenuAction::kUnlockDoors:
      for (const char* name : kOpeningEvents) gEventList.setPersistentEvent(name, 1);
      break;
    // Stands for kClearMap, the one other code runCheatAction passes in. A new code added to that
    // group without a case here would clear the map.
    default:
      gEventList.setGameFlag("ClearMap", 1);
      break;
  }
  menuactions::playCheatSound();
}

}  // namespace menuactionscheats

int32_t runCheatAction(EMenuAction code, int32_t command) {
  using namespace menuactionscheats;
  switch (code) {
    case EMenuAction::kCheatEntry:
      runCheatEntry(command);
      break;
    case EMenuAction::kDebugMode:
      wrapStep(&gGameState.overlayPage, command, kLastDebugMode);
      break;
    case EMenuAction::kShowTriggers:
      setFlag(&gGameState.showTriggers, command);
      break;
    case EMenuAction::kShowDebugShapes:
      setFlag(&gGameState.showDebugShapes, command);
      break;
    case EMenuAction::kLetterboxMode:
      wrapStep(&gGameState.letterboxMode, command, kLastLetterboxMode);
      break;
    case EMenuAction::kGodMode:
      setFlag(&gGameState.godMode, command);
      break;
    case EMenuAction::kTimeFactor:
      stepTimeFactor(command);
      break;
    case EMenuAction::kFreezeEnemies:
      setFlag(&gGameState.enemiesFrozen, command);
      break;
    case EMenuAction::kRestoreHealth:
      restoreHealth();
      break;
    case EMenuAction::kBigHead:
      setFlag(&gGameState.bigHead, command);
      break;
    case EMenuAction::kBigFeet:
      setFlag(&gGameState.bigFeet, command);
      break;
    case EMenuAction::kUnlimitedAmmo:
      setFlag(&gGameState.unlimitedAmmo, command);
      break;
    // These four share one call so that the in-game check in runLevelCheat covers them together.
    case EMenuAction::kUpgradeWeapons:
    case EMenuAction::kAllWeapons:
    case EMenuAction::kUnlockDoors:
    case EMenuAction::kClearMap:
      runLevelCheat(code);
      break;
    case EMenuAction::kDebugView:
      setFlag(&gGameState.setDebugView, command);
      break;
    case EMenuAction::kChangeVariable:
      changeDeveloperVariable(command);
      break;
    default:
      break;
  }
  // Every row ends here, an unknown code included, so no cheat ever hands the game a result of its
  // own.
  return kMenuActionRebuild;
}
