// The item action table's entry: the row of each code by family, and the helpers the rows share.
#include <array>
#include <cstdio>

#include "core/hud/interfacesound.h"
#include "core/menus/cheatscreen.h"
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
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/sound/sndmain.h"

namespace menuactions {

using FRow = int32_t (*)(EMenuAction code, int32_t command);

int32_t runNothing(EMenuAction, int32_t) { return kMenuActionRebuild; }

using FRows = std::array<FRow, kMenuActionCodes>;

// A code past the table stops the build (the table is built at compile time): raise
// kMenuActionCodes (menuids.h) with it.
constexpr void setRow(FRows& rows, FRow row, EMenuAction code) {
  if (!isMenuActionCode(code)) throw "an action code is past kMenuActionCodes (menuids.h): raise it";
  rows[size_t(code)] = row;
}

constexpr void setRows(FRows& rows, FRow row, std::initializer_list<EMenuAction> codes) {
  for (EMenuAction code : codes) setRow(rows, row, code);
}

constexpr void setRange(FRows& rows, FRow row, EMenuAction first, EMenuAction last) {
  for (int32_t code = int32_t(first); code <= int32_t(last); code++) setRow(rows, row, EMenuAction(code));
}

// Every code not given a family does nothing (kBack also makes Enter act as back); the plain
// push rows (runPushRow, menuactionsscreens.cpp) are run before the table.
constexpr FRows buildRows() {
  using enum EMenuAction;
  FRows rows{};
  rows.fill(runNothing);
  setRows(rows, runScreenAction,
          {kFileOptionsAgain, kQuickSaveWarning, kLeaveCheats, kTryAgain, kCredits, kCustomizePad, kCaptureBack,
           kSelectSoundDevice, kNoSaves, kSaveWarning, kMap, kStayInGame, kLeaveForTitle});
  setRange(rows, runGameAction, kVeryEasy, kExtreme);
  setRows(rows, runGameAction, {kPadStart,      kLoadGame,       kLoadOver,     kSaveOver,           kRestart,
                                kLeaveLevel,    kSaveAtStart,    kSaveList,     kSkipCinematic,      kResume,
                                kOpenAllLevels, kNextMission,    kStartMission, kFirstStorageDevice, kLastStorageDevice,
                                kFileOptions,   kConfirmNewGame, kQuickSave,    kContinueCheckpoint, kScoreContinue,
                                kPlayArea,      kStartGame,      kPickMission,  kDemoFirstArea,      kDemoLastArea});
  setRange(rows, runGameAction, kFirstSaveSlot, kLastSaveSlot);
  setRows(rows, runOptionAction,
          {kControlDevice, kLookStyle, kAutoCentrePitch, kRestoreDefaultControls, kTurnSpeed, kLookSpeed, kMute,
           kEffectsVolume, kMusicVolume, kBrightness, kAcceleration, kOutputBits, kOutputRate, kClearScreen,
           kHelpPicture, kVibration, kSchemeToggle, kOptionFlag, kAimSpeed});
  setRange(rows, runOptionAction, kFirstControlScheme, kLastControlScheme);
  setRange(rows, runOptionAction, kFirstKeyCapture, kLastAxisCapture);
  setRange(rows, runOptionAction, kCalibrate, kTakeCentre);
  setRange(rows, runOptionAction, kFirstSoundDevice, kLastSoundDevice);
  setRange(rows, runOptionAction, kFirstHelpPicture, kLastHelpPicture);
  setRows(rows, runCheatAction, {kCheatEntry, kChangeVariable, kDebugView});
  setRange(rows, runCheatAction, kDebugMode, kClearMap);
  return rows;
}

constexpr FRows kRows = buildRows();

bool isRight(int32_t command) { return command == kMenuCmdNext; }

bool padMessage() {
  if (checkGamepad(1) != 0) return true;
  gGameState.activeController[0] = 0;
  return false;
}

void playCheatSound() {
  if (gCheat.sound && gInterfaceSoundCalls.isPlaying(gCheat.sound)) gInterfaceSoundCalls.stop(gCheat.sound);
  gCheat.sound = gInterfaceSoundCalls.start("cheat.wav", 6.0f, 1.0f);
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
  gCoreServices.setMission(name);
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

int32_t runMenuAction(EMenuAction code, int32_t command) {
  const int32_t index = int32_t(code);
  if (index < 0 || index >= kMenuActionCodes) return kMenuActionRebuild;
  if (runPushRow(code)) return kMenuActionRebuild;
  const int32_t result = menuactions::kRows[size_t(index)](code, command);
  if (result == kMenuResultStart && !menuactions::missionCanStart()) return kMenuActionRebuild;
  return result;
}
