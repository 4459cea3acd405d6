#include <gtest/gtest.h>

#include <string>

#include "engine/draw/textwrap.h"

namespace {

// Letters 5 pixels wide, blanks 3, dots 2, one pixel between glyphs.
class WrapFont : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int c = 33; c < 127; c++) font.glyphs[c].width = 5;
    font.glyphs[int(' ')].width = 3;
    font.glyphs[int('.')].width = 2;
  }
  std::string line(const char* text, int width, int flags, int* status, int* consumed) {
    char out[64];
    *status = font.wrapLine(text, out, sizeof out, width, flags, consumed);
    return out;
  }
  CFont font;
};

TEST_F(WrapFont, WrapLineBreaksAtBlanks) {
  ASSERT_EQ(font.textWidth("hello "), 33);
  ASSERT_EQ(font.textWidth("hello w"), 39);
  int status, consumed;
  EXPECT_EQ(line("hello world", 35, 0x2F, &status, &consumed), "hello");
  EXPECT_EQ(status, kWrapTooWide);
  EXPECT_EQ(consumed, 6);
  EXPECT_EQ(line(&"hello world"[6], 35, 0x2F, &status, &consumed), "world");
  EXPECT_EQ(status, kWrapEnd);

  // A word wider than the line breaks where it stops fitting, or not at all without 0x10/0x20.
  EXPECT_EQ(line("abcdefgh", 20, 0x2F, &status, &consumed), "abc");
  EXPECT_EQ(consumed, 3);
  EXPECT_EQ(line("  abcdefgh", 20, 0x0F, &status, &consumed), "");
  EXPECT_EQ(status, kWrapTooWide);
  EXPECT_EQ(consumed, 2);

  // A line break ends the line and is consumed with 0x08; without it, it is a break point.
  EXPECT_EQ(line("ab\ncd", 100, 0x2F, &status, &consumed), "ab");
  EXPECT_EQ(status, kWrapNewline);
  EXPECT_EQ(consumed, 3);
  EXPECT_EQ(line("ab\ncd", 100, 0x27, &status, &consumed), "abcd");

  // A small destination fills up.
  char small[4];
  EXPECT_EQ(font.wrapLine("abcdef", small, sizeof small, 1000, 0x2F, &consumed), kWrapFull);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(consumed, 3);

  // Appending continues the text in the destination.
  char joined[64] = "ab";
  font.wrapLine("cd", joined, sizeof joined, 1000, 0x40, nullptr);
  EXPECT_STREQ(joined, "abcd");
}

TEST_F(WrapFont, WrapIntoLinesAndIntoOneBuffer) {
  ASSERT_EQ(font.textWidth("aa bb "), 31);
  char buffer[64];
  EXPECT_EQ(font.wrapText("aa bb cc", buffer, sizeof buffer, 31), 2);
  EXPECT_STREQ(buffer, "aa bb\ncc");
  EXPECT_EQ(font.wrapText(nullptr, buffer, sizeof buffer, 31), 0);
  EXPECT_STREQ(buffer, "");
  // A full destination ends the text after counting the line it was filling.
  char tight[7];
  EXPECT_EQ(font.wrapText("aa bb cc", tight, sizeof tight, 31), 1);
  EXPECT_STREQ(tight, "aa bb");

  char lines[4][16];
  EXPECT_EQ(font.wrapTextLines("aa bb cc", &lines[0][0], 4, 16, 31), 2);
  EXPECT_STREQ(lines[0], "aa bb");
  EXPECT_STREQ(lines[1], "cc");
  EXPECT_EQ(font.wrapTextLines("aa bb cc dd ee ff", &lines[0][0], 2, 16, 31), 2);
  EXPECT_EQ(font.wrapTextLines("aa bb cc ", &lines[0][0], 4, 16, 31), 2);

  EXPECT_EQ(font.wrapTextLinesSimple("aa bb cc", &lines[0][0], 4, 16, 11), 3);
  EXPECT_STREQ(lines[0], "aa");
  EXPECT_STREQ(lines[1], "bb");
  EXPECT_STREQ(lines[2], "cc");
}

TEST_F(WrapFont, FitTextEndsACutTextWithDots) {
  struct Case {
    const char* text;
    int size, width;
    const char* result;
  } cases[] = {
      {"abcdefghij", 64, 40, "abcde..."},
      {"abc", 64, 40, "abc"},
      {"abcdef", 3, 1000, ".."},
      {"abcdefgh", 6, 1000, "ab..."},
      {nullptr, 8, 40, ""},
  };
  for (const Case& c : cases) {
    char out[64] = "junk";
    font.fitText(c.text, out, c.size, c.width);
    EXPECT_STREQ(out, c.result) << (c.text ? c.text : "null");
  }
  font.fitText("abc", nullptr, 8, 40);  // no destination: nothing happens
}

}  // namespace
