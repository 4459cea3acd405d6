#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/textutil.h"

namespace {

TEST(TextUtil, TrimSkipCutStrip) {
  char a[] = " \t\r\n hello world \v\f ";
  trimBlanks(a);
  EXPECT_STREQ(a, "hello world");
  char blanks[] = " \t \n";
  trimBlanks(blanks);
  EXPECT_STREQ(blanks, "");
  EXPECT_STREQ(skipBlanks("  \tx y"), "x y");

  char line[] = "key = 1 // note";
  EXPECT_EQ(cutLineComment(line), line + 8);
  EXPECT_STREQ(line, "key = 1 ");
  char none[] = "plain";
  EXPECT_EQ(cutLineComment(none), nullptr);

  char q[] = "\"quoted\"";
  stripQuotes(q);
  EXPECT_STREQ(q, "quoted");
  char one[] = "\"";
  stripQuotes(one);
  EXPECT_STREQ(one, "");
}

TEST(TextUtil, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* text;
    bool caseSensitive;
    bool match;
  } cases[] = {
      {"*.TEX", "wall.tex", false, true},  {"*.TEX", "wall.tex", true, false},
      {"a?c", "abc", true, true},          {"a?c", "ac", true, false},
      {"*", "", true, true},               {"abc", "abcd", true, false},
      {"abc", "abc", true, true},          {"a*b*c", "aXXbYc", true, true},
      {"a*b*c", "aXXbY", true, false},     {"*x", "xxxx", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcardMatch(c.pattern, c.text, c.caseSensitive), c.match) << c.pattern << " / " << c.text;
}

}  // namespace
