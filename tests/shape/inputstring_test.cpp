/*
 * Exercises CInputString, an editable text field: insertion against its limit, selection,
 * clipboard keys, hidden text and drawing. init() puts the caret at the end and selects the text;
 * pressNow() then supplies keys and processKeys() acts on them. The table runs one action per case
 * on a new field and compares text, length and caret afterwards.
 */
#include "shape/inputstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "kitfixture.h"
#include "platform/window/clipboard.h"

using kittest::KitTest;

namespace {

using InputField = KitTest;

TEST_F(InputField, EditingTable) {
  struct Case {
    const char* name;
    const char* initial;
    int limit;
    std::function<void(CInputString&, KitTest&)> act;
    const char* text;
    int caret;
  } cases[] = {
      {"limit 30 holds 29", "", 30,
       [](CInputString& f, KitTest&) {
         // The limit counts the terminator, so 29 of the 40 characters fit: the 26 letters, then
         // a, b and c. The other 11 are dropped.
         for (int i = 0; i < 40; i++) f.insertChar('a' + i % 26, 1);
       },
       "abcdefghijklmnopqrstuvwxyzabc", 29},
      {"full field: middle insert drops the last", "abcdefghijklmnopqrstuvwxyzabc", 30,
       [](CInputString& f, KitTest&) {
         // Only the caret moves, and insertChar() puts Z in without replacing the text that init()
         // selected. The last c falls off to make room.
         f.caret = 1;
         f.insertChar('Z', 1);
       },
       "aZbcdefghijklmnopqrstuvwxyzab", 2},
      {"full field: insert at the end does nothing", "abcdefghijklmnopqrstuvwxyzabc", 30,
       [](CInputString& f, KitTest&) { f.insertChar('Z', 1); }, "abcdefghijklmnopqrstuvwxyzabc", 29},
      {"initial text is selected: Delete removes it", "abc", 30,
       [](CInputString& f, KitTest& t) {
         t.pressNow({kEdKeyDelete + 256});
         f.processKeys();
       },
       "", 0},
      {"Left collapses the selection at caret 2", "abc", 30,
       [](CInputString& f, KitTest& t) {
         t.pressNow({kEdKeyLeft + 256});
         f.processKeys();
         // Caret and anchor meet at 2, one left of the end, which leaves the selection empty.
         EXPECT_EQ(f.anchor, 2);
       },
       "abc", 2},
      {"Shift+Delete on an empty selection does nothing", "abc", 30,
       [](CInputString& f, KitTest& t) {
         // init() selected the whole text, so without this call the key would cut abc and
         // overwrite the clipboard.
         f.collapseSelection();
         CEditorTools::setClipboardText("before");
         t.pressNow({kEdKeyDelete + 256}, true);
         f.processKeys();
         EXPECT_STREQ(CEditorTools::getClipboardText(), "before");
       },
       "abc", 3},
      {"paste turns a tab into a space and drops a line feed", "", 30,
       [](CInputString& f, KitTest&) {
         CEditorTools::setClipboardText("a\tb\nc");
         f.paste();
       },
       "a bc", 4},
      {"Ctrl+X cuts the selection to the clipboard", "hello", 30,
       [](CInputString& f, KitTest& t) {
         t.pressNow({kEdKeyX}, false, true, "x");
         f.processKeys();
         EXPECT_STREQ(CEditorTools::getClipboardText(), "hello");
         EXPECT_FALSE(CEditorTools::hasTypedChar()) << "the letter does not reach the prompt";
       },
       "", 0},
      {"Ctrl+V replaces the selection", "old", 30,
       [](CInputString& f, KitTest& t) {
         CEditorTools::setClipboardText("new");
         t.pressNow({kEdKeyV}, false, true);
         f.processKeys();
       },
       "new", 3},
      {"limit 500 holds 298", "", 500,
       [](CInputString& f, KitTest&) {
         for (int i = 0; i < 400; i++) f.insertChar('q', 1);
         // The field lowers the limit it was given: 500 becomes 299, which leaves room for 298
         // characters and the terminator.
         EXPECT_EQ(f.limit, 299);
       },
       nullptr, 298},
      {"init copies at most limit - 1", "abcdef", 4, [](CInputString&, KitTest&) {}, "abc", 3},
      {"limit 1 accepts nothing", "", 1, [](CInputString& f, KitTest&) { f.insertChar('a', 1); }, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInputString f;
    f.init(c.initial, c.limit, 0);
    c.act(f, *this);
    // A null text means that the case checks only length and caret.
    if (c.text) {
      EXPECT_STREQ(f.text, c.text);
    }
    EXPECT_EQ(f.length, int(strlen(f.text)));
    EXPECT_EQ(f.caret, c.caret);
  }
}

TEST_F(InputField, HiddenTextNeverReachesTheClipboard) {
  CInputString f;
  f.init("secret", 30, 1);
  CEditorTools::setClipboardText("public");
  // init() selected the text, so each copy or cut key here has something it could take. The cuts
  // must not remove the text either.
  for (int key : {kEdKeyC, kEdKeyX}) {
    pressNow({key}, false, true);
    f.processKeys();
  }
  pressNow({kEdKeyInsert + 256}, false, true);
  f.processKeys();
  pressNow({kEdKeyDelete + 256}, true);
  f.processKeys();
  EXPECT_STREQ(f.text, "secret");
  EXPECT_STREQ(CEditorTools::getClipboardText(), "public");
  std::string system;
  // The platform's clipboard is read as well, since the kit's own getter alone wouldn't show what
  // other programs can paste.
  ASSERT_TRUE(plat::getClipboardText(&system));
  EXPECT_EQ(system, "public");
  // Positions in a hidden field are measured on asterisks, three of them here, and not on the
  // letters "sec".
  EXPECT_EQ(f.calcX(3), int(font.textWidth("***")));
}

TEST_F(InputField, DrawsTheSelectionBehindTheText) {
  CInputString f;
  f.init("abc", 30, 0);
  f.draw(100, 100);
  // The software fill rounds each channel by a step or two.
  auto near = [](uint32_t a, uint32_t b) {
    // shift runs over 0, 8 and 16, so the three colour channels are compared and alpha is left
    // out.
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 3) return false;
    return true;
  };
  EXPECT_TRUE(near(frame->at(102, 104), gEdColours[9])) << "the selection fill inside a glyph";
  EXPECT_TRUE(near(frame->at(100, 104), gEdColours[10])) << "the text over it";
}

}  // namespace
