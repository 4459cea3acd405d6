// The screens of the title and of a running level, the fallback popup, and what every build does
// before and after its screen: the previous menu's copies, the pad's arrow keys and the backdrop
// pose step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/characters/character.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menuframekeys.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/state/heroes.h"
#include "wincore/keyboard.h"
#include "wincore/winsave.h"

namespace menuscreenstest {

// Opens menu screens over a prepared world and compares the global gMenuState with what is
// expected, first from a table and then in short hand-written sequences. For each table row the
// state is reset, arrange() writes an SWorld into the hero, mission, save and storage globals and
// stacks three entries, openMenu() builds the screen, and items() and stack() copy the result out.
// The tests share those globals, so TearDown() clears or puts back what arrange() wrote. The
// sequences cover marks left on the game, rebuilds against fresh opens, the pad's arrow keys and
// the backdrop's pose.
struct SWorld {
  bool hero = true;
  const char* rootName = "02_science_port";
  bool checkpoint = false;
  int devices = 1;
  int inGame = 0;
  uint8_t quickSaveRequested = 0;
};

using Items = std::vector<std::pair<std::string, EMenuAction>>;

// One row of kScreens: the world to arrange, the id to open and the state expected afterwards.
// finalId differs from id when the screen closes the menus instead of showing itself:
// SaveCompleteLastArea opens kSaveComplete and ends on kNone.
struct SScreenCase {
  const char* name;
  EMenuId id;
  SWorld world;
  const char* title;
  const char* body;  // null: not checked
  int popup;
  Items items;
  int selection;
  std::vector<EMenuId> stack;  // ids left on the menu stack
  EMenuId finalId;
};

class MenuScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMenuState();
    savedDevices = gStorageDeviceCount;
    // Kept as a string copy, since arrange() prints over the rootName array itself and a pointer
    // to it would follow the change.
    savedRoot = gMission.rootName;
  }
  void TearDown() override {
    resetMenuState();
    // heroes[0] may hold the address of this fixture's heroStandIn, which ends with the test; left
    // in place it would dangle into the next one.
    gHeroes.heroes[0] = nullptr;
    gSaves.quick.valid = 0;
    gStorageDeviceCount = savedDevices;
    // The title screen sets this to -1, so it goes back to 0 for the tests that follow.
    gGame.activeController[0] = 0;
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot.c_str());  // the last area closes menus
  }
  // The world a screen reads, and a menu of three stacked entries over which it opens.
  void arrange(const SWorld& w) {
    // Null or not is what counts here. Nothing may read a field through this pointer, as a plain
    // int lies behind it.
    gHeroes.heroes[0] = w.hero ? reinterpret_cast<CCharacterBase*>(&heroStandIn) : nullptr;
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", w.rootName);
    gSaves.quick.valid = w.checkpoint;
    gStorageDeviceCount = w.devices;
    m.menuInGame = w.inGame;
    m.quickSaveRequested = w.quickSaveRequested;
    // The menu in place must differ from the id a test opens next, or openMenu() would take the
    // call for a rebuild and skip the work of a fresh open. No row of the table opens kMain.
    m.menuId = EMenuId::kMain;
    m.menuStackDepth = 3;
    for (int i = 0; i < 3; i++) {
      m.menuStackIds[i] = EMenuId::kMain;
      // The table's screens have at most four items, so a 7 taken from the stack into the
      // selection would fail the menuSelection check.
      m.menuStackSelections[i] = 7;
    }
  }
  static Items items() {
    Items out;
    // Stops at the count because slots past it can still hold the action of an earlier, longer
    // menu.
    for (int i = 0; i < gMenuState.menuItemCount; i++)
      out.push_back({gMenuState.menuItems[i].label, gMenuState.menuItems[i].action});
    return out;
  }
  static std::vector<EMenuId> stack() {
    // Oldest entry first. The braces pick the vector's iterator-range constructor, and a depth of
    // 0 gives the empty vector that the title's row expects.
    return {gMenuState.menuStackIds, gMenuState.menuStackIds + gMenuState.menuStackDepth};
  }
  // A reference to the one global, so what a test writes through m is what openMenu() reads.
  SMenuState& m = gMenuState;
  int savedDevices = 0;
  std::string savedRoot;
  int heroStandIn = 0;  // only its address is read
};

const char* const kQuitBody = "All progress for the current area will be lost. Do you wish to exit to the main menu?";
// These worlds fill SWorld by position and take its defaults for the rest, so a field added in the
// middle of the struct would shift them. kNoDevice, for one, reads as hero, root name, no
// checkpoint, 0 devices.
const SWorld kNoHero = {false};
const SWorld kCredits = {true, "11_CREDITS"};
const SWorld kCheckpoint = {true, "02_science_port", true};
const SWorld kNoDevice = {true, "02_science_port", false, 0};
// The last area is spelled in mixed case here and in lower case in the pad test; both spellings
// have to be recognised.
const SWorld kLastArea = {true, "10_Airlock_Starboard", false, 1, 1};
const SWorld kInGame = {true, "09_crew_port", false, 1, 1};
// Differs from kInGame in quickSaveRequested alone, which turns the choice between Next Area and
// Exit to Menu into a plain OK that goes back.
const SWorld kQuickSaved = {true, "09_crew_port", false, 1, 1, 1};
// The stack arrange() leaves: three main menus.
const std::vector<EMenuId> kOverMain = {EMenuId::kMain, EMenuId::kMain, EMenuId::kMain};
// What an id without a screen of its own builds. The table tries 6, kHelp, 70 and -1, so ids past
// either end of the range must land here too.
const Items kFallback = {{"You will not be able to save your game", EMenuAction::kSaveWarning}};

// An empty world means SWorld's defaults: a hero in 02_science_port, one device, no checkpoint,
// menus not in game. Rows with a stack other than kOverMain are screens that rewrite it:
// SaveCompleteInGame replaces three entries by one kPause, and MissionCompleteFrontEnd leaves the
// title with the main menu on top.
const SScreenCase kScreens[] = {
    {"PauseWithHero", EMenuId::kPause, {}, "PAUSE", "", 0,
     {{"Resume", EMenuAction::kResume}, {"Options", EMenuAction::kOptions}, {"Cheats", EMenuAction::kCheats}, {"Exit Level", EMenuAction::kExitLevel}}, 0, kOverMain, EMenuId::kPause},
    {"PauseWithoutHero", EMenuId::kPause, kNoHero, "PAUSE", "", 0,
     {{"Resume", EMenuAction::kResume}, {"Options", EMenuAction::kOptions}, {"Exit Level", EMenuAction::kExitLevel}}, 0, kOverMain, EMenuId::kPause},
    {"PauseOnCredits", EMenuId::kPause, kCredits, "PAUSE", "", 0, {{"Resume", EMenuAction::kResume}}, 0, kOverMain, EMenuId::kPause},
    {"GameOverWithCheckpoint", EMenuId::kGameOver, kCheckpoint, "Game Over", "", 1, {{"Continue", EMenuAction::kContinueCheckpoint}, {"Quit", EMenuAction::kExitLevel}}, 0,
     kOverMain, EMenuId::kGameOver},
    {"GameOverFromStart", EMenuId::kGameOver, {}, "Game Over", "", 1, {{"Continue", EMenuAction::kRestart}, {"Quit", EMenuAction::kExitLevel}}, 0, kOverMain, EMenuId::kGameOver},
    {"QuitSelectsNo", EMenuId::kQuitConfirm, {}, "Quit game?", kQuitBody, 1, {{"Yes", EMenuAction::kLeaveLevel}, {"No", EMenuAction::kBack}}, 1, kOverMain, EMenuId::kQuitConfirm},
    {"LoadConfirm", EMenuId::kLoadConfirm, {}, "Quit game and load another game?", "", 1, {{"Yes", EMenuAction::kLoadOver}, {"No", EMenuAction::kBack}}, 0,
     kOverMain, EMenuId::kLoadConfirm},
    {"AreaSavePrompt", EMenuId::kAreaSavePrompt, {}, "SAVE GAME", "Would you like to SAVE your progress?", 1,
     {{"Yes", EMenuAction::kSaveList}, {"No", EMenuAction::kMissionComplete}}, 0, kOverMain, EMenuId::kAreaSavePrompt},
    {"AreaSavePromptNoDevice", EMenuId::kAreaSavePrompt, kNoDevice, "SAVE GAME", nullptr, 1, {{"Yes", EMenuAction::kSaveList}, {"No", EMenuAction::kMissionComplete}}, 2,
     kOverMain, EMenuId::kAreaSavePrompt},
    {"SaveCompleteLastArea", EMenuId::kSaveComplete, kLastArea, "", "", 0, {}, 0, {}, EMenuId::kNone},
    {"SaveCompleteInGame", EMenuId::kSaveComplete, kInGame, "SAVE COMPLETE", "Your progress has been saved.", 1,
     {{"Next Area", EMenuAction::kResume}, {"Exit to Menu", EMenuAction::kLeaveLevel}}, 0, {EMenuId::kPause}, EMenuId::kSaveComplete},
    {"SaveCompleteQuickSave", EMenuId::kSaveComplete, kQuickSaved, "SAVE COMPLETE", nullptr, 1, {{"OK", EMenuAction::kBack}}, 0, {EMenuId::kNone}, EMenuId::kSaveComplete},
    {"MissionCompleteFrontEnd", EMenuId::kMissionComplete, {}, "MISSION COMPLETE",
     "Your progress has not been saved. You may save your game by exiting to the main menu.", 1, {{"OK", EMenuAction::kBack}}, 0,
     {EMenuId::kTitle, EMenuId::kMain}, EMenuId::kMissionComplete},
    {"MissionCompleteLastArea", EMenuId::kMissionComplete, kLastArea, "", "", 0, {}, 0, {}, EMenuId::kNone},
    {"Title", EMenuId::kTitle, {}, "", "", 0, {{"Press ENTER", EMenuAction::kFileOptions}}, 0, {}, EMenuId::kTitle},
    {"SaveConfirm", EMenuId::kSaveConfirm, {}, "Save Game",
     "Your game will be saved at the start of the current level.  Continue with save?", 1,
     {{"OK", EMenuAction::kSaveAtStart}, {"Don't save", EMenuAction::kBack}}, 0, kOverMain, EMenuId::kSaveConfirm},
    {"QuickSavePromptNoDevice", EMenuId::kQuickSavePrompt, kNoDevice, "Quick Save", "Would you like to perform a Quick Save?", 1,
     {{"No", EMenuAction::kResume}}, 1, kOverMain, EMenuId::kQuickSavePrompt},
    {"ControllerLostOverAMenu", EMenuId::kControllerLost, {}, "Controller Disconnected", "", 1,
     {{"Continue", EMenuAction::kBack}, {"Control options", EMenuAction::kControlOptions}}, 0, kOverMain, EMenuId::kControllerLost},
    {"RestartConfirm", EMenuId::kRestartConfirm, {}, "Restart level?", "", 1, {{"Yes", EMenuAction::kRestart}, {"No", EMenuAction::kBack}}, 0, kOverMain, EMenuId::kRestartConfirm},
    {"NoScreenSix", EMenuId{6}, {}, "WARNING", "", 1, kFallback, 0, kOverMain, EMenuId{6}},
    {"NoScreen45", EMenuId::kHelp, {}, "WARNING", "", 1, kFallback, 0, kOverMain, EMenuId::kHelp},
    {"AboveTheLastId", EMenuId{70}, {}, "WARNING", "", 1, kFallback, 0, kOverMain, EMenuId{70}},
    {"NegativeId", EMenuId{-1}, {}, "WARNING", "", 1, kFallback, 0, kOverMain, EMenuId{-1}},
};

TEST_F(MenuScreens, EachScreenGivesItsTitleBodyItemsSelectionAndStack) {
  for (const SScreenCase& c : kScreens) {
    SCOPED_TRACE(c.name);
    // Each row starts from a clean state, so a title, item or flag left by the row before cannot
    // make this one pass or fail.
    resetMenuState();
    arrange(c.world);
    openMenu(c.id);
    EXPECT_EQ(m.menuId, c.finalId);
    EXPECT_STREQ(m.menuTitle, c.title);
    // EXPECT_STREQ counts a null as different from every string, so a body that is not to be
    // checked has to be skipped.
    if (c.body) {
      EXPECT_STREQ(m.menuBody, c.body);
    }
    EXPECT_EQ(m.menuPopup, c.popup);
    EXPECT_EQ(items(), c.items);
    EXPECT_EQ(m.menuSelection, c.selection);
    EXPECT_EQ(stack(), c.stack);
  }
}

TEST_F(MenuScreens, ScreensThatMarkTheGameOrTheController) {
  arrange({});
  gGame.activeController[0] = 0;
  openMenu(EMenuId::kTitle);
  EXPECT_EQ(gGame.activeController[0], -1);
  EXPECT_EQ(m.menuInGame, 0);
  openMenu(EMenuId::kAreaSavePrompt);
  EXPECT_EQ(m.menuInGame, 1);
  // Cleared again, so that the 1 found below has to come from the pause screen itself.
  m.menuInGame = 0;
  openMenu(EMenuId::kPause);
  EXPECT_EQ(m.menuInGame, 1);
  m.quickSaveRequested = 1;
  // Closing the menus also drops a quick-save request still waiting; otherwise a later
  // save-complete screen would take itself for a quick save's.
  openMenu(EMenuId::kNone);
  EXPECT_EQ(m.quickSaveRequested, 0);
}

TEST_F(MenuScreens, QuitConfirmationSelectsNoOnARebuildToo) {
  arrange({});
  openMenu(EMenuId::kQuitConfirm);
  m.menuSelection = 0;
  // A rebuild keeps the selection on other screens, such as the save list. Here the selection was
  // moved to Yes, 0, and has to come back to No, 1.
  buildMenu(0);
  EXPECT_EQ(m.menuSelection, 1);
}

TEST_F(MenuScreens, MissionCompleteBackLandsOnTheMainMenuOverTheTitle) {
  arrange({});
  openMenu(EMenuId::kMissionComplete);
  // Takes the top entry off: the stack goes from kTitle, kMain to kTitle alone, and kMain becomes
  // the current id.
  returnMenu(1);
  // The main menu is built later; the stack below it still holds the title.
  EXPECT_EQ(m.menuId, EMenuId::kMain);
  EXPECT_EQ(stack(), std::vector<EMenuId>{EMenuId::kTitle});
}

TEST_F(MenuScreens, OnlyAFreshOpenKeepsThePreviousMenuForTheSlide) {
  arrange({});
  openMenu(EMenuId::kQuitConfirm);  // a popup: its title is kept for the slide-out
  // Cleared so that the 1 checked below comes from opening the pause screen.
  m.menuSliding = 0;
  openMenu(EMenuId::kPause);
  EXPECT_STREQ(m.prevMenuTitle, "Quit game?");
  EXPECT_STREQ(m.prevMenuBody, kQuitBody);
  EXPECT_EQ(m.prevMenuPopup, 1);
  EXPECT_EQ(m.prevMenuItemCount, 2);
  EXPECT_STREQ(m.prevMenuItems[1].label, "No");
  EXPECT_EQ(m.menuPopup, 0);
  EXPECT_EQ(m.menuSliding, 1);
  m.menuSliding = 0;
  openMenu(EMenuId::kPause);  // a rebuild
  EXPECT_STREQ(m.prevMenuTitle, "Quit game?");
  // Still the quit box's two items. Copying again on a rebuild would replace the menu that is
  // sliding out with the pause menu's own title and four items.
  EXPECT_EQ(m.prevMenuItemCount, 2);
  EXPECT_EQ(m.menuSliding, 0);
  EXPECT_STREQ(m.menuTitle, "PAUSE");
  EXPECT_EQ(m.menuItemCount, 4);
  // A list menu leaves no title to slide out, and labels past the count are emptied.
  openMenu(EMenuId::kLoadConfirm);
  EXPECT_STREQ(m.prevMenuTitle, "");
  EXPECT_STREQ(m.prevMenuBody, "");
  // The load confirmation fills slots 0 and 1; slot 3 last held the pause menu's Exit Level.
  EXPECT_STREQ(m.menuItems[3].label, "");
  EXPECT_EQ(m.menuItems[3].action, EMenuAction::kExitLevel);  // only the label is cleared
}

TEST_F(MenuScreens, PadDrivesTheArrowKeysOnEveryOpenMenu) {
  arrange({});
  setPadArrowKeys(0);
  openMenu(EMenuId::kPause);
  EXPECT_EQ(getPadArrowKeys(), 1);
  // Set to 0 by hand, so that a rebuild which touched the flag would show as a 1.
  setPadArrowKeys(0);
  openMenu(EMenuId::kPause);  // a rebuild leaves the flag alone
  EXPECT_EQ(getPadArrowKeys(), 0);
  openMenu(EMenuId::kNone);
  EXPECT_EQ(getPadArrowKeys(), 0);
  // The last area's save-complete screen closes every menu and leaves the pad alone.
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "10_airlock_starboard");
  openMenu(EMenuId::kPause);
  openMenu(EMenuId::kSaveComplete);
  EXPECT_EQ(m.menuId, EMenuId::kNone);
  EXPECT_EQ(getPadArrowKeys(), 0);
}

TEST_F(MenuScreens, BackdropStepsOnePoseABuildAndNotWhileMoving) {
  // The fixture does not put the backdrop's state back, so this test does. It uses EXPECT checks
  // throughout, so a failed one still reaches the restoring line at the end.
  const SBackgroundKeyState saved = gBackgroundKeys;
  initBackgroundKeys();  // pose 0: every key at home with no strength
  const SBackgroundKeyState atHome = gBackgroundKeys;
  arrange({});
  m.panelDepth = 2;  // two deeper: one pose only
  openMenu(EMenuId::kPause);
  EXPECT_EQ(gBackgroundKeys.pose, 1);
  EXPECT_EQ(gBackgroundKeys.previousPose, 0);
  EXPECT_EQ(gBackgroundKeys.moving, 1);
  // The shown depth takes the full 2 although the pose moved by one, so the second level is not
  // made up by a later build.
  EXPECT_EQ(m.panelDepthShown, 2);
  // Pose 1 was evaluated: its key strengths and weights are in place.
  const float poseOneWeights[kNumBackgroundKeys - 1] = {0.25f, 0.65f, 0.9f, 1.0f};
  for (int k = 0; k < kNumBackgroundKeys - 1; k++) EXPECT_FLOAT_EQ(gBackgroundKeys.weights[k], poseOneWeights[k]);
  EXPECT_FLOAT_EQ(gBackgroundKeys.pieces[0].keys[1].strength, 0.4f);
  // Shows that some piece left its home place; the exact values checked are the weights and the
  // one strength above.
  EXPECT_NE(memcmp(&gBackgroundKeys.pieces, &atHome.pieces, sizeof atHome.pieces), 0);
  const SBackgroundKeyState afterFirst = gBackgroundKeys;
  openMenu(EMenuId::kPause);  // nothing asked: no step
  EXPECT_EQ(gBackgroundKeys.pose, 1);
  // The move started above still runs: neither a shallower nor a deeper screen steps the pose.
  for (int32_t depth : {0, 3}) {
    // The depth shown is 2 on the first pass and 0 on the second, so 0 asks for a shallower pose
    // and 3 for a deeper one.
    m.panelDepth = depth;
    openMenu(EMenuId::kPause);
    EXPECT_EQ(gBackgroundKeys.pose, 1) << depth;
    EXPECT_EQ(gBackgroundKeys.previousPose, 0) << depth;
    // The depth is taken as shown even though the pose stood still, so a request made during a
    // move is dropped and not kept for later.
    EXPECT_EQ(m.panelDepthShown, depth);
    EXPECT_EQ(memcmp(&gBackgroundKeys.pieces, &afterFirst.pieces, sizeof afterFirst.pieces), 0) << depth;
  }
  gBackgroundKeys = saved;
}

}  // namespace menuscreenstest
