// Output streams and the formatted writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "workfolder.h"

namespace {

using testutil::WorkFolder;

std::string written(COutStreamMemory& out) {
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(out.highWaterMark()));
}

TEST(OutStreamFile, TextModeWritesCrLfAndMakesItsFolders) {
  WorkFolder dir;
  {
    COutStreamFile out("logs\\day\\a.txt", "wt");
    ASSERT_TRUE(out.isOpen());
    // Results count the caller's characters, not the bytes on disk: "key=value\n" is 10 although
    // its line feed becomes two bytes, and the write below gives 4 where 6 bytes reach the file.
    EXPECT_EQ(writeFormatted(&out, "%s=%s\n", "key", "value"), 10);
    EXPECT_EQ(out.write("x\ny\n", 4), 4);
    EXPECT_EQ(out.putChar('\n'), 0);
    EXPECT_TRUE(out.isOk());
  }
  EXPECT_EQ(testutil::readText(dir / "logs/day/a.txt"), "key=value\r\nx\r\ny\r\n\r\n");

  {
    COutStreamFile out;
    ASSERT_TRUE(out.open("logs", "B.bin", "wb"));
    EXPECT_EQ(out.write("1\n2", 3), 3);
    EXPECT_EQ(out.tell(), 3);
  }
  EXPECT_EQ(testutil::readText(dir / "logs/B.bin"), "1\n2");

  {
    COutStreamFile out("LOGS\\b.BIN", "at");  // appends to the existing file, in any case
    writeFormatted(&out, "%d\n", 3);
  }
  // The 3 lands straight behind the 2, as the binary file had no line end. The appended line feed
  // becomes two bytes, while the old one stays single.
  EXPECT_EQ(testutil::readText(dir / "logs/B.bin"), "1\n23\r\n");

  COutStreamFile closed;
  EXPECT_EQ(closed.putChar('x'), -2);
  EXPECT_EQ(closed.write("x", 1), -2);
  EXPECT_EQ(closed.tell(), -1);
}

TEST(OutStreamFile, BackupKeepsThePreviousFileUntilACleanClose) {
  WorkFolder dir;
  ASSERT_TRUE(tools::writeFile(dir / "locked.ini", "keep"));
  ASSERT_TRUE(setFileReadOnly("locked.ini", kAttrReadOnly));
  COutStreamFile out;
  // Has to be set before the open, which is what puts the old content aside under the name with
  // .$bak$ added; close removes that copy.
  out.backup = 1;
  // The read-only file refuses the open and keeps its content, and the same stream object can then
  // be opened on another path.
  EXPECT_EQ(out.openPath("locked.ini", "wt"), 0);
  EXPECT_EQ(testutil::readText(dir / "locked.ini"), "keep");

  ASSERT_TRUE(tools::writeFile(dir / "game.ini", "old"));
  ASSERT_EQ(out.openPath("game.ini", "wt"), 1);
  EXPECT_EQ(testutil::readText(dir / "game.ini.$bak$"), "old");
  writeFormatted(&out, "new");
  out.close();
  EXPECT_FALSE(testutil::fileExists(dir / "game.ini.$bak$"));
  EXPECT_EQ(testutil::readText(dir / "game.ini"), "new");
}

// /dev/full takes the open and refuses the data for want of space. Four characters can wait in a
// buffer until the close, so the error may first show there. The block runs in a child process,
// which must die with this message.
TEST(OutStreamFileDeathTest, AWriteErrorIsFatalEvenWhenOnlyTheCloseSeesIt) {
  EXPECT_DEATH(
      {
        COutStreamFile out("/dev/full", "wb");
        writeFormatted(&out, "%s", "lost");
        out.close();
      },
      "Error writing file '/dev/full'");
}

TEST(OutStreamMemory, FixedAndGrowingBlocks) {
  char buffer[4];
  COutStreamMemory fixed(buffer, 4);
  EXPECT_EQ(fixed.write("abcd", 4), 4);
  EXPECT_EQ(fixed.putChar('e'), -1);
  EXPECT_EQ(fixed.write("e", 1), -1);
  COutStreamMemory fixed2(buffer, 4);
  // A write that fits in part stores what it can and gives that count, 4 of 6; the -1 above came
  // from a block already full.
  EXPECT_EQ(fixed2.write("123456", 6), 4);
  EXPECT_EQ(fixed2.seek(5, 0), 0);  // beyond a fixed block

  // A seek from the end counts from the end of the block, which grows in steps of 16384 bytes at
  // least, a write's beyond what it needs.
  COutStreamMemory grow;
  ASSERT_EQ(grow.seek(0, 2), 1);
  EXPECT_EQ(grow.tell(), 0);
  EXPECT_EQ(grow.putChar('x'), 0);
  ASSERT_EQ(grow.seek(0, 2), 1);
  EXPECT_EQ(grow.tell(), 16384);
  COutStreamMemory big;
  std::string block(20000, 'q');
  // The 20000 bytes needed plus a step of 16384 make a block of 36384, so 100 before its end is
  // 36284.
  EXPECT_EQ(big.write(block.data(), 20000), 20000);
  ASSERT_EQ(big.seek(-100, 2), 1);
  EXPECT_EQ(big.tell(), 36284);

  COutStreamMemory ten;
  ten.write("0123456789", 10);
  int size = 0;
  // detach reports the bytes written, 10, not the size of the block, and the caller now owns the
  // memory and frees it.
  void* data = ten.detach(&size);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(memcmp(data, "0123456789", 10), 0);
  free(data);
  // Empty again: no block left, and what is written next starts a new one.
  EXPECT_EQ(ten.tell(), 0);
  ASSERT_EQ(ten.seek(0, 2), 1);
  EXPECT_EQ(ten.tell(), 0);
  EXPECT_EQ(ten.write("ab", 2), 2);
  data = ten.detach(&size);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(memcmp(data, "ab", 2), 0);
  free(data);

  COutStreamMemory text;
  writeFormatted(&text, "line one\nline two\n");
  CInStreamMemory in;
  text.moveToInStream(&in);
  char line[32];
  EXPECT_EQ(readLine(&in, line, sizeof line), 8);
  EXPECT_EQ(readLine(&in, line, sizeof line), 8);
  EXPECT_STREQ(line, "line two");

  // A caller's buffer handed on is not freed by the input stream.
  char mine[8];
  COutStreamMemory fixedText(mine, 8);
  fixedText.write("ab", 2);
  CInStreamMemory in2;
  fixedText.moveToInStream(&in2);
  EXPECT_EQ(in2.getChar(), 'a');
  in2.close();

  COutStreamCount count;
  count.write("abc", 3);
  count.putChar('d');
  count.seek(1, 0);
  // Moving back to 1 leaves the maximum at 4, the 3 bytes of the write and the 1 of putChar.
  EXPECT_EQ(count.tell(), 1);
  EXPECT_EQ(count.maximum, 4);
  EXPECT_EQ(count.seek(-1, 0), 0);
}

TEST(WriteFormatted, TakesEachArgumentWithItsOwnType) {
  COutStreamMemory out;
  int n = -1;
  long long big = 1234567890123LL;
  int r = writeFormatted(&out, "%5.2f|%lld|%c|%-4s|%*d|%x|%n|%%|%g|%lu|%hd", 3.14159, big, 'z', "ab", 6, 42, 255, &n,
                         0.5, 99ul, short(-3));
  std::string expected = " 3.14|1234567890123|z|ab  |    42|ff||%|0.5|99|-3";
  EXPECT_EQ(written(out), expected);
  EXPECT_EQ(r, int(expected.size()));
  // The 37 characters in front of %n are 6 for the real, 14 for the long number, then 2, 5, 7 and
  // 3, each with its bar. %n adds no text itself, so two bars meet there.
  EXPECT_EQ(n, 37);

  COutStreamMemory five;
  writeFormatted(&five, "hello%n", &n);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(five.highWaterMark(), 5);

  // One conversion is cut to the bounded buffer.
  COutStreamMemory cut;
  std::string huge(3000, 'w');
  EXPECT_EQ(writeFormatted(&cut, "%s", huge.c_str()), 2047);

  COutStreamMemory open;
  char endsInside[] = "100%";  // ends inside a conversion: written as it stands
  EXPECT_EQ(writeFormatted(&open, endsInside), 4);
  EXPECT_EQ(written(open), "100%");

  char two[2];
  COutStreamMemory full(two, 2);
  // Two characters fit and the third does not: the result is the failure, not a count of 2.
  EXPECT_EQ(writeFormatted(&full, "abc"), -1);  // the stream's first negative result
}

TEST(DebugStream, SendsWholeLinesOrFullBuffers) {
  testing::internal::CaptureStdout();
  std::string text(300, 'd');
  // The global stream holds 256 characters: the first 256 of the 300 go out at once and 44 wait
  // for the line feed written below. These numbers need its buffer to be empty when the test
  // starts.
  gDebugStream.write(text.data(), 300);
  std::string first = testing::internal::GetCapturedStdout();
  EXPECT_EQ(first, std::string(256, 'd'));
  testing::internal::CaptureStdout();
  writeFormatted(&gDebugStream, "\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(44, 'd') + "\n");
  EXPECT_EQ(gDebugStream.seek(0, 0), 0);
  EXPECT_EQ(gDebugStream.tell(), -1);
}

}  // namespace
