// Command states, their notifications, command descriptions and menu items with accelerators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/menu.h"
#include "platform/window/msgbox.h"
#include "wincore/commandstate.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace {

// Stands in for a program window. It keeps each state notification in arrival order, and answers a
// description query only for id 7 and only once describe is set. With describe null it declines,
// so the asker has to try the next window.
class CListener : public CWindow {
 public:
  std::vector<std::pair<int, SCommandUIState>> heard;
  const char* describe = nullptr;
  void onCommandStateChanged(int id, const SCommandUIState& state) override { heard.emplace_back(id, state); }
  bool onQueryCommand(int id, SCommandInfo* info) override {
    if (!describe || id != 7) return false;
    std::snprintf(info->text, sizeof info->text, "%s", describe);
    info->value = 42;
    return true;
  }
};

// The command states and the accelerator table are globals, so a test that left them filled would
// change the counts and texts seen by the next one.
class CommandStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setHeadless(true);
    registerMainWindowClass();
    gCommandStates.clear();
  }
  void TearDown() override {
    gCommandStates.clear();
    if (gAcceleratorTable) plat::destroyAcceleratorTable(gAcceleratorTable);
    gAcceleratorTable = nullptr;
    freeAcceleratorCache();
  }
  // Call it once per test: the handle is overwritten, and TearDown destroys only the table held at
  // the end. The cache is freed so that no texts from an earlier table are used.
  void install(std::vector<plat::Accelerator> entries) {
    gAcceleratorTable = plat::createAcceleratorTable(entries.data(), int(entries.size()));
    freeAcceleratorCache();
  }
  static SWindowCreate record() {
    return SWindowCreate{0, plat::kWsPopup, gApplication.name, "tool", 0, 0, 100, 100, nullptr, nullptr, nullptr};
  }
};

TEST_F(CommandStateTest, TableKeepsNonDefaultStatesSortedAndNotifiesOnChange) {
  CListener a;
  CListener b;
  CWindow* list[] = {&a, &b};
  SWindowList windows{2, list};

  setCommandState(windows, 50, SCommandUIState());
  EXPECT_EQ(gCommandStates.count, 0);  // the default adds nothing
  EXPECT_TRUE(a.heard.empty());

  // The ids go in unsorted so that the order in the table proves the sorting. Three changes here
  // plus the first checkCommand make four notifications per listener.
  for (int id : {30, 10, 20}) enableCommand(windows, id, false);
  checkCommand(windows, 20, 2);
  checkCommand(windows, 20, 2);  // the same state again: no notification
  ASSERT_EQ(gCommandStates.count, 3);
  EXPECT_EQ(gCommandStates[0].id, 10);
  EXPECT_EQ(gCommandStates[1].id, 20);
  EXPECT_EQ(gCommandStates[2].id, 30);
  ASSERT_EQ(a.heard.size(), 4u);
  EXPECT_EQ(b.heard.size(), 4u);
  EXPECT_EQ(a.heard[3].first, 20);
  EXPECT_EQ(a.heard[3].second.check, 2);
  // Setting the check keeps the enabled value 0 set earlier: a notification carries the whole
  // state, not just the part that changed.
  EXPECT_EQ(a.heard[3].second.enabled, 0);

  EXPECT_EQ(getCommandState(20).check, 2);
  EXPECT_EQ(getCommandState(99).enabled, 1);  // absent: the default
  enableCommand(windows, 10, true);
  EXPECT_EQ(getCommandState(10), SCommandUIState());
  EXPECT_EQ(a.heard.size(), 5u);
  // A refresh sends the current state although nothing changed, hence a sixth notification.
  refreshCommand(windows, 30);
  EXPECT_EQ(a.heard.size(), 6u);
  EXPECT_EQ(a.heard.back().second.enabled, 0);
}

TEST_F(CommandStateTest, CommandInfoAsksTheWindowsAndAddsTheAccelerator) {
  // Id 8 is a character entry, without kAccelVirtualKey, so its key is shown as it stands: "Alt+x"
  // with a small x.
  install({{plat::kAccelVirtualKey | plat::kAccelControl | plat::kAccelShift, 'S', 7},
           {plat::kAccelAlt, 'x', 8}});
  CListener quiet;
  CListener speaker;
  speaker.describe = "Save all";
  CWindow* list[] = {&quiet, &speaker};
  SCommandInfo info;
  // The first window declines and the second answers. It fills only text and value, yet
  // description comes back with the same text.
  getCommandInfo({2, list}, 7, &info);
  EXPECT_STREQ(info.accelerator, "Ctrl+Shift+S");
  EXPECT_STREQ(info.text, "Save all");
  EXPECT_STREQ(info.description, "Save all");
  EXPECT_EQ(info.value, 42);
  // The same record is reused on purpose: no window answers for id 8, so the old "Save all" must
  // be blanked.
  getCommandInfo({2, list}, 8, &info);
  EXPECT_STREQ(info.accelerator, "Alt+x");
  EXPECT_STREQ(info.text, "");

  char name[32];
  getKeyComboName(0, 0, name);
  EXPECT_STREQ(name, "");
  // Virtual key 112 is F1, so 113 is F2.
  getKeyComboName(plat::kAccelVirtualKey, 113, name);
  EXPECT_STREQ(name, "F2");
}

TEST_F(CommandStateTest, OpeningAMenuSetsStatesAndAcceleratorTexts) {
  install({{plat::kAccelVirtualKey | plat::kAccelControl, 'S', 101},
           {plat::kAccelVirtualKey | plat::kAccelControl, 'O', 102}});
  CListener owner;
  ASSERT_TRUE(owner.create(record()));
  SWindowList windows = allWindows();
  checkCommand(windows, 103, 2);
  enableCommand(windows, 104, false);
  checkCommand(windows, 105, 1);

  plat::HMENU sub = plat::createPopupMenu();
  plat::HMENU menu = plat::createPopupMenu();
  plat::appendMenu(menu, plat::kMfString, 101, "Save");
  // Id 102 has an accelerator, so the old text after the tab gives way to Ctrl+O. Id 104 has none,
  // so "kept" stays.
  plat::appendMenu(menu, plat::kMfString, 102, "Open\tCtrl+Old");
  plat::appendMenu(menu, plat::kMfSeparator, 0, nullptr);
  plat::appendMenu(menu, plat::kMfString, 103, "Radio", nullptr);
  plat::appendMenu(menu, plat::kMfString, 104, "Disabled\tkept");
  plat::appendMenu(menu, plat::kMfString, 105, "Checked");
  plat::appendMenu(menu, plat::kMfPopup, 0, "More", sub);
  ASSERT_TRUE(plat::openPopupMenu(owner.handle, menu, 0));

  // One row per menu position, in the order of the appendMenu calls. Check value 2 shows as a
  // radio mark and 1 as a plain check mark.
  struct Expect {
    const char* text;
    uint32_t type;
    uint32_t state;
  } expected[] = {
      {"Save\tCtrl+S", 0, 0},
      {"Open\tCtrl+O", 0, 0},
      {"", plat::kMfSeparator, 0},
      {"Radio", plat::kMfRadioCheck, plat::kMfChecked},
      {"Disabled\tkept", 0, plat::kMfGrayed | plat::kMfDisabled},
      {"Checked", 0, plat::kMfChecked},
      {"More", 0, 0},
  };
  for (int i = 0; i < 7; i++) {
    plat::MenuItem item;
    ASSERT_TRUE(plat::getMenuItem(menu, i, &item));
    EXPECT_STREQ(item.text, expected[i].text) << i;
    EXPECT_EQ(item.type, expected[i].type) << i;
    EXPECT_EQ(item.state, expected[i].state) << i;
  }

  checkCommand(windows, 103, 1);  // radio to a plain check mark
  // States reach the items when the menu opens, so it is opened again; the radio type from the
  // first opening must be taken off.
  plat::openPopupMenu(owner.handle, menu, 0);
  plat::MenuItem radio;
  plat::getMenuItem(menu, 3, &radio);
  EXPECT_EQ(radio.type, 0u);
  EXPECT_EQ(radio.state, plat::kMfChecked);
  // Destroying a menu destroys its submenus too, so sub needs no call of its own.
  plat::destroyMenu(menu);
  EXPECT_FALSE(plat::isMenu(sub));
}

}  // namespace
