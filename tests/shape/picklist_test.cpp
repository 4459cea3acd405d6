/*
 * Drives the pick list in two ways. Some tests script a whole dialog and let run play it to its
 * answer, the chosen index or -1 for none. Others call begin to open the window, feed input by
 * hand and step the list with processInput or processPass, which gives -2 while nothing is
 * decided. Those must pop the window themselves. Mouse positions are worked out from
 * CMini3D::clipRect, which begin has set to the window's inside.
 */
#include "shape/picklist.h"

#include <gtest/gtest.h>

#include "kitfixture.h"

using kittest::KitTest;
using kittest::SFrameInput;

namespace {

using PickList = KitTest;

void fill(CPickList& list, std::initializer_list<const char*> items) {
  for (const char* item : items) list.add(item);
}

TEST_F(PickList, EmptyListAnswersWithoutAWindow) {
  CPickList list;
  EXPECT_EQ(list.run("Pick", 0, 0), -1);
  EXPECT_EQ(framesShown(), 0);
}

TEST_F(PickList, FlagsAndHotKeysFollowTheirItems) {
  CPickList list;
  fill(list, {"a", "b", "c", "d", "e"});
  list.enableItem(3, false);
  list.setItemHotKey(2, 'x');
  // The insert at 1 moves the disabled item from 3 to 4 and the hot key from 2 to 3. The new item
  // starts enabled and without a hot key, which reads as -1.
  list.insert(1, "new");
  EXPECT_FALSE(list.isItemEnabled(4));
  EXPECT_TRUE(list.isItemEnabled(1));
  EXPECT_EQ(list.getItemHotKey(3), 'x');
  EXPECT_EQ(list.getItemHotKey(1), -1);
  // Both ends of the range are included, so two items go: the flag moves from 4 to 2 and the hot
  // key from 3 to 1.
  list.remove(0, 1);
  EXPECT_FALSE(list.isItemEnabled(2));
  EXPECT_EQ(list.getItemHotKey(1), 'x');
  list.swap(0, 2);
  EXPECT_FALSE(list.isItemEnabled(0));
  list.set(0, "z");
  list.sortAll();  // bubble sort through swap: the flag stays with "z"
  EXPECT_STREQ(list.get(list.count - 1), "z");
  EXPECT_FALSE(list.isItemEnabled(list.count - 1));
  EXPECT_DEATH(list.isItemEnabled(99), "CPickList::isItemEnabled - invalid index");
  EXPECT_DEATH(list.setOkButtonText(std::string(100, 'x').c_str()), "setOkButtonText - too long!");
}

TEST_F(PickList, TypeAheadFindsTheFirstItemNotBeforeTheText) {
  CPickList list;
  fill(list, {"apple", "cab", "car", "dog"});
  // The characters come in separate frames and build up the search text. Both "c" and "ca" stop at
  // "cab", index 1, since "apple" sorts before them.
  script({{}, {"c"}, {"a"}, {"\r"}});
  EXPECT_EQ(list.run("Pick", 0, 0), 1);
  // Backspace clears the search.
  script({{}, {"ca"}, {"\b"}, {"", {kEdKeyHome + 256}}, {"\r"}});
  EXPECT_EQ(list.run("Pick", 3, 0), 0);
  EXPECT_STREQ(list.typeAhead, "");
}

TEST_F(PickList, EnterOnADisabledItemDoesNothing) {
  CPickList list;
  fill(list, {"one", "two"});
  list.enableItem(0, false);
  script({{}, {"\r"}, {"\r"}});
  EXPECT_EQ(list.run("Pick", 0, 0), -1) << "the script runs out without an answer";
}

TEST_F(PickList, TabSkipsHiddenButtonsAndEnterOnCancelCancels) {
  CPickList list;
  fill(list, {"one", "two"});
  list.setOkButtonText(nullptr);
  list.setCancelButtonText(nullptr);
  // With both buttons hidden Tab has nowhere to go, so Enter still picks item 1, where the list
  // started.
  script({{}, {"", {kEdKeyTab}}, {"\r"}});
  EXPECT_EQ(list.run("Pick", 1, 0), 1);
  CPickList both;
  fill(both, {"one", "two"});
  script({{}, {"", {kEdKeyTab}, true}, {"\r"}});  // Shift+Tab from the list goes to Cancel
  EXPECT_EQ(both.run("Pick", 1, 0), -1);
}

TEST_F(PickList, TwentyItemsInFourColumnsMoveByAColumnOfRows) {
  CPickList list;
  for (int i = 0; i < 20; i++) list.addf("item%02d", i);
  list.setColumns(4);
  list.begin("Pick", 0, 0);
  int rows = list.rows;
  EXPECT_EQ(list.itemColumns, 4);
  // Items run down each column before the next begins, so one step right from item 0 lands on the
  // index equal to the number of rows.
  pressNow({kEdKeyRight + 256});
  list.processInput();
  EXPECT_EQ(list.current, rows);
  CEditorTools::popWindow();
}

// More forced columns than the screen holds: the columns that fit, each as wide as its text, and
// a press on an item picks it.
TEST_F(PickList, ForcedColumnsPastTheScreenKeepTheirWidth) {
  CPickList list;
  for (int i = 0; i < 200; i++) list.addf("entry number %03d", i);
  list.setColumns(1000);
  list.begin("Pick", 0, 0);
  // The clip rectangle's bounds are inclusive, hence the + 1.
  const int clientWidth = CMini3D::clipRect[2] - CMini3D::clipRect[0] + 1;
  EXPECT_GE(list.columnSetWidth, int(font.textWidth("entry number 000")) + 16);
  EXPECT_LE(list.itemColumns * list.columnSetWidth, clientWidth);
  // One row height plus 2 pixels below the top lies just inside the second row, which is item 1.
  buttons = 1, mouseX = CMini3D::clipRect[0] + 10, mouseY = CMini3D::clipRect[1] + list.rowHeight + 2;
  EXPECT_EQ(list.processPass(), -2);
  EXPECT_EQ(list.current, 1);
  CEditorTools::popWindow();
}

TEST_F(PickList, ScrollModeTwoWithADoubleClick) {
  CPickList list;
  for (int i = 0; i < 200; i++) list.addf("entry number %03d", i);
  list.begin("Pick", 0, 0);
  EXPECT_EQ(list.scrollMode, 2);
  int x = CMini3D::clipRect[0] + 10, y = CMini3D::clipRect[1] + 2 * list.rowHeight + 2;
  // Presses on item 2: the second comes 0.3 s after the first and does not choose; a third
  // within 0.25 s of the second does.
  ticks = 0;
  buttons = 1, mouseX = x, mouseY = y;
  EXPECT_EQ(list.processPass(), -2);
  EXPECT_EQ(list.current, 2);
  ticks = 353894;
  buttons = 1;
  EXPECT_EQ(list.processPass(), -2);
  EXPECT_EQ(list.chosen, 0);
  // By the step above, 353894 ticks are 0.3 s, so 100000 ticks are about 0.085 s, well within the
  // 0.25 s.
  ticks += 100000;
  buttons = 1;
  list.processPass();
  EXPECT_EQ(list.chosen, 1);
  // The pass that sees the double click sets chosen; the index comes back from the pass after it.
  EXPECT_EQ(list.processPass(), 2);
  CEditorTools::popWindow();
}

TEST_F(PickList, CopiesItsItemsToTheClipboardWithCtrlC) {
  CPickList list;
  fill(list, {"one", "two"});
  list.begin("Pick", 0, 0);
  // The arguments after the keys are Shift and Ctrl, so this is Ctrl+C. No frame has to be
  // presented before processInput sees it.
  pressNow({kEdKeyC}, false, true);
  list.processInput();
  EXPECT_STREQ(CEditorTools::getClipboardText(), "one\ntwo\n");
  CEditorTools::popWindow();
}

}  // namespace
