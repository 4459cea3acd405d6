#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>

#include "engine/base/fatal.h"
#include "testutil.h"

namespace {

using testutil::TempFolder;

// Raises a fatal error from the given source path, as a call site does.
void raiseFrom(const char* file, int line, const char* message) {
  gFatalFile = file;
  gFatalLine = line;
  fatalError("%s", message);
}

TEST(FatalError, AppendsARecordAndEndsWithCodeOne) {
  TempFolder dir;
  for (int run = 0; run < 2; run++) {
    EXPECT_EXIT(
        {
          if (chdir(dir.path().c_str()) != 0) _exit(9);
          errno = ENOENT;
          raiseFrom("..\\core\\main", 1072, "Please copy Sablewyn to your hard drive");
        },
        testing::ExitedWithCode(1), "Please copy Sablewyn to your hard drive\n\nFile: main\nLine: 1072");
  }
  std::string log = testutil::readText(dir / "errorlog.txt");
  std::regex record(
      "-{64}\r\n"
      "Msg: Please copy Sablewyn to your hard drive\r\n"
      "File: main line 1072\r\n"
      "Time: \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\r\n"
      "errno = 2 \\(No such file or directory\\)\r\n");
  auto begin = std::sregex_iterator(log.begin(), log.end(), record);
  EXPECT_EQ(std::distance(begin, std::sregex_iterator()), 2) << log;
}

TEST(FatalError, SourcePathWithoutSeparatorIsKept) {
  TempFolder dir;
  EXPECT_EXIT(
      {
        if (chdir(dir.path().c_str()) != 0) _exit(9);
        raiseFrom("winrun", 7, "boom");
      },
      testing::ExitedWithCode(1), "File: winrun\nLine: 7");
  EXPECT_NE(testutil::readText(dir / "errorlog.txt").find("File: winrun line 7\r\n"), std::string::npos);
}

TEST(FatalError, ErrorDuringErrorHandlingOnlyLogsAndAborts) {
  TempFolder dir;
  EXPECT_EXIT(
      {
        if (chdir(dir.path().c_str()) != 0) _exit(9);
        gInError = 1;  // as when the shut-down inside the first error fails again
        raiseFrom("x", 1, "second");
      },
      testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(testutil::readText(dir / "errorlog.txt"), "Recursive Terminal Error!\r\n");
}

TEST(FatalError, DebugPrintfKeepsLongLines) {
  std::string line(1023, 'x');
  testing::internal::CaptureStdout();
  debugPrintf("%s", line.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
}

}  // namespace
