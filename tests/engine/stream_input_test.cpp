// Input streams: the read window, text mode and put-back, the line readers, seeking, the handle
// cache and copying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "engine/math/random.h"
#include "podfixture.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "workfolder.h"

namespace {

using testutil::WorkFolder;

std::vector<int> drain(CInStream* in) {
  std::vector<int> out;
  for (int c; (c = in->getChar()) >= 0;) out.push_back(c);
  return out;
}

TEST(InStreamFile, TextModeFoldsCarriageReturnsAndPutsLineEndsBackWhole) {
  WorkFolder dir;
  ASSERT_TRUE(tools::writeFile(dir / "t.txt", std::string("a\r\nb\rc\n")));

  CInStreamFile text("t.txt", 0);
  ASSERT_TRUE(text.isOpen());
  EXPECT_EQ(text.getChar(), 'a');
  EXPECT_EQ(text.peekChar(), 10);
  EXPECT_EQ(text.getChar(), 10);
  EXPECT_EQ(text.ungetChar(10), 1);
  EXPECT_EQ(text.tell(), 1);  // back on the carriage return
  EXPECT_EQ(text.getChar(), 10);
  EXPECT_EQ(drain(&text), (std::vector<int>{'b', 10, 'c', 10}));
  EXPECT_EQ(text.getChar(), -1);
  EXPECT_EQ(text.isEof(), 1);

  ASSERT_TRUE(text.seek(0, 0));
  char raw[16] = {};
  EXPECT_EQ(text.read(raw, 16), 7);  // read never folds
  EXPECT_EQ(std::string(raw), "a\r\nb\rc\n");
  EXPECT_EQ(text.read(raw, 16), -1);

  CInStreamFile binary("t.txt", 1);
  EXPECT_EQ(drain(&binary), (std::vector<int>{'a', 13, 10, 'b', 13, 'c', 10}));

  char bytes[] = {'a', 13, 10};
  CInStreamMemory memory(bytes, 3);
  EXPECT_EQ(drain(&memory), (std::vector<int>{97, 13, 10}));

  text.close();
  EXPECT_EQ(text.getChar(), -2);
  EXPECT_EQ(text.read(raw, 1), -2);
  EXPECT_EQ(text.isEof(), -1);
  EXPECT_EQ(text.ungetChar('x'), 0);
  CInStreamMemory closed;
  EXPECT_EQ(closed.getChar(), -1);  // the end is tested first
  EXPECT_EQ(closed.seek(0, 0), -2);
  EXPECT_EQ(closed.tell(), -1);
}

TEST(InStreamFile, SeekLimits) {
  char bytes[] = "0123456789";
  CInStreamMemory memory(bytes, 10);
  WorkFolder dir;
  ASSERT_TRUE(tools::writeFile(dir / "d.bin", bytes, 10));
  CInStreamFile file("d.bin", 1);
  for (CInStream* in : {static_cast<CInStream*>(&memory), static_cast<CInStream*>(&file)}) {
    EXPECT_EQ(in->seek(10, 0), 1);
    EXPECT_EQ(in->isEof(), 1);
    EXPECT_EQ(in->seek(1, 1), 0);
    EXPECT_EQ(in->tell(), 10);
    EXPECT_EQ(in->seek(-3, 2), 1);
    EXPECT_EQ(in->getChar(), '7');
    EXPECT_EQ(in->seek(-9, 1), 0);
    EXPECT_EQ(in->seek(0, 3), 0);
    EXPECT_EQ(in->tell(), 8);
  }
}

// A range inside a pod that starts off a 4 KB boundary and spans several windows reads back
// exactly, whatever mix of getChar, read and seek is used.
TEST(InStreamFile, ReadsARangeThroughTheWindow) {
  WorkFolder dir;
  testutil::PodHooks hooks;
  std::vector<uint8_t> data(10000);
  for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i * 7 + i / 251);
  testutil::writeTestPod(dir / "w.pod", tools::PodLayout::Pod2,
                         {{"pad.bin", std::vector<uint8_t>(1234, 0xEE), 0}, {"data.bin", data, 0}});
  ASSERT_TRUE(hooks.mount("w.pod"));

  CInStreamFile in;
  ASSERT_TRUE(in.open("", "DATA.BIN", 1));
  std::vector<uint8_t> got;
  for (int i = 0; i < 3000; i++) got.push_back(uint8_t(in.getChar()));
  uint8_t chunk[777];
  for (int n; (n = in.read(chunk, sizeof chunk)) > 0;) got.insert(got.end(), chunk, chunk + n);
  EXPECT_EQ(got, data);
  EXPECT_EQ(in.getChar(), -1);

  for (int at : {9999, 0, 4095, 4096, 8191, 5000}) {
    ASSERT_EQ(in.seek(at, 0), 1);
    EXPECT_EQ(in.getChar(), data[size_t(at)]) << at;
  }
}

TEST(LineReaders, ReadLineSkipLinesAndWhiteSpace) {
  char text[] = "abcdef\nxy";
  CInStreamMemory in(text, int(strlen(text)));
  char line[4];
  EXPECT_EQ(readLine(&in, line, sizeof line), 3);
  EXPECT_STREQ(line, "abc");
  EXPECT_EQ(readLine(&in, line, sizeof line), 2);
  EXPECT_STREQ(line, "xy");
  EXPECT_EQ(readLine(&in, line, sizeof line), -1);
  EXPECT_STREQ(line, "");

  char crlf[] = "one\r\ntwo\r\n";
  CInStreamMemory in2(crlf, int(strlen(crlf)));
  char buffer[16];
  EXPECT_EQ(readLine(&in2, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "one");  // carriage returns are dropped even from a memory stream

  char lines[] = "1\n2\n3";
  CInStreamMemory in3(lines, int(strlen(lines)));
  EXPECT_EQ(skipLines(&in3, 2), 2);
  EXPECT_EQ(in3.getChar(), '3');
  EXPECT_EQ(skipLines(&in3, 1), -1);

  char blanks[] = " \t\r\n\v\fX";
  CInStreamMemory in4(blanks, int(strlen(blanks)));
  EXPECT_EQ(skipWhiteSpace(&in4), 0);
  EXPECT_EQ(in4.getChar(), 'X');
  EXPECT_EQ(skipWhiteSpace(&in4), -1);
}

// Six mounted pods of one file each, f0.txt .. f5.txt in p0.pod .. p5.pod, and an empty cache.
void mountSixPods(const WorkFolder& dir, testutil::PodHooks* hooks) {
  for (int i = 0; i < 6; i++) {
    std::string pod = "p" + std::to_string(i) + ".pod";
    testutil::writeTestPod(dir / pod, tools::PodLayout::Pod2, {{"f" + std::to_string(i) + ".txt", {'x'}, 0}});
    ASSERT_TRUE(hooks->mount(pod));
  }
  clearHandleCache();
}

// Reads each of the six pods' files, all open at once, and closes them: the sixth close finds
// the cache full.
void readSixPods() {
  CInStreamFile streams[6];
  for (int i = 0; i < 6; i++) ASSERT_TRUE(streams[i].open("", ("f" + std::to_string(i) + ".txt").c_str(), 1));
}

TEST(HandleCache, KeepsFivePodHandlesAndDropsThemByName) {
  WorkFolder dir;
  testutil::PodHooks hooks;
  ASSERT_TRUE(tools::makeFolders(dir / "other"));
  ASSERT_NO_FATAL_FAILURE(mountSixPods(dir, &hooks));
  ASSERT_NO_FATAL_FAILURE(readSixPods());
  EXPECT_EQ(countCachedHandles(), 5);  // the sixth close replaced a slot

  // A cached pod handle is taken again by the next open of a file in that pod (the last one
  // closed is surely cached).
  int before = countCachedHandles();
  {
    CInStreamFile again;
    ASSERT_TRUE(again.open("", "f0.txt", 1));
    EXPECT_EQ(countCachedHandles(), before - 1);
  }

  // Only the file name counts: another folder and another case still match.
  int cached = countCachedHandles();
  closeCachedHandles("other\\P0.POD");
  EXPECT_EQ(countCachedHandles(), cached - 1);

  // A plain disk file is closed, never cached.
  ASSERT_TRUE(tools::writeFile(dir / "loose.txt", "x"));
  cached = countCachedHandles();
  { CInStreamFile loose("loose.txt", 1); }
  EXPECT_EQ(countCachedHandles(), cached);

  closeAllCachedHandles();
  EXPECT_EQ(countCachedHandles(), 0);
}

// Which slot a full cache gives up is drawn from the file layer's own state: when a file is read
// hangs on the drawing path and on what was loaded before, and must not move the game's sequence.
TEST(HandleCache, AFullCacheLeavesTheGamesRandomSequenceAlone) {
  WorkFolder dir;
  testutil::PodHooks hooks;
  ASSERT_NO_FATAL_FAILURE(mountSixPods(dir, &hooks));
  seedRandom(11);
  const int next = randomDraw();
  seedRandom(11);
  ASSERT_NO_FATAL_FAILURE(readSixPods());
  ASSERT_EQ(countCachedHandles(), 5);
  EXPECT_EQ(randomDraw(), next);
  closeAllCachedHandles();
}

TEST(CopyStream, CopiesTheCountOrWhatThereIs) {
  std::vector<char> data(1000);
  for (size_t i = 0; i < data.size(); i++) data[i] = char(i);
  CInStreamMemory in(data.data(), 1000);
  COutStreamMemory out;
  EXPECT_EQ(copyStream(&in, &out, 1000), 1000);
  EXPECT_EQ(out.highWaterMark(), 1000);
  EXPECT_EQ(memcmp(out.data(), data.data(), 1000), 0);

  CInStreamMemory shortIn(data.data(), 300);
  COutStreamMemory out2;
  EXPECT_EQ(copyStream(&shortIn, &out2, 1000), 300);
  EXPECT_EQ(copyStream(&shortIn, &out2, 10), -1);  // nothing left
  EXPECT_EQ(copyStream(&shortIn, &out2, 0), 0);

  CInStreamMemory in3(data.data(), 1000);
  char small[10];
  COutStreamMemory full(small, 10);
  EXPECT_EQ(copyStream(&in3, &full, 100), -2);  // a short write
}

}  // namespace
