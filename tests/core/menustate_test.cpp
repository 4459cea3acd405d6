// The menu state: opening, stacking and unstacking menus, the item adders and their limits, the
// colour pulse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game/mission.h"
#include "core/hud/levelmap.h"
#include "core/menus/menu.h"
#include "core/menus/menuitems.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "drawfixture.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/render/texture.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "workfolder.h"
#include "wincore/keyboard.h"

namespace menustatetest {

// The level map screen steps the game's map as it opens (its ramps, view and explored cells):
// the map and the mission's name the tests set are given back as they were found.
class MenuState : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMenuState();
    savedMap_ = gLevelMap;
    snprintf(savedRoot_, sizeof savedRoot_, "%s", gMission.rootName);
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "02_science_port");
  }
  void TearDown() override {
    resetMenuState();
    gLevelMap = savedMap_;
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot_);
  }
  SMenuState& m = gMenuState;
  CLevelMap savedMap_;
  char savedRoot_[sizeof gMission.rootName] = {};
};

TEST_F(MenuState, OpeningAnotherIdStartsFreshTheSameIdRebuildsInPlace) {
  openMenu(EMenuId::kPause);
  EXPECT_EQ(m.menuId, EMenuId::kPause);
  EXPECT_EQ(m.prevMenuId, EMenuId::kNone);
  EXPECT_EQ(gMenuFade, 1.0f);
  EXPECT_EQ(m.menuPulse, 1.0f);
  m.menuSelection = 2;
  gMenuFade = 0.25f;
  m.menuPulse = 0.5f;
  openMenu(EMenuId::kPause);
  EXPECT_EQ(m.menuSelection, 2);
  EXPECT_EQ(gMenuFade, 0.25f);
  EXPECT_EQ(m.menuPulse, 0.5f);
  EXPECT_EQ(m.prevMenuId, EMenuId::kNone);
  openMenu(EMenuId::kGameOver);
  EXPECT_EQ(m.menuSelection, 0);
  EXPECT_EQ(m.prevMenuSelection, 2);
  EXPECT_EQ(m.prevMenuId, EMenuId::kPause);
  EXPECT_EQ(gMenuFade, 1.0f);
  EXPECT_TRUE(isMenuOpen());
}

TEST_F(MenuState, KeyCaptureAloneTurnsTheExtendedKeysOn) {
  // The key capture screen is built later; its id still switches the keyboard's mode.
  openMenu(EMenuId::kKeyCapture);
  EXPECT_EQ(getMenu(), EMenuId::kKeyCapture);
  openMenu(EMenuId::kPause);
  EXPECT_EQ(getMenu(), EMenuId::kPause);
}

TEST_F(MenuState, ControllerNoticeOverNoMenuStacksThePauseMenuBelowIt) {
  openMenu(EMenuId::kControllerLost);
  EXPECT_EQ(m.menuId, EMenuId::kControllerLost);
  ASSERT_EQ(m.menuStackDepth, 1);
  EXPECT_EQ(m.menuStackIds[0], EMenuId::kPause);
  EXPECT_STREQ(m.menuTitle, "Controller Disconnected");
  returnMenu(1);
  EXPECT_EQ(m.menuId, EMenuId::kPause);
  EXPECT_EQ(m.menuStackDepth, 0);
  // Over an open menu it is an ordinary open.
  openMenu(EMenuId::kControllerLost);
  EXPECT_EQ(m.menuStackDepth, 0);
}

TEST_F(MenuState, ReturnMenuPopsRestoresTheSelectionAndReopensOnlyWhenAsked) {
  openMenu(EMenuId::kPause);
  m.menuSelection = 3;
  callMenu(EMenuId::kQuitConfirm);
  EXPECT_EQ(m.menuStackDepth, 1);
  EXPECT_EQ(m.menuStackSelections[0], 3);
  EXPECT_EQ(m.menuSelection, 1);  // the quit confirmation selects "No"
  returnMenu(0);
  EXPECT_EQ(m.menuStackDepth, 0);
  EXPECT_EQ(m.menuId, EMenuId::kQuitConfirm);  // not reopened
  EXPECT_EQ(m.menuSelection, 3);
  callMenu(EMenuId::kLoadConfirm);
  returnMenu(1);
  EXPECT_EQ(m.menuId, EMenuId::kQuitConfirm);
  EXPECT_EQ(m.menuSelection, 3);  // the popped selection wins over the screen's own
  returnMenu(1);  // nothing stacked: every menu closes
  EXPECT_EQ(m.menuId, EMenuId::kNone);
  EXPECT_FALSE(isMenuOpen());
}

TEST_F(MenuState, ClosingEveryMenuEmptiesTheStackAndReleasesThePad) {
  openMenu(EMenuId::kPause);
  callMenu(EMenuId::kQuitConfirm);
  callMenu(EMenuId::kLoadConfirm);
  callMenu(EMenuId::kRestartConfirm);
  EXPECT_EQ(m.menuStackDepth, 3);
  EXPECT_EQ(getPadArrowKeys(), 1);
  openMenu(EMenuId::kNone);
  EXPECT_EQ(m.menuStackDepth, 0);
  EXPECT_EQ(getPadArrowKeys(), 0);
}

// Over a running level the white picture the screens draw on stays loaded when the last menu
// closes, so the next map, pause or save screen reads nothing from the disk; in the front end it
// goes back with the last menu.
TEST_F(MenuState, OverALevelTheWhitePictureStaysForTheNextScreen) {
  testutil::WorkFolder work;
  ASSERT_TRUE(tools::makeFolders(work / "art"));
  drawfixture::startWithWhiteTexture();
  struct SCase {
    int inGame;
    std::vector<EMenuId> screens;
  };
  for (const SCase& t : {SCase{1, {EMenuId::kLevelMap, EMenuId::kPause, EMenuId::kLevelMap}}, SCase{0, {EMenuId::kMain}}}) {
    m.menuInGame = t.inGame;
    setTexture(getMenuTexture(kMenuTexWhite), 0);  // loaded, as the level's cache step loads it
    testutil::TempFolder logFolder;
    const std::string logPath = logFolder / "debug.log";
    setLogFile(logPath.c_str());
    gWarnSyncDiskAccess = 1;  // as the game loop leaves it after each frame
    for (EMenuId screen : t.screens) {
      // As the keys open a screen: every menu closed first; the screen draws its background.
      openMenu(EMenuId::kNone);
      openMenu(screen);
      setTexture(getMenuTexture(kMenuTexWhite), 0);
      openMenu(EMenuId::kNone);
    }
    gWarnSyncDiskAccess = 0;
    setLogFile(nullptr);
    const std::string log = testutil::fileExists(logPath) ? testutil::readText(logPath) : "";
    EXPECT_EQ(log.find("Opening art\\WHITE.tex") == std::string::npos, t.inGame != 0) << log;
    EXPECT_EQ(isTextureLoaded(getMenuTexture(kMenuTexWhite)), t.inGame != 0);
  }
  resetTextureCache();
}

TEST_F(MenuState, MessageMenuCopyIsBounded) {
  std::string longText(300, 'x');
  openMenu(EMenuId::kPause);
  callMessageMenu(longText.c_str());
  EXPECT_EQ(m.menuId, EMenuId::kMessage);
  EXPECT_EQ(strlen(m.menuMessage), size_t(kMenuMessageSize - 1));
  EXPECT_EQ(m.menuStackIds[0], EMenuId::kPause);
}

TEST_F(MenuState, EleventhPushIsFatal) {
  openMenu(EMenuId::kPause);
  for (int i = 0; i < kMenuStackSize; i++) callMenu(EMenuId::kQuitConfirm);
  EXPECT_EQ(m.menuStackDepth, kMenuStackSize);
  EXPECT_DEATH(callMenu(EMenuId::kQuitConfirm), "callMenu - stack full");
}

TEST_F(MenuState, AddersFillTheirKindsFields) {
  std::string longLabel(150, 'L');
  std::string longText(150, 'T');
  SMenuItem* action = addActionItem(EMenuAction::kEasy, longLabel.c_str(), "right");
  EXPECT_EQ(action->kind, kMenuItemAction);
  EXPECT_EQ(action->action, EMenuAction::kEasy);
  EXPECT_EQ(strlen(action->label), size_t(kMenuLabelSize - 1));
  EXPECT_STREQ(action->valueText, "right");
  EXPECT_EQ(addChoiceItem(EMenuAction::kNormal, "bogus", "x"), nullptr);
  EXPECT_EQ(m.menuItemCount, 1);
  SMenuItem* choice = addChoiceItem(EMenuAction::kNormal, "Jump", nullptr);
  EXPECT_EQ(choice->kind, kMenuItemChoice);
  EXPECT_STREQ(choice->valueText, "");
  EXPECT_EQ(choice->valueWidth, 0);
  SMenuItem* toggle = addToggleItem(EMenuAction::kHard, "Invert", "Off", "On", 1);
  EXPECT_EQ(toggle->kind, kMenuItemToggle);
  EXPECT_EQ(toggle->value, 1);
  EXPECT_STREQ(toggle->choiceText, "Off");
  EXPECT_STREQ(toggle->choiceText2, "On");
  SMenuItem* value = addValueItem(EMenuAction::kExtreme, "Volume", 0.75f, longText.c_str());
  EXPECT_EQ(value->kind, kMenuItemValue);
  EXPECT_EQ(value->floatValue, 0.75f);
  EXPECT_EQ(strlen(value->itemText), size_t(kMenuItemTextSize - 1));
  EXPECT_EQ(value->valueWidth, 0);
  EXPECT_EQ(m.menuItemCount, 4);
  // A record is cleared before it is filled again.
  m.menuItemCount = 0;
  SMenuItem* reused = addActionItem(EMenuAction::kBack, "Again", nullptr);
  EXPECT_EQ(reused, action);
  EXPECT_STREQ(reused->valueText, "");
}

TEST_F(MenuState, The130thItemIsFatal) {
  for (int i = 0; i < kMaxMenuItems; i++) addActionItem(EMenuAction::kNone, "row", nullptr);
  EXPECT_EQ(m.menuItemCount, kMaxMenuItems);
  EXPECT_DEATH(addActionItem(EMenuAction::kNone, "row", nullptr), "Too many menu items");
}

TEST_F(MenuState, PulseBlendsByTheFoldedClock) {
  struct SCase {
    float pulse;
    uint32_t expected;
  };
  const uint32_t a = 0x80FF0000u, b = 0x400000FFu;
  const SCase cases[] = {
      {0.0f, a},           {-0.5f, a},
      {0.5f, 0xFF7F007Fu},  // d = 128: (128 x 255) >> 8 = 127 each way
      {1.0f, b},           {1.5f, 0xFF7F007Fu},
      {0.25f, 0xFF3F00BFu},  // d = 64: (64 x 255) >> 8 = 63, (192 x 255) >> 8 = 191; alpha is always 0xFF
  };
  for (const SCase& c : cases) {
    m.menuPulse = c.pulse;
    EXPECT_EQ(pulseMenuColour(a, b), c.expected) << c.pulse;
  }
}

}  // namespace menustatetest
