#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/fatal.h"
#include "engine/base/stub.h"
#include "testutil.h"

namespace {

// Four threads log at once, to standard output and to the log file; every line comes out whole,
// and each thread's lines arrive complete and in its own order.
TEST(DebugLog, LinesFromFourThreadsStayWhole) {
  testutil::TempFolder dir;
  std::string logPath = dir / "debug.txt";
  setLogFile(logPath.c_str());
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
