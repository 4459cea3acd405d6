// String lists: growth, ordering, fields, sorted inserts, duplicates and the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/clipboard.h"
#include "platform/window/msgbox.h"
#include "shape/strlist.h"

namespace {

std::vector<std::string> itemsOf(const CStrList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.getCount(); i++) out.push_back(list.get(i));
  return out;
}

CStrList listOf(std::initializer_list<const char*> texts) {
  CStrList list;
  for (const char* t : texts) list.add(t);
  return list;
}

// Sees every change through the virtual operations.
class CountingList : public CStrList {
 public:
  // Counts and then lets the base do the work, so an operation shows up here just when it goes
  // through the virtual call.
  void insert(int index, const char* text) override {
    inserts++;
    CStrList::insert(index, text);
  }
  void remove(int first, int last) override {
    removes++;
    CStrList::remove(first, last);
  }
  int inserts = 0, removes = 0;
};

TEST(StrList, GrowsTwentyBeyondTheCount) {
  CStrList list;
  list.add("a");
  // Growing makes room for the new count plus 20: the first item gives 1 + 20 = 21. Items up to
  // the 21st fit, and the 22nd gives 22 + 20 = 42.
  EXPECT_EQ(list.capacity, 21);
  for (int i = 1; i < 21; i++) list.addf("item %d", i);
  EXPECT_EQ(list.capacity, 21);
  list.add("twenty-two");
  EXPECT_EQ(list.capacity, 42);
  // Both ends are included, so this removes 21 items and leaves the last one.
  list.remove(0, 20);
  EXPECT_EQ(list.getCount(), 1);
  EXPECT_EQ(list.capacity, 42);  // removing never shrinks
  EXPECT_STREQ(list.get(0), "twenty-two");
}

TEST(StrList, InsertSetAndRanges) {
  CStrList list = listOf({"b", "d"});
  list.insert(1, "c");
  list.insert(3, "e");  // at the count: appends
  list.insert(0, "a");
  EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // A null text is stored as an empty string, so get still returns a readable pointer.
  list.set(2, nullptr);
  EXPECT_STREQ(list.get(2), "");
  // A range of one item, or one whose end lies before its start, has nothing to sort. It is
  // accepted before the indices are checked, even on an empty list, whereas 0 to 5 on five items
  // is fatal.
  list.sort(3, 3);
  list.sort(5, 2);
  CStrList empty;
  empty.sort(3, 3);
  empty.sort(5, 2);
  empty.sortAll();
  // An insert may go at the count itself, here 5, but not past it. Death tests run their statement
  // in a child process, so the list here stays as it was.
  EXPECT_DEATH(list.insert(6, "x"), "CStrList::insert - invalid index");
  EXPECT_DEATH(list.remove(2, 5), "CStrList::remove - invalid range");
  EXPECT_DEATH(list.sort(0, 5), "CStrList::sort - invalid range!");
  EXPECT_DEATH(list.swap(0, 5), "CStrList::swap - invalid indices");
  EXPECT_DEATH(list.set(5, "x"), "CStrList::set - invalid index");
  EXPECT_DEATH(list.allocate(2), "CStrList::allocate - Can't shrink list!");
  EXPECT_DEATH(empty.allocate(0), "CStrList::allocate - invalid count: 0");
}

TEST(StrList, FormattedAddIsBounded) {
  CStrList list;
  // With its terminator this text takes 1024 bytes, the most addf can format; one character more
  // ends the program. The 0 returned is the new item's index.
  std::string fits(1023, 'x');
  EXPECT_EQ(list.addf("%s", fits.c_str()), 0);
  EXPECT_EQ(std::string(list.get(0)), fits);
  std::string over(1024, 'x');
  EXPECT_DEATH(list.addf("%s", over.c_str()), "CStrList::addf - too long!");
}

TEST(StrList, SortsWithoutRegardToCaseSymbolsFirst) {
  CStrList list = listOf({"b", "A", "_x", "a"});
  list.sortAll();
  EXPECT_STREQ(list.get(0), "_x");
  // "A" and "a" compare equal, so their order is left open and just the first and last places are
  // checked.
  EXPECT_STREQ(list.get(3), "b");
  EXPECT_EQ(compareStrListText("A", "a"), 0);
  // '[' (0x5B) comes before 'a' (0x61) but after 'A' (0x41). Symbols like it sort first because
  // letters compare as lower case; folding to upper case would put them last.
  EXPECT_LT(compareStrListText("[", "a"), 0);
  EXPECT_EQ(list.findSorted("B"), 3);
  EXPECT_EQ(list.find("X"), -1);
}

TEST(StrList, SortedInsertAndDuplicates) {
  CStrList list;
  // The true argument drops a text that is already there, and "M" equals "m", so six inserts leave
  // five items.
  for (const char* t : {"m", "c", "x", "a", "M", "q"}) list.insertSorted(t, true);
  EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"a", "c", "m", "q", "x"}));
  // With false the equal text goes in as well, and the two lie side by side at 1 and 2.
  list.insertSorted("C", false);
  EXPECT_EQ(list.getCount(), 6);
  EXPECT_EQ(compareStrListText(list.get(1), "c"), 0);
  EXPECT_EQ(compareStrListText(list.get(2), "c"), 0);
  list.removeDuplicates(true);
  EXPECT_EQ(list.getCount(), 5);

  CStrList mixed = listOf({"a", "B", "A", "b"});
  // Equal items are not neighbours in this unsorted list, so each is compared with more than the
  // one before it. The first of each pair stays, in its old place.
  mixed.removeDuplicates(false);
  EXPECT_EQ(itemsOf(mixed), (std::vector<std::string>{"a", "B"}));
}

TEST(StrList, FieldsStayInsideTheirBuffers) {
  CStrList list = listOf({"name\tsize", "long-first-field\tx"});
  char field[8] = "garbage";
  list.getField(field, 0, 1, sizeof field);
  EXPECT_STREQ(field, "size");
  // A field past the last one, or an item past the end, gives an empty string and clears what the
  // buffer held before.
  list.getField(field, 0, 2, sizeof field);
  EXPECT_STREQ(field, "");
  list.getField(field, 7, 0, sizeof field);
  EXPECT_STREQ(field, "");
  list.getField(field, 1, 0, sizeof field);
  // Eight bytes hold seven characters and the terminator, so the field is cut there.
  EXPECT_STREQ(field, "long-fi");
  char first[4];
  // The copy stops at three characters, but the returned pointer still goes past the whole field
  // and its tab.
  const char* rest = nextTabField("abcdef\tgh", first, sizeof first);
  EXPECT_STREQ(first, "abc");
  EXPECT_STREQ(rest, "gh");
  // The part before the tab is what is compared, without regard to case; the rest of the text
  // doesn't matter.
  EXPECT_EQ(list.findByFirstField("NAME\tother"), 0);
  std::string huge(300, 'q');
  EXPECT_EQ(list.findByFirstField(huge.c_str()), -1);
}

TEST(StrList, CopiesAppendsAndDerivedListsSeeEveryChange) {
  CStrList a = listOf({"one", "two"});
  CStrList b(a);
  b = b;
  // The list is its own source here. The append has to stop at the two items it began with, or it
  // would keep chasing the items it adds.
  b.append(b);
  EXPECT_EQ(itemsOf(b), (std::vector<std::string>{"one", "two", "one", "two"}));
  CStrList empty;
  b = empty;
  EXPECT_EQ(b.getCount(), 0);
  b.append(empty);
  b.insertList(0, a);
  EXPECT_EQ(itemsOf(b), itemsOf(a));
  EXPECT_NE(b.get(0), a.get(0));  // owned copies

  CountingList counting;
  counting.add("x");
  counting.append(a);
  counting.removeAt(0);
  // One insert for add and one for each of the two appended items make 3; removeAt arrives as a
  // single remove.
  EXPECT_EQ(counting.inserts, 3);
  EXPECT_EQ(counting.removes, 1);
}

TEST(StrList, CopiesToTheClipboardOneItemALine) {
  // Headless mode holds for the whole process, so the earlier setting is put back at the end.
  bool wasHeadless = plat::headless();
  plat::setHeadless(true);
  CStrList list = listOf({"alpha", "", "beta"});
  list.copyToClipboard();
  std::string text;
  ASSERT_TRUE(plat::getClipboardText(&text));
  // Each item ends with a newline, the last one too, so the empty item shows as a blank line.
  EXPECT_EQ(text, "alpha\n\nbeta\n");
  plat::setHeadless(wasHeadless);
}

}  // namespace
