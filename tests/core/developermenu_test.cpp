// The developer variable menu over a variable table of the test's own: the labels, value and
// flag items with their texts and sliders, stepping by left and right within the range.
#include "core/menus/developermenu.h"

#include <gtest/gtest.h>

#include <string>

#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "engine/base/globvar.h"

namespace developermenutest {

class DeveloperMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMenuState();
    gVarTable = &table_;  // building a table already made it the current one
    table_.addVariable("Camera", "distance", &distance_, 1, 0.0f, 10.0f, 0.5f);
    table_.addVariable("Camera", "half", &half_, 1, 0.0f, 1.0f, 0.5f);
    table_.addVariable("Camera", "fixed", &fixed_, 1, 2.0f, 2.0f, 1.0f);
    table_.addVariable("Camera", std::string(63, 'n').c_str(), &huge_, 1, 0.0f, 1e31f, 1.0f);
    table_.addBool("Debug", "wireframe", &wireframe_);
  }
  void TearDown() override {
    gVarTable = &gGlobalVarTable;
    resetMenuState();
  }
  // The variables screen of the label at `position`, as the labels screen opens it.
  void openVariables(int32_t position) {
    openMenu(EMenuId::kDeveloperLabels);
    gMenuState.menuSelection = position;
    callMenu(EMenuId::kDeveloperVariables);
  }
  void step(int32_t selection, int32_t command) {
    gMenuState.menuSelection = selection;
    runMenuAction(EMenuAction::kChangeVariable, command);
    buildMenu(0);
  }
  const SMenuItem& item(int i) const { return gMenuState.menuItems[i]; }

  CGlobalVarTable table_;
  float distance_ = 2.5f, half_ = 0.5f, fixed_ = 2.0f, huge_ = 1e30f;
  uint8_t wireframe_ = 1;
};

TEST_F(DeveloperMenu, LabelsScreenListsTheLabels) {
  openMenu(EMenuId::kDeveloperLabels);
  EXPECT_STREQ(gMenuState.menuTitle, "Developer");
  ASSERT_EQ(gMenuState.menuItemCount, 2);
  EXPECT_STREQ(item(0).label, "Camera");
  EXPECT_STREQ(item(1).label, "Debug");
  EXPECT_EQ(item(1).action, EMenuAction::kDeveloperVariables);
}

TEST_F(DeveloperMenu, ValueItemsShowTheirValueAndStepWithinTheRange) {
  openVariables(0);
  EXPECT_STREQ(gMenuState.menuTitle, "Camera");
  EXPECT_EQ(gDeveloperMenu.varLabel, 0);
  ASSERT_EQ(gMenuState.menuItemCount, 4);
  EXPECT_STREQ(item(0).label, "distance : 2.500000");
  EXPECT_EQ(item(0).kind, kMenuItemValue);
  EXPECT_FLOAT_EQ(item(0).floatValue, 0.25f);
  EXPECT_EQ(item(1).kind, kMenuItemValue);  // step 0.5 on 0..1 is no flag
  EXPECT_FLOAT_EQ(item(2).floatValue, 0.0f);  // a range of no width
  EXPECT_EQ(std::string(item(3).label).size(), 99u);  // a long name and value are cut
  step(0, kMenuCmdNext);
  EXPECT_FLOAT_EQ(distance_, 3.0f);
  EXPECT_STREQ(item(0).label, "distance : 3.000000");
  distance_ = 10.0f;
  step(0, kMenuCmdNext);
  EXPECT_FLOAT_EQ(distance_, 10.0f);
  step(0, kMenuCmdConfirm);  // other commands change nothing
  EXPECT_FLOAT_EQ(distance_, 10.0f);
  EXPECT_EQ(gMenuState.menuSelection, 0);
}

TEST_F(DeveloperMenu, FlagItemsToggle) {
  openVariables(1);
  ASSERT_EQ(gMenuState.menuItemCount, 1);
  EXPECT_EQ(item(0).kind, kMenuItemToggle);
  EXPECT_EQ(item(0).value, 1);
  EXPECT_STREQ(item(0).choiceText2, "True");
  step(0, kMenuCmdPrevious);
  EXPECT_EQ(wireframe_, 0);
  EXPECT_EQ(item(0).value, 0);
  step(0, kMenuCmdPrevious);
  EXPECT_EQ(wireframe_, 0);
  step(0, kMenuCmdNext);
  EXPECT_EQ(wireframe_, 1);
  EXPECT_EQ(gDeveloperMenu.varLabel, 1);  // a rebuild keeps the label
}

}  // namespace developermenutest
