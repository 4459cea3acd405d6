#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cstdlib>

#include "engine/base/fatal.h"
#include "engine/base/stub.h"
#include "engine/base/timer.h"
#include "testutil.h"

namespace {

uint32_t gFakeTicks = 0;
uint32_t fakeClock() { return gFakeTicks; }

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

// Four threads log at once, to standard output and to the log file, written at once or a frame at
// a time; every line comes out whole, and each thread's lines arrive complete and in its own order.
class DebugLogThreads : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(WrittenAtOnceOrByFrame, DebugLogThreads, ::testing::Bool());

TEST_P(DebugLogThreads, LinesFromFourThreadsStayWhole) {
  testutil::TempFolder dir;
  std::string logPath = dir / "debug.txt";
  setLogFile(logPath.c_str());
  if (GetParam()) startFrameDebugLog(fakeClock);
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  testing::internal::CaptureStdout();
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
      threads.emplace_back([t] {
        std::string filler(40 + 30 * t, char('a' + t));
        for (int i = 0; i < kLines; i++) debugPrintf("thread %d line %d %s end\n", t, i, filler.c_str());
      });
    for (std::thread& th : threads) th.join();
  }
  startFrameDebugLog(nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  setLogFile(nullptr);

  for (const std::string& text : {out, testutil::readText(logPath)}) {
    std::istringstream in(text);
    std::string line;
    int next[kThreads] = {};
    int total = 0;
    while (std::getline(in, line)) {
      int t = -1, i = -1;
      char filler[512] = "";
      ASSERT_EQ(sscanf(line.c_str(), "thread %d line %d %511s end", &t, &i, filler), 3) << line;
      ASSERT_TRUE(t >= 0 && t < kThreads) << line;
      EXPECT_EQ(std::string(filler), std::string(40 + 30 * t, char('a' + t))) << line;
      EXPECT_EQ(line.substr(line.size() - 4), " end") << line;
      EXPECT_EQ(i, next[t]++) << line;
      total++;
    }
    EXPECT_EQ(total, kThreads * kLines);
  }
}

// A frame's lines reach the file at its end; a whole line that comes every frame is written three
// times a second with the count of the others; parts of lines are never counted.
TEST(DebugLog, ALineRepeatedEveryFrameIsWrittenThreeTimesASecondWithItsCount) {
  testutil::TempFolder dir;
  const std::string logPath = dir / "debug.txt";
  // The log starts at a line's start: a line some earlier text left open would take the first
  // line here as its end, and that is never counted.
  testing::internal::CaptureStdout();
  debugPrint("\n");
  testing::internal::GetCapturedStdout();
  setLogFile(logPath.c_str());
  gFakeTicks = 0;
  startFrameDebugLog(fakeClock);
  testing::internal::CaptureStdout();
  for (uint32_t frame = 0; frame < 60; frame++) {  // two seconds at 30 frames a second
    gFakeTicks = frame * kTicksPerSecond / 30;
    debugPrint("Too many actors in the list\n");
    debugPrintf("frame %u\n", frame);
    debugPrint("part ");
    debugPrint("part\n");
    if (frame == 0) {
      EXPECT_FALSE(testutil::fileExists(logPath)) << "written before the frame's end";
    }
    endDebugLogFrame();
  }
  gFakeTicks += 2 * kTicksPerSecond;
  endDebugLogFrame();
  startFrameDebugLog(nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  setLogFile(nullptr);

  for (const std::string& text : {out, testutil::readText(logPath)}) {
    EXPECT_EQ(countOf(text, "Too many actors in the list\n"), 6u) << text;
    EXPECT_EQ(countOf(text, "(the line \"Too many actors in the list\" came 27 more times within a second)\n"), 2u);
    EXPECT_EQ(countOf(text, "frame "), 60u);
    EXPECT_EQ(countOf(text, "part part\n"), 60u);
  }
}

// What the game logged before a crash or a fatal error is in the log, though the frame never ended.
TEST(DebugLogDeathTest, ACrashOrFatalErrorKeepsWhatTheFrameLogged) {
  // Forked, so the child logs into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  testutil::TempFolder dir;
  const std::string logPath = dir / "debug.txt";
  EXPECT_DEATH(
      {
        setLogFile(logPath.c_str());
        startFrameDebugLog(fakeClock);
        debugPrint("logged before the crash\n");
        std::abort();
      },
      "");
  EXPECT_NE(testutil::readText(logPath).find("logged before the crash\n"), std::string::npos);
  EXPECT_EXIT(
      {
        setLogFile(logPath.c_str());
        startFrameDebugLog(fakeClock);
        debugPrint("logged before the fatal error\n");
        FATAL("a fatal error");
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_NE(testutil::readText(logPath).find("logged before the fatal error\n"), std::string::npos);
}

// A minimal entry point names itself the first time only, however many threads call it.
TEST(DebugLog, StubNamesItselfOnce) {
  testing::internal::CaptureStdout();
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
      threads.emplace_back([] {
        for (int i = 0; i < 50; i++) {
          traceStub("stubOnceFirst");
          traceStub("stubOnceSecond");
        }
      });
    for (std::thread& th : threads) th.join();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "stubOnceFirst\nstubOnceSecond\n");
}

}  // namespace
