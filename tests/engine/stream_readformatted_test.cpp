// The formatted reader's own rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/kvstream.h"

namespace {

// What is left unread in a memory stream.
std::string rest(CInStream* in) {
  std::string out;
  for (int c; (c = in->getChar()) >= 0;) out += char(c);
  return out;
}

// Keeps the text and the stream opened over it together. text is declared first, so it is built
// before the stream and outlives it, even when the argument was a temporary.
struct Input {
  std::string text;
  CInStreamMemory stream;
  explicit Input(const std::string& t) : text(t) { stream.open(text.data(), int(text.size())); }
};

TEST(ReadFormatted, IntegerConversions) {
  // result is the number of values stored, or -1 when the input ends before the first one; -7
  // marks a destination that was not touched. In the row ",5" the first %d finds no digit and
  // leaves -7, the comma matches, and the second %d stores 5, so one value counts.
  struct Case {
    const char* input;
    const char* format;
    int result;
    int a, b;
    const char* left;
  } cases[] = {
      {"1,2 more words\n3", "%d,%d\n", 2, 1, 2, "3"},  // a line feed skips the rest of the line
      {"x 5", "%d %d", 0, -7, -7, "x 5"},              // nothing matched: the letter stays
      {"", "%d", -1, -7, -7, ""},
      {"12345", "%3d%d", 2, 123, 45, ""},
      {"-17 +4", "%d %d", 2, -17, 4, ""},
      {"0x1F 0X10", "%x %X", 2, 31, 16, ""},
      {"1f ff", "%x %p", 2, 31, 255, ""},
      {"010 0x10", "%i %i", 2, 8, 16, ""},
      {"077 9", "%o %d", 2, 63, 9, ""},
      {"-5", "%u", 0, -7, -7, "-5"},                   // no sign for %u
      {",5", "%d,%d", 1, -7, 5, ""},                    // an empty conversion does not stop the scan
      {"42", "%d\n", 1, 42, -7, ""},                    // the end keeps what was read
      {"7;8", "%d,%d", 1, 7, -7, ";8"},                 // a literal that differs stops it
      {"4294967295", "%u", 1, -1, -7, ""},
      {"5 % 6", "%d %% %d", 2, 5, 6, ""},
      {"9 10", "%*d %d", 1, 10, -7, ""},
  };
  for (auto& c : cases) {
    Input in(c.input);
    int a = -7, b = -7;
    // A %* conversion takes no destination, so that row passes only a, and b keeps its -7.
    int r = strstr(c.format, "%*") ? readFormatted(&in.stream, c.format, &a) : readFormatted(&in.stream, c.format, &a, &b);
    EXPECT_EQ(r, c.result) << c.format << " over " << c.input;
    EXPECT_EQ(a, c.a) << c.format << " over " << c.input;
    EXPECT_EQ(b, c.b) << c.format << " over " << c.input;
    EXPECT_EQ(rest(&in.stream), c.left) << c.format << " over " << c.input;
  }
}

TEST(ReadFormatted, SizesAndReals) {
  Input in("70000 1.5 2.25e1 -.5 3");
  int16_t small = 0;
  float f = 0;
  double d = 0, e = 0;
  int i = 0;
  EXPECT_EQ(readFormatted(&in.stream, "%hd %f %lf %lg %d", &small, &f, &d, &e, &i), 5);
  EXPECT_EQ(small, int16_t(70000));  // 16 bits stored
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, 22.5);
  EXPECT_EQ(e, -0.5);
  EXPECT_EQ(i, 3);

  Input comma("1.25,2,3\n");
  float x = 0, y = 0, z = 0;
  EXPECT_EQ(readFormatted(&comma.stream, "%f,%f,%f\n", &x, &y, &z), 3);
  EXPECT_EQ(x, 1.25f);
  EXPECT_EQ(z, 3.0f);

  Input wide("3.14159");
  // The width stops the number after the four characters 3.14, and the next read goes on from
  // there.
  EXPECT_EQ(readFormatted(&wide.stream, "%4f", &f), 1);
  EXPECT_EQ(f, 3.14f);
  EXPECT_EQ(rest(&wide.stream), "159");
}

TEST(ReadFormatted, TextIsBoundedByItsDestination) {
  Input in("abcdefg rest");
  char small[4] = "zzz";
  EXPECT_EQ(readFormatted(&in.stream, "%s", small), 1);
  EXPECT_STREQ(small, "abc");               // cut to the buffer
  EXPECT_EQ(rest(&in.stream), " rest");     // the whole field was consumed

  Input quoted("\"Big Font\" \"x\"\nnext");
  char font[64];
  EXPECT_EQ(readFormatted(&quoted.stream, "\"%[^\"]\"", font), 1);
  EXPECT_STREQ(font, "Big Font");

  Input csv("name one,12\nline two\n");
  char name[32], line[32];
  int n = 0;
  // The line feed in the format takes the rest of the line, so the next call starts at "line two".
  EXPECT_EQ(readFormatted(&csv.stream, "%[^,],%d\n", name, &n), 2);
  EXPECT_STREQ(name, "name one");
  EXPECT_EQ(n, 12);
  EXPECT_EQ(readFormatted(&csv.stream, "%[^\n]\n", line), 1);
  EXPECT_STREQ(line, "line two");

  // Sets: a leading "]", ranges in either order, inversion.
  Input sets("]a- cbaZ9");
  char s1[8], s2[8], s3[8];
  // The first set takes ]a-, then %*[ ] drops the blank without using a destination, c-a takes
  // cba, and the inverted set stops at the 9: three values stored.
  EXPECT_EQ(readFormatted(&sets.stream, "%[]a-]%*[ ]%[c-a]%[^0-9]", s1, s2, s3), 3);
  EXPECT_STREQ(s1, "]a-");
  EXPECT_STREQ(s2, "cba");
  EXPECT_STREQ(s3, "Z");

  Input chars("abcdef");
  char four[4] = {'-', '-', '-', '-'};
  EXPECT_EQ(readFormatted(&chars.stream, "%3c", four), 1);
  EXPECT_EQ(std::string(four, 4), "abc-");  // no terminating zero
  char buffer[16];
  // scanText gives a size along with the pointer: 2 bytes hold one letter and the terminating
  // zero. Reading goes on at the d, behind the three letters %3c took.
  EXPECT_EQ(readFormatted(&chars.stream, "%s", scanText(buffer, 2)), 1);
  EXPECT_STREQ(buffer, "d");

  Input counted("abc 12 more");
  int consumed = -1, v = 0;
  EXPECT_EQ(readFormatted(&counted.stream, "abc %d%n", &v, &consumed), 1);
  // %n counts the characters read so far, the 6 of "abc 12", and does not add to the result.
  EXPECT_EQ(consumed, 6);
}

TEST(ReadFormatted, EndAndUnknownConversions) {
  Input empty("   ");
  char word[8];
  // %s skips the blanks and then meets the end with nothing stored.
  EXPECT_EQ(readFormatted(&empty.stream, "%s", word), -1);

  Input partial("12 ab");
  int a = 0, b = 0;
  EXPECT_EQ(readFormatted(&partial.stream, "%d %d", &a, &b), 1);

  // An unknown letter is read as an ordinary character of the format.
  Input odd("5y6");
  EXPECT_EQ(readFormatted(&odd.stream, "%d%y%d", &a, &b), 2);
  EXPECT_EQ(b, 6);
}

TEST(ReadFormattedDeathTest, DestinationsMustFitTheirConversions) {
  Input in("1 2");
  float f;
  // Each of these calls runs in a child process, so the parent's stream stays where it was and
  // each call starts from the 1.
  EXPECT_DEATH(readFormatted(&in.stream, "%d", &f), "readFormatted - argument 1 does not fit \"%d\"");
  int i;
  EXPECT_DEATH(readFormatted(&in.stream, "%d %d", &i), "readFormatted - too few arguments");
  int16_t s;
  // A 16-bit destination needs %hd, as used further up; a plain %d asks for a full int.
  EXPECT_DEATH(readFormatted(&in.stream, "%d", &s), "does not fit");
}

}  // namespace
