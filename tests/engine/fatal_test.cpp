#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <string>

#include "engine/base/fatal.h"
#include "testutil.h"

namespace {

using testutil::TempFolder;

// True when text has the shape, where 'a' stands for a letter, 'd' for a digit and '_' for a
// digit or a blank (the day of the month); everything else stands for itself.
bool fitsTextShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char s = shape[i];
    bool ok = s == 'a' ? isalpha(c) != 0 : s == 'd' ? isdigit(c) != 0 : s == '_' ? (isdigit(c) || c == ' ') : c == s;
    if (!ok) return false;
  }
  return true;
}

// The whole records of the error below in the log.
int countFatalRecords(const std::string& log) {
  const std::string head = std::string(64, '-') +
                           "\r\n"
                           "Msg: Please copy Quelmar to your hard drive\r\n"
                           "File: main line 1072\r\n";
  const std::string tail = "errno = 2 (No such file or directory)\r\n";
  int count = 0;
  for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
    size_t time = at + head.size();
    size_t end = log.find("\r\n", time);
    if (end == std::string::npos) break;
    if (fitsTextShape(log.substr(time, end - time), "Time: aaa aaa _d dd:dd:dd dddd") &&
        log.compare(end + 2, tail.size(), tail) == 0)
      count++;
  }
  return count;
}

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
          raiseFrom("..\\core\\main", 1072, "Please copy Quelmar to your hard drive");
        },
        testing::ExitedWithCode(1), "Please copy Quelmar to your hard drive\n\nFile: main\nLine: 1072");
  }
  std::string log = testutil::readText(dir / "errorlog.txt");
  EXPECT_EQ(countFatalRecords(log), 2) << log;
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
  // The line is ended, so that the log's next line starts a line of its own.
  testing::internal::CaptureStdout();
  debugPrint("\n");
  testing::internal::GetCapturedStdout();
}

}  // namespace
