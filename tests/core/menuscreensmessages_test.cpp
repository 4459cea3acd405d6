// The message boxes, notices and confirmations, the cheats list by unlocked bits, hero and game,
// the cheat code entry's fresh open and rebuild, its result, and the help topics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/menus/cheatscreen.h"
#include "core/menus/menubuild.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"

namespace menuscreensmessagestest {

// Builds the message, confirmation, cheat and help screens straight through buildMenu() and checks
// the title, popup flag and items they leave in gMenuState. build() sets the menu id, builds and
// returns the items as copies, so a list stays valid while the next screen is built; labels() cuts
// that down to the words. Each test starts with a reset menu, no hero and no unlocked cheats, and
// then sets the conditions its screens read. The menu stack plays no part, as openMenu() is not
// used.
struct SItem {
  std::string label;
  EMenuAction action;
  int32_t kind;
};

class MessageScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMenuState();
    gGame.unlockedCheats = 0;
    gGame.debugKeys = 0;
    // The cheats list prints the current factor, and "1.00 x Time" is expected below, so it has to
    // start at 1.
    gGame.setTimeFactor(1.0f, 0.0f);
    gHeroes.heroes[0] = nullptr;
  }
  void TearDown() override {
    resetMenuState();
    // The pointer may lead to hero_, a member that ends with this fixture.
    gHeroes.heroes[0] = nullptr;
    gGame.unlockedCheats = 0;
    gGame.debugKeys = 0;
  }
  // Pass 1 for a menu just opened and 0 for a rebuild of the one showing; the cheat code entry
  // treats the two differently.
  std::vector<SItem> build(EMenuId id, uint8_t fresh = 1) {
    gMenuState.menuId = id;
    buildMenu(fresh);
    std::vector<SItem> items;
    for (int i = 0; i < gMenuState.menuItemCount; i++) {
      const SMenuItem& item = gMenuState.menuItems[i];
      items.push_back({item.label, item.action, item.kind});
    }
    return items;
  }
  // Builds the screen anew on each call, always as freshly opened, so gMenuState holds that screen
  // afterwards.
  std::vector<std::string> labels(EMenuId id) {
    std::vector<std::string> out;
    for (const SItem& item : build(id)) out.push_back(item.label);
    return out;
  }
  CCharacter hero_;
};

TEST_F(MessageScreens, MessageBoxesAndConfirmations) {
  // The text has to be in place before the build, which copies it into the body.
  snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", "Disk full");
  std::vector<SItem> items = build(EMenuId::kMessage);
  EXPECT_STREQ(gMenuState.menuTitle, "WARNING");
  EXPECT_STREQ(gMenuState.menuBody, "Disk full");
  EXPECT_EQ(gMenuState.menuPopup, 1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, "OK");
  EXPECT_EQ(items[0].action, EMenuAction::kBack);

  // The message line's label holds 99 of the message's up to 127 characters.
  memset(gMenuState.menuMessage, 'x', 127);
  // Characters 0 to 126 are x and the terminator stands at 127, so the message is longer than the
  // label can hold.
  gMenuState.menuMessage[127] = 0;
  items = build(EMenuId::kMessageLine);
  EXPECT_STREQ(gMenuState.menuTitle, "Message");
  EXPECT_EQ(items[0].label, std::string(99, 'x'));

  struct Case {
    EMenuId id;
    const char* title;
    std::vector<std::pair<std::string, EMenuAction>> items;
  };
  // Items are compared in order, which matters for kQuitPrompt: it lists No first, while the two
  // quick warnings put Continue ahead of Cancel.
  const Case cases[] = {
      {EMenuId::kQuickSaved, "QUICK SAVE COMPLETE", {{"OK", EMenuAction::kResume}}},
      {EMenuId::kLoadDone, "LOAD COMPLETE", {{"OK", EMenuAction::kResume}}},
      {EMenuId::kQuickSaveWarning, "WARNING", {{"Continue", EMenuAction::kQuickSave}, {"Cancel", EMenuAction::kBack}}},
      {EMenuId::kQuickLoadWarning,
       "WARNING",
       {{"Continue", EMenuAction::kContinueCheckpoint}, {"Cancel", EMenuAction::kBack}}},
      {EMenuId::kQuitPrompt, "WARNING", {{"No", EMenuAction::kBack}, {"Yes", EMenuAction::kLeaveForTitle}}},
  };
  for (const Case& c : cases) {
    items = build(c.id);
    EXPECT_STREQ(gMenuState.menuTitle, c.title) << c.title;
    EXPECT_EQ(gMenuState.menuPopup, 1) << c.title;
    // Stops the test on a wrong count, since the loop below indexes c.items by the size of items.
    ASSERT_EQ(items.size(), c.items.size()) << c.title;
    for (size_t i = 0; i < items.size(); i++) {
      EXPECT_EQ(items[i].label, c.items[i].first) << c.title;
      EXPECT_EQ(items[i].action, c.items[i].second) << c.title;
    }
  }
  build(EMenuId::kQuickSaveWarning);
  // Searches across the join, so both the end of the first sentence and the blank line after it
  // have to be there.
  EXPECT_NE(strstr(gMenuState.menuBody, "Quick Save.\n\nDo you"), nullptr);
}

TEST_F(MessageScreens, CheatsListShowsTheUnlockedCheatsInItsOrder) {
  // With no cheat unlocked, the row for entering a code is still offered.
  EXPECT_EQ(labels(EMenuId::kCheatList), std::vector<std::string>{"Enter cheat code"});
  EXPECT_STREQ(gMenuState.menuTitle, "Cheats");

  // Sets every unlock bit, so that a cheat missing from the lists below is hidden by its other
  // conditions and not by its lock.
  gGame.unlockedCheats = kAllCheatBits;
  const std::vector<std::string> frontEnd = {"God mode",       "Enemies", "Time factor", "Open all levels",
                                             "Unlimited ammo", "Head",    "Feet",        "Enter cheat code"};
  EXPECT_EQ(labels(EMenuId::kCheatList), frontEnd);
  const std::vector<SItem> items = build(EMenuId::kCheatList);
  EXPECT_EQ(items[2].kind, kMenuItemChoice);
  EXPECT_STREQ(gMenuState.menuItems[2].valueText, "1.00 x Time");
  EXPECT_EQ(items.back().action, EMenuAction::kEnterCheatCode);

  // A hero over a level, but the menus not in game: doors and the map stay hidden.
  gHeroes.heroes[0] = &hero_;
  const std::vector<std::string> withHero = {"God mode",       "Enemies",         "Time factor",
                                             "Restore health", "Weapon level up", "All weapons",
                                             "Open all levels", "Unlimited ammo", "Head",
                                             "Feet",           "Enter cheat code"};
  EXPECT_EQ(labels(EMenuId::kCheatList), withHero);
  gMenuState.menuInGame = 1;
  std::vector<std::string> inGame = withHero;
  // Index 6 is where "Open all levels" stands, so the two in-game rows go between "All weapons"
  // and it.
  inGame.insert(inGame.begin() + 6, {"Unlock Doors", "Clear map"});
  EXPECT_EQ(labels(EMenuId::kCheatList), inGame);

  // Toggles show the game's flags; the developer keys add the way to the variable menu.
  gGame.godMode = 1;
  gGame.bigFeet = 0;
  gGame.debugKeys = 1;
  build(EMenuId::kCheatList);
  EXPECT_EQ(gMenuState.menuItems[0].value, 1);
  EXPECT_STREQ(gMenuState.menuItems[0].choiceText2, "Yes");
  // Taken by the count, as the developer row comes after "Enter cheat code" and moves with the
  // number of cheats shown.
  const SMenuItem& last = gMenuState.menuItems[gMenuState.menuItemCount - 1];
  EXPECT_STREQ(last.label, "Developer");
  EXPECT_EQ(last.action, EMenuAction::kDeveloper);
  // TearDown() clears the unlock bits and the developer keys but not this flag, so the test puts
  // it back itself.
  gGame.godMode = 0;
}

TEST_F(MessageScreens, CheatEntryStartsAfreshOnlyWhenOpened) {
  // Words 9 and 4 with a count of 1 differ from what a fresh open leaves, so both keeping and
  // clearing can be seen.
  gCheat.words[0] = 9;
  gCheat.words[1] = 4;
  gMenuState.update.cheatWordCount = 1;
  std::vector<SItem> items = build(EMenuId::kCheats, 0);
  EXPECT_EQ(gCheat.words[1], 4);  // a rebuild keeps the words
  EXPECT_EQ(gMenuState.update.cheatWordCount, 1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].action, EMenuAction::kCheatEntry);
  EXPECT_EQ(items[0].label, "");
  build(EMenuId::kCheats, 1);
  // A fresh open starts the first word at 1, not 0; the second goes to 0 and the count to 0.
  EXPECT_EQ(gCheat.words[0], 1);
  EXPECT_EQ(gCheat.words[1], 0);
  EXPECT_EQ(gMenuState.update.cheatWordCount, 0);
  EXPECT_STREQ(gMenuState.menuTitle, "Enter Cheat Code");
}

TEST_F(MessageScreens, CheatResultAndHelp) {
  snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", "Cheat unlocked!");
  // This flag decides the items, while the title is the message text itself: 1 leaves just the way
  // out, 0 adds "Try again" before it.
  gCheat.valid = 1;
  std::vector<SItem> items = build(EMenuId::kCheatResult);
  EXPECT_STREQ(gMenuState.menuTitle, "Cheat unlocked!");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].action, EMenuAction::kLeaveCheats);
  gCheat.valid = 0;
  items = build(EMenuId::kCheatResult);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].label, "Try again");
  EXPECT_EQ(items[0].action, EMenuAction::kTryAgain);
  EXPECT_EQ(items[1].label, "Exit Cheat Menu");
  EXPECT_EQ(items[1].action, EMenuAction::kLeaveCheats);

  items = build(EMenuId::kHelpTopics);
  EXPECT_STREQ(gMenuState.menuTitle, "Help");
  std::vector<EMenuAction> actions;
  for (const SItem& item : items) actions.push_back(item.action);
  // Turns a picture's index into the action of its topic, counted from kFirstHelpPicture.
  const auto page = [](int32_t index) { return menuActionAt(EMenuAction::kFirstHelpPicture, index); };
  // The topics do not follow the pictures' order: after kHelpPicture come 2, 0, then 4 to 8.
  // Indexes 1 and 3 have no topic of their own in the list.
  EXPECT_EQ(actions, (std::vector<EMenuAction>{EMenuAction::kHelpPicture, page(2), page(0), page(4), page(5), page(6),
                                               page(7), page(8)}));
}

}  // namespace menuscreensmessagestest
