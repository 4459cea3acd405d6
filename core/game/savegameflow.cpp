/*
 * Carries the menus' choices to the save files and back. A load reads a block, shows status frames
 * until the storage is done, unpacks into gSaves.levelStart and answers kMenuResultLeave; on the
 * load list, takeLoadedGame then makes that record the running game's. A save goes the other way:
 * play time, settings, scores and guns are captured into gSaves.current, packed and written. Both
 * flows use the device in gMenuState.update.saveDevice, so it has to be set before they start.
 */
#include "core/game/savegameflow.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/game/eventlog.h"
#include "core/game/game.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/game/savegameblock.h"
#include "core/menus/menu.h"
#include "core/menus/menuareas.h"
#include "core/menus/menuinput.h"
#include "core/menus/menusave.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "wincore/winsave.h"

namespace savegameflow {

enum EStorageOperation : int32_t { kLoading = 0, kSaving = 1 };
constexpr float kStatusSeconds = 1.5f;
constexpr int kTitleSize = int(sizeof(SSaveItem::title));
constexpr int kMessageSize = 256;

std::vector<uint8_t> allocBlock(const char* who) {
  std::vector<uint8_t> block;
  try {
    block.assign(kSaveBlockSize, 0);
  } catch (const std::bad_alloc&) {
    FATAL("%s - Out of memory", who);
  }
  return block;
}

// The status frames of a storage operation: while it is pending two frames a check, then on
// until the whole display has lasted its time. Answers the operation's final result.
int32_t waitForStorage(int32_t result, EStorageOperation operation) {
  const char* text = getStorageStatusText(operation, gMenuState.update.saveDevice);
  float shown = 0.0f;
  while (result == kStorageBusy) {
    for (int i = 0; i < 2; i++) {
      showStorageStatus(text);
      shown += gGame.getFrameTime();
    }
    result = isStorageOperationDone(result);
  }
  // An operation that was pending for 0.4 s leaves 1.1 s to show here; one that took longer than
  // 1.5 s passes a negative time.
  showStorageStatusFor(text, kStatusSeconds - shown);
  return result;
}

// The format must hold exactly one %s, which takes the storage's error text; a message over 255
// bytes is cut.
void showError(const char* format, int32_t code) {
  char message[kMessageSize];
  snprintf(message, sizeof message, translateFormat(format), getStorageErrorText(code, gMenuState.update.saveDevice));
  callMessageMenu(message);
}

void showText(const char* text) {
  callMessageMenu(translateMessage(text));
}

// Names on the save lists live side by side in one record: the copy may not assume apart.
void copyName(char* to, const char* from) {
  const char* name = from ? from : "";
  // At most kSaveFileNameSize - 1 characters are taken, so `to` needs room for kSaveFileNameSize
  // and always ends in a zero. A null name becomes an empty one.
  const size_t length = strnlen(name, kSaveFileNameSize - 1);
  memmove(to, name, length);
  to[length] = 0;
}

bool heroAlive() {
  const CCharacter* hero = heroCharacter(0);
  return hero && hero->getLifeState() == 0;
}

// A loaded save goes on from the mission after its last scored level.
void takeLoadedGame() {
  gSaves.current = gSaves.levelStart;  // the loaded scores choose the mission
  snprintf(gSaves.levelStart.mapName, sizeof gSaves.levelStart.mapName, "%s", getNextMissionFile());
  // The second copy brings the mission name just chosen into the current record too; the first was
  // made before it was known.
  gSaves.current = gSaves.levelStart;
  gGame.difficulty = gSaves.current.difficulty;
  saveGameApplySettings(&gSaves.current);
  gScore.setDefaultBestScores();
  gScore.raiseBestScores();
  debugPrintf("loadGame - loaded %s, next mission %s\n", gMenuSave.currentName, gSaves.levelStart.mapName);
}

}  // namespace savegameflow

namespace savegameflow {

// A failed load's message stands over the screen the load was chosen on, or over the title menu.
int32_t loadGameFrom(const char* fileName, bool messageOverTitle) {
  if (!fileName) fileName = "";
  std::vector<uint8_t> block = allocBlock("loadGame");
  int32_t result = readSaveFile(gMenuState.update.saveDevice, fileName, block.data(), 0, kSaveBlockSize);
  // The read may still be running up to here, so the block is not looked at before the final
  // result is in.
  result = waitForStorage(result, kLoading);
  if (result > 0) {
    int32_t length = 0;
    // A good block also replaces the score keeper's level scores, by way of saveGameRead.
    switch (unpackSaveBlock(block.data(), &gSaves.levelStart, &length)) {
      case kSaveBlockGood:
        break;
      case kSaveBlockBadLength:
        debugPrintf("loadGame - %s: bad length %d\n", fileName, int(length));
        result = kStorageBadSave;
        break;
      case kSaveBlockBadCrc:
        debugPrintf("loadGame - %s: bad CRC\n", fileName);
        result = kStorageBadSave;
        break;
      case kSaveBlockRefused:
        debugPrintf("loadGame - %s: save data refused\n", fileName);
        result = kStorageBadSave;
        break;
    }
    // A refused block leaves the record as it was, so it is cleared here; its empty mapName then
    // means no next level.
    if (result == kStorageBadSave) memset(&gSaves.levelStart, 0, sizeof gSaves.levelStart);
  } else {
    debugPrintf("loadGame - %s: read error %d\n", fileName, int(result));
  }
  logSaveGame("load", fileName, result >= 0);
  if (result < 0) {
    gMenuSave.currentName[0] = 0;
    if (messageOverTitle) openMenu(EMenuId::kTitle);
    if (result == kStorageBadSave) {
      // The player is told the file itself is bad, not that the disk failed.
      char message[kMessageSize];
      snprintf(message, sizeof message, "%s\n%s", translateMessage("Unable to load saved game."),
               translateMessage("The saved game is damaged."));
      callMessageMenu(message);
    } else if (result == kStorageDiskError) {
      showText("Unable to load saved game.");
    } else {
      showError("%s\nLoad failed.", result);
    }
    return kMenuResultNothing;
  }
  copyName(gMenuSave.currentName, fileName);
  gMenuSave.currentDevice = gMenuState.update.saveDevice;
  saveGameApplySettings(&gSaves.current);
  return kMenuResultLeave;
}

}  // namespace savegameflow

// The loaded record stays in gSaves.levelStart: takeLoadedGame is not run here, and the caller
// acts on kMenuResultLeave.
int32_t loadGame(const char* fileName) { return savegameflow::loadGameFrom(fileName, false); }

void makeSaveTitle(float playSeconds, const SSaveItem* listed, int32_t listedCount, char* title) {
  using namespace savegameflow;
  // A save may carry any play time a number can hold: the title counts up to the largest int.
  constexpr float kPastLargestSecond = 2147483648.0f;
  // The negated test sends NaN to 0 together with negative times. The upper bound is 2^31, since
  // converting a float that large to int is undefined.
  const int seconds = !(playSeconds > 0.0f)              ? 0
                      : playSeconds < kPastLargestSecond ? int(playSeconds)
                                                         : INT_MAX;
  char time[32];
  // 3725.9 s is cut to 3725 and shown as 1:02:05: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5.
  snprintf(time, sizeof time, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  // A full base is 111 characters and the longest counter, with ten digits, adds 13, so the
  // counter is never cut off.
  char base[kTitleSize - 16];  // room for the clash counter
  snprintf(base, sizeof base, "%s - %s", getProgressLabel(), time);
  snprintf(title, kTitleSize, "%s", base);
  // With "A" and "A (2)" listed, the title goes from "A" to "A (2)" to "A (3)". The counter only
  // grows, so no title is tried twice and the search ends once the listed clashes are used up.
  int counter = 2;
  for (int32_t i = 0; i < listedCount; i++) {
    if (strcmp(title, listed[i].title) != 0) continue;
    snprintf(title, kTitleSize, "%s (%d)", base, counter++);
    i = -1;  // the new title is checked against every save again
  }
}

int32_t saveGame(const char* fileName, uint8_t resume) {
  using namespace savegameflow;
  // Cleared first, so that no file counts as the current save if this one fails.
  gMenuSave.currentName[0] = 0;
  gSaves.current.gameplayTime = gGame.playTime;
  gSaves.current.difficulty = gGame.difficulty;

  SSaveItem item{};
  SSaveItem listed[kSaveListSlots];
  int32_t count = listSaveFiles(gMenuState.update.saveDevice, listed, kSaveListSlots);
  // A failed listing counts as no saves: the title goes unchecked for clashes, but the save goes
  // on.
  if (count < 0) count = 0;
  makeSaveTitle(gSaves.current.gameplayTime, listed, count, item.title);
  copyName(item.fileName, fileName);

  saveGameCaptureSettings(&gSaves.current);
  saveGameCaptureScores(&gSaves.current);
  // Without a hero this changes nothing, and the save carries the guns captured last.
  saveGameCaptureWeapons(&gSaves.current);
  std::vector<uint8_t> block = allocBlock("saveGame");
  if (!packSaveBlock(block.data(), &gSaves.current)) {
    // A cut text would load as a damaged save: nothing is written.
    debugPrintf("saveGame - save data does not fit in %d bytes\n", kSaveBlockData);
    logSaveGame("save", fileName, false);
    showText("Save failed.");
    return kMenuResultNothing;
  }
  item.dataSize = kSaveBlockSize;
  CSaveIcon icon;
  icon.load("savegameicon");
  int32_t result = writeSaveFile(gMenuState.update.saveDevice, &item, &icon, block.data());
  // The block, the item and the icon are locals, so the write has to be over before this function
  // returns.
  result = waitForStorage(result, kSaving);
  logSaveGame("save", item.fileName, result >= 0);
  if (result < 0) {
    showError("%s\nSave failed.", result);
    return kMenuResultNothing;
  }
  // An empty fileName gets a new name on the way, so the item's name is the one to remember, not
  // the argument.
  copyName(gMenuSave.currentName, item.fileName);
  gMenuSave.currentDevice = gMenuState.update.saveDevice;
  debugPrintf("saveGame - saved %s '%s'\n", item.fileName, item.title);
  if (resume && checkGamepad(1) == 0) {
    gGame.activeController[0] = 0;
    openMenu(EMenuId::kNone);
    return kMenuResultResume;
  }
  openMenu(EMenuId::kSaveComplete);
  return kMenuResultNothing;
}

int32_t runSaveSlot(int32_t slot) {
  using namespace savegameflow;
  if (slot < 0 || slot >= kSaveListSlots) return kMenuResultNothing;
  if (checkGamepad(1) != 0) return kMenuResultNothing;
  gGame.activeController[0] = 0;
  // Kept in the menu record and not in a local, so the chosen name is still there while a
  // confirmation menu is up.
  copyName(gMenuSave.fileName, gMenuSave.slotNames[slot]);
  switch (gMenuState.menuId) {
    case EMenuId::kLoadList:
      // Only a game in progress with a living hero is asked about; from the title or after the
      // hero's death the load starts at once.
      if (gMenuState.menuInGame && heroAlive()) {
        goBackOneLevel();
        goBackOneLevel();
        callMenu(EMenuId::kLoadConfirm);
        return kMenuResultNothing;
      }
      // A failed load is read and told once, its message over the title menu.
      if (loadGameFrom(gMenuSave.fileName, true) == kMenuResultLeave) {
        callMenu(EMenuId::kMain);
        takeLoadedGame();
      }
      return kMenuResultNothing;
    case EMenuId::kSaveSlots:
      callMenu(EMenuId::kMain);
      return loadGame(gMenuSave.fileName);
    default:
      // An empty name marks a free row, which is saved to without a question.
      if (gMenuSave.fileName[0] == 0) return saveGame(gMenuSave.fileName, 0);
      callMenu(EMenuId::kOverwriteConfirm);
      return kMenuResultNothing;
  }
}

// The file gets the snapshot, while the hero's place and the breakers' damage stay in memory in
// gSaves.quick. Calling saveGame directly passes over the overwrite question, so each quick save
// replaces the file of the one before. The second capture overwrites the first, so the checkpoint
// kept is the one taken after the save's status frames.
void runQuickSave() {
  quickSaveCapture(&gSaves.quick);
  gMenuState.update.saveDevice = firstStorageDevice();
  saveGame(kQuickSaveFileName, 0);
  quickSaveCapture(&gSaves.quick);
  callMenu(EMenuId::kQuickSaved);
}
