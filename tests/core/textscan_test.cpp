// The text scanner under the event and script languages: the standard rules for blanks, sets,
// "%n" and the first failing conversion, plain decimals only, and fields that must fit.
#include <gtest/gtest.h>

#include <string>

#include "core/state/textscan.h"

namespace {

TEST(TextScan, BlanksSetsAndTheFirstFailureStopTheScan) {
  struct SCase {
    const char* text;
    int result;
    const char* name;
    int value;
    int nameEnd, end;  // the two "%n" (-1: not reached)
  };
  // A name up to "," or ")", then optionally ",%d" and ")".
  const char* format = "( %[^,)]%n ,%d )%n";
  const SCase cases[] = {
      {"( name  ,  7 )", 2, "name  ", 7, 8, 14},
      {"(name,7)", 2, "name", 7, 5, 8},  // a blank matches none too
      {"(x)", 1, "x", 0, 2, -1},         // the "," fails: the scan stops there
      {"(,7)", 0, "", 0, -1, -1},        // an empty set fails
      {"( x, y)", 1, "x", 0, 3, -1},
      {"", -1, "", 0, -1, -1},           // ended before the first conversion
      {"(toolongforit, 1)", 0, "", 0, -1, -1},  // does not fit its 8 bytes: fails, never cut
  };
  for (const SCase& c : cases) {
    char name[8] = "";
    int value = 0, nameEnd = -1, end = -1;
    EXPECT_EQ(scanFormatted(c.text, format, name, &nameEnd, &value, &end), c.result) << c.text;
    EXPECT_STREQ(name, c.name) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(nameEnd, c.nameEnd) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

TEST(TextScan, NumbersArePlainDecimalsInRange) {
  const struct {
    const char* text;
    int result, value, end;
  } integers[] = {{"12abc", 1, 12, 2}, {" -7", 1, -7, 3}, {"abc", 0, 0, -1}, {"+", 0, 0, -1},
                  {"2147483647", 1, 2147483647, 10}, {"-2147483648", 1, INT32_MIN, 11}, {"2147483648", 0, 0, -1},
                  {"99999999999999999999", 0, 0, -1}};
  for (const auto& c : integers) {
    int value = 0, end = -1;
    EXPECT_EQ(scanFormatted(c.text, "%d%n", &value, &end), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
  const struct {
    const char* text;
    int result;
    float value;
    int end;
  } reals[] = {{"2.5)", 1, 2.5f, 3}, {"-.5", 1, -0.5f, 3}, {"1e3x", 1, 1000.0f, 3}, {"1ex", 1, 1.0f, 1},
               {"0x1F", 1, 0.0f, 1}, {"inf", 0, 0.0f, -1}, {"nan", 0, 0.0f, -1}, {".", 0, 0.0f, -1}};
  for (const auto& c : reals) {
    float value = 0;
    int end = -1;
    EXPECT_EQ(scanFormatted(c.text, "%f%n", &value, &end), c.result) << c.text;
    EXPECT_FLOAT_EQ(value, c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

}  // namespace
