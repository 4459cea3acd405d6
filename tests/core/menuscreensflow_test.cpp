// The screens of a new game, the options, the mission flow and the save lists, as built: the
// two control layouts, level select by the snapshot's scores, the save list's order, new-save
// item, shortened titles and dates, and a listing that fails.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/game/savegame.h"
#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menustack.h"
#include "core/menus/menusave.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "testutil.h"
#include "wincore/winsave.h"
#include "workfolder.h"

namespace menuscreensflowtest {

// Opens the front end's list screens and compares the labels, actions and selection left in
// gMenuState with fixed lists. labels() and actions() copy out the menu built last, and
// saveSlots() gives the actions expected of consecutive save rows. The plain tests set the game's
// globals by hand; SaveListScreen writes save files with chosen times into a work folder, which
// makes the order and dates of the rows predictable. Several tests open another screen in between,
// because opening the current one again is a mere rebuild.
std::vector<std::string> labels() {
  std::vector<std::string> out;
  for (int i = 0; i < gMenuState.menuItemCount; i++) out.push_back(gMenuState.menuItems[i].label);
  return out;
}

// The save list's first `count` rows.
std::vector<EMenuAction> saveSlots(int32_t count) {
  // A row's action follows from its index, whatever the row holds: saveSlots(4) covers rows 0 to
  // 3, with the new-save row counted as one of them.
  std::vector<EMenuAction> out;
  for (int32_t row = 0; row < count; row++) out.push_back(menuActionAt(EMenuAction::kFirstSaveSlot, row));
  return out;
}

std::vector<EMenuAction> actions() {
  std::vector<EMenuAction> out;
  for (int i = 0; i < gMenuState.menuItemCount; i++) out.push_back(gMenuState.menuItems[i].action);
  return out;
}

TEST(MenuScreensFlow, ControlOptionsByDevice) {
  const int32_t control = gGame.gameControl;
  gGame.gameControl = 1;
  openMenu(EMenuId::kControls);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Controls", "Aim Speed", "Customize gamepad controls",
                                                "Calibrate gamepad", "Look up/down speed", "Turn left/right speed",
                                                "Restore default controls"}));
  EXPECT_EQ(actions(),
            (std::vector<EMenuAction>{EMenuAction::kControlDevice, EMenuAction::kAimSpeed, EMenuAction::kCustomizePad,
                                      EMenuAction::kCalibrate, EMenuAction::kLookSpeed, EMenuAction::kTurnSpeed,
                                      EMenuAction::kRestoreDefaultControls}));
  // The device item carries gameControl itself as its value: 1 with the gamepad's list, 0 with the
  // keyboard and mouse list.
  EXPECT_EQ(gMenuState.menuItems[0].value, 1);
  gGame.gameControl = 0;
  // Leaves the controls screen first, so that the next line opens it afresh for the other device.
  openMenu(EMenuId::kOptions);
  openMenu(EMenuId::kControls);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Controls", "Aim Speed", "Customize keys", "Look up/down style",
                                                "Mouse X sensitivity", "Mouse Y sensitivity",
                                                "Restore default controls"}));
  // The mouse rows reuse the pad's speed actions in the other order: Mouse X is kTurnSpeed and
  // Mouse Y is kLookSpeed, while the pad lists look speed before turn speed.
  EXPECT_EQ(actions(),
            (std::vector<EMenuAction>{EMenuAction::kControlDevice, EMenuAction::kAimSpeed, EMenuAction::kCustomizeKeys,
                                      EMenuAction::kLookStyle, EMenuAction::kTurnSpeed, EMenuAction::kLookSpeed,
                                      EMenuAction::kRestoreDefaultControls}));
  EXPECT_EQ(gMenuState.menuItems[0].value, 0);
  gGame.gameControl = control;
}

TEST(MenuScreensFlow, LevelSelectOpensScoredAreas) {
  // A blank save has no scores, so each area starts out locked whatever an earlier test left here.
  gSaves.current = SSaveGame{};
  // Scores count from 0 and labels from 1, so a score at index 3 opens the row "AREA : 4". Areas 1
  // to 3 stay locked, as an area is opened by its own score and not by a later one.
  gSaves.current.levelScores[3] = 1;
  openMenu(EMenuId::kLevelSelect);
  ASSERT_EQ(gMenuState.menuItemCount, 10);
  for (int i = 0; i < 10; i++) {
    EXPECT_STREQ(gMenuState.menuItems[i].label, i == 3 ? "AREA : 4" : "LOCKED") << i;
    EXPECT_EQ(gMenuState.menuItems[i].action, i == 3 ? EMenuAction::kPlayArea : EMenuAction::kLockedArea) << i;
  }
  gSaves.current = SSaveGame{};
}

TEST(MenuScreensFlow, MainMenuStandsOverTheTitleAlone) {
  for (EMenuId id :
       {EMenuId::kOptions, EMenuId::kControls, EMenuId::kSoundOptions, EMenuId::kDisplayOptions, EMenuId::kLoadList}) {
    // Five entries pushed by hand, so that the single entry found below is the main menu's doing.
    gMenuState.menuStackIds[gMenuState.menuStackDepth++] = id;
  }
  openMenu(EMenuId::kMain);
  ASSERT_EQ(gMenuState.menuStackDepth, 1);
  EXPECT_EQ(gMenuState.menuStackIds[0], EMenuId::kTitle);
  EXPECT_EQ(gMenuState.frontEndReturnMenu, EMenuId::kMain);
  EXPECT_EQ(actions(),
            (std::vector<EMenuAction>{EMenuAction::kNextMission, EMenuAction::kLevelSelect, EMenuAction::kOptions,
                                      EMenuAction::kCredits, EMenuAction::kSaveList, EMenuAction::kExit}));
}

class SaveListScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The work_ member is constructed before SetUp() runs, so the devices are set up with the
    // folder already there.
    initStorageDevices();
    gMenuState.update.saveDevice = kHardDiskDevice;
    // With no current save named, no row counts as the game in play until a test names one.
    gMenuSave.currentName[0] = 0;
  }
  void TearDown() override { gMenuSave.currentName[0] = 0; }
  // A save file with a title and a file time.
  void put(const char* name, const char* title, time_t when) {
    SSaveItem item{};
    snprintf(item.fileName, sizeof item.fileName, "%s", name);
    snprintf(item.title, sizeof item.title, "%s", title);
    // Eight zero bytes are enough for the list to show the file by its title; a file of no bytes
    // is listed as damaged.
    const char data[8] = {};
    item.dataSize = sizeof data;
    // A failed ASSERT here returns from put() alone; the test that called it carries on.
    ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, data), kStorageDone);
    struct utimbuf times = {when, when};
    // The time has to be set after the write, which would otherwise stamp the file with the
    // present.
    ASSERT_EQ(utime((work_ / (std::string("savegame/") + name)).c_str(), &times), 0);
  }
  testutil::WorkFolder work_;
};

TEST_F(SaveListScreen, NewestFirstWithANewSaveItem) {
  // The rows show local time, so the zone is fixed to UTC; tzset() makes the C library take up the
  // changed variable.
  auto utc = std::make_unique<testutil::ScopedVariable>("TZ", "UTC");
  tzset();
  // Times 100, 300 and 200 put the files in the order 2, 3, 1, which neither the names nor the
  // order of writing would give.
  put("GAME0001.SAV", "AREA 3 - 0:05:10", 100);
  put("GAME0002.SAV", "AREA 3 - 0:07:00", 300);
  put("GAME0003.SAV", "Untitled", 200);
  // Lower case on purpose: it has to match GAME0003.SAV without regard to case.
  snprintf(gMenuSave.currentName, sizeof gMenuSave.currentName, "%s", "game0003.sav");
  gMenuSave.currentDevice = kHardDiskDevice;
  openMenu(EMenuId::kSaveList);
  // The play time after the dash gives way to the file's date, so "AREA 3 - 0:07:00" at 300
  // seconds becomes "AREA 3 - 01/01 00:05:00". A title without a dash, such as "Untitled", is kept
  // whole.
  EXPECT_EQ(labels(), (std::vector<std::string>{"(New save game)", "AREA 3 - 01/01 00:05:00",
                                                "Untitled - 01/01 00:03:20", "AREA 3 - 01/01 00:01:40"}));
  EXPECT_EQ(actions(), saveSlots(4));
  // The new-save row takes a slot with an empty name, so that slotNames and the menu's rows share
  // one index.
  EXPECT_STREQ(gMenuSave.slotNames[0], "");
  EXPECT_STREQ(gMenuSave.slotNames[1], "GAME0002.SAV");
  EXPECT_STREQ(gMenuSave.slotNames[3], "GAME0001.SAV");
  EXPECT_EQ(gMenuState.menuItems[1].extra2, 300);
  EXPECT_EQ(gMenuState.menuSelection, 2);  // the game in play's save
  gMenuState.menuSelection = 0;
  buildMenu(0);
  EXPECT_EQ(gMenuState.menuSelection, 0);  // a rebuild keeps the selection

  // Six saves: no room for a new one in the list.
  for (int i = 4; i <= 6; i++) put(("GAME000" + std::to_string(i) + ".SAV").c_str(), "AREA 1 - 0:00:01", 400 + i);
  // Opening the load list in between makes the save list open afresh and read the folder again.
  openMenu(EMenuId::kLoadList);
  openMenu(EMenuId::kSaveList);
  EXPECT_EQ(actions(), saveSlots(6));
  // The variable has to go back before tzset() runs, or the library would keep UTC for later
  // tests.
  utc.reset();
  tzset();
}

// A save cut short to nothing (a write that never finished) is listed as damaged, its words kept
// apart from its date as a saved game's progress label is.
TEST_F(SaveListScreen, DamagedSaveRowKeepsItsNameApartFromItsDate) {
  auto utc = std::make_unique<testutil::ScopedVariable>("TZ", "UTC");
  tzset();
  put("GAME0001.SAV", "AREA 2 - 0:01:00", 100);
  const std::string empty = work_ / "savegame/GAME0002.SAV";
  // Made directly, since put() writes eight bytes. Opening for writing and closing at once leaves
  // a file of length 0.
  FILE* file = fopen(empty.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fclose(file);
  // Newer than the whole save, 200 against 100, so the damaged one has to come first.
  struct utimbuf times = {200, 200};
  ASSERT_EQ(utime(empty.c_str(), &times), 0);
  openMenu(EMenuId::kLoadList);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Damaged save game - 01/01 00:03:20", "AREA 2 - 01/01 00:01:40"}));
  EXPECT_EQ(actions(), saveSlots(2));
  // The damaged row still carries its file name, so its slot points to the right file.
  EXPECT_STREQ(gMenuSave.slotNames[0], "GAME0002.SAV");
  utc.reset();
  tzset();
}

TEST_F(SaveListScreen, EmptyAndFailedListings) {
  // Nothing was written, so the load list holds a single row whose action is kNoSaves and not a
  // save slot.
  openMenu(EMenuId::kLoadList);
  EXPECT_EQ(labels(), std::vector<std::string>{"No save games found"});
  EXPECT_EQ(actions(), std::vector<EMenuAction>{EMenuAction::kNoSaves});
  openMenu(EMenuId::kSaveList);
  EXPECT_EQ(labels(), std::vector<std::string>{"(New save game)"});

  // A device the storage does not know: back, with no message.
  openMenu(EMenuId::kMain);
  // The main menu was opened just before, so it is the menu a failed listing has to come back to.
  gMenuState.update.saveDevice = 77;
  callMenu(EMenuId::kSaveList);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kMain);
}

}  // namespace menuscreensflowtest
