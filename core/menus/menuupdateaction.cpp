// The item action table's entry: the row of each code by family, and the helpers the rows share.
#include <array>
#include <cstdio>

#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menuareas.h"
#include "core/menus/menuinput.h"
#include "core/menus/menusave.h"
#include "core/menus/menusound.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/sound/sound.h"
#include "core/state/game.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/sound/sndmain.h"

uint32_t gCheatSound = 0;

namespace menuactions {

using FRow = int32_t (*)(int32_t code, int32_t command);

int32_t runNothing(int32_t, int32_t) { return kMenuActionRebuild; }

constexpr void setRows(std::array<FRow, kMenuActionCodes>& rows, FRow row, std::initializer_list<int32_t> codes) {
  for (int32_t code : codes) rows[size_t(code)] = row;
}

constexpr void setRange(std::array<FRow, kMenuActionCodes>& rows, FRow row, int32_t first, int32_t last) {
  for (int32_t code = first; code <= last; code++) rows[size_t(code)] = row;
}

// Every code not given a family does nothing: 0, 1 (Enter acts as back), 3, 4, 11-22, 51, 130,
// 146, 156-175, 214-218, 225, 235 and 237-242.
constexpr std::array<FRow, kMenuActionCodes> buildRows() {
  std::array<FRow, kMenuActionCodes> rows{};
  rows.fill(runNothing);
  setRows(rows, runScreenAction,
          {2, 5, 27, 29, 30, 32, 35, 36, 37, 38, 39, 41, 42, 43, 46, 47, 48, 54, 126, 131, 133, 143, 176, 200, 201,
           203, 205, 208, 209, 210, 223, 234, 236});
  setRange(rows, runGameAction, 6, 10);
  setRows(rows, runGameAction,
          {23, 24, 25, 26, 28, 31, 33, 34, 44, 45, 198, 206, 207, 211, 212, 213, 219, 220, 221, 222, 224, 231, 233,
           243, 244});
  setRange(rows, runGameAction, 177, 182);
  setRows(rows, runOptionAction, {49, 50, 52, 53, 121, 122, 127, 128, 129, 132, 134, 135, 136, 144, 145, 204, 226,
                                  227, 228, 229, 230, 232});
  setRange(rows, runOptionAction, 55, 120);
  setRange(rows, runOptionAction, 123, 125);
  setRange(rows, runOptionAction, 137, 142);
  setRange(rows, runOptionAction, 147, 155);
  setRows(rows, runCheatAction, {40, 202});
  setRange(rows, runCheatAction, 183, 197);
  setRows(rows, runCheatAction, {199});
  return rows;
}

constexpr std::array<FRow, kMenuActionCodes> kRows = buildRows();

bool isRight(int32_t command) { return command == kMenuCmdNext; }

bool padMessage() {
  if (checkGamepad(1) != 0) return true;
  gGame.activeController[0] = 0;
  return false;
}

void playCheatSound() {
  if (gCheatSound && gMenuSoundLinks.isPlaying(gCheatSound)) gMenuSoundLinks.stop(gCheatSound);
  gCheatSound = gMenuSoundLinks.start("cheat.wav", 6.0f, 1.0f);
}

void restartSoundOutput() {
  gSound.stopGameSounds();
  stopSoundOutput();
  gSound.setDefaultOutputMode();
  if (gMenuState.menuInGame)
    gSound.startLevel(false);
  else
    gSound.playFrontEndMusic(nullptr);
}

void setMenuMission(const char* name) {
  snprintf(gMenuState.menuMissionName, sizeof gMenuState.menuMissionName, "%s", name ? name : "");
  if (gMenuGameLinks.setMission) gMenuGameLinks.setMission(name);
}

// A mission chosen on a menu whose file the data lacks is the player's choice, not the data's
// fault: say so in a message box and stay in the menus rather than end the program in the load.
bool missionCanStart() {
  const char* name = gMenuState.menuMissionName;
  if (!name[0] || isMissionInData(name)) return true;  // no name: the developer picker chooses
  debugPrintf("MENU: mission '%s' is not in the data\n", name);
  char message[kMenuMessageSize];
  snprintf(message, sizeof message, translateFormat("Unable to open file %s"), name);
  callMessageMenu(message);
  return false;
}

}  // namespace menuactions

int32_t runMenuAction(int32_t code, int32_t command) {
  if (code < 0 || code >= kMenuActionCodes) return kMenuActionRebuild;
  const int32_t result = menuactions::kRows[size_t(code)](code, command);
  if (result == kMenuResultStart && !menuactions::missionCanStart()) return kMenuActionRebuild;
  return result;
}
