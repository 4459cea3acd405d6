// Running another program, shared libraries and the system clock.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/os/dynlib.h"
#include "platform/os/os.h"
#include "platform/os/process.h"
#include "testutil.h"

namespace {

using testutil::TempFolder;

std::string writeScript(const TempFolder& dir, const char* name, const char* body) {
  std::string path = dir / name;
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
  return path;
}

TEST(RunCommandLine, ExitCodesAndFailures) {
  struct Case {
    const char* line;
    int code;
  } cases[] = {
      {"true", 0},
      {"false", 1},
      {"  \ttrue  ", 0},                         // white space around the words is not a word
      {"quelmar-no-such-program", -1},           // the start fails
      {"/nonexistent/folder/program", -1},
      {"", -1},                                  // no word
      {"   ", -1},
      {"true; false", -1},                       // no shell: "true;" is the program's name
  };
  for (const Case& c : cases) EXPECT_EQ(plat::runCommandLine(c.line), c.code) << '"' << c.line << '"';
  EXPECT_EQ(plat::runCommandLine(nullptr), -1);
}

TEST(RunCommandLine, WordsReachTheProgramVerbatim) {
  TempFolder dir;
  // Writes its arguments after the first, one a line, to the file named first; exits with their count.
  std::string script = writeScript(dir, "args.sh", "out=$1; shift\nprintf '%s\\n' \"$@\" > \"$out\"\nexit $#\n");
  std::string out = dir / "args.txt";
  int code = plat::runCommandLine((script + " " + out + " a;b $HOME >x `id` * 'q\"").c_str());
  EXPECT_EQ(code, 6);
  EXPECT_EQ(testutil::readText(out), "a;b\n$HOME\n>x\n`id`\n*\n'q\"\n");
  EXPECT_FALSE(testutil::fileExists(dir / "x"));
}

TEST(RunCommandLine, KilledProgramHasNoExitCode) {
  TempFolder dir;
  std::string script = writeScript(dir, "die.sh", "kill -9 $$\nexit 5\n");
  EXPECT_EQ(plat::runCommandLine(script.c_str()), -1);
}

TEST(Libraries, LoadFindAndFree) {
  plat::LibraryHandle libm = plat::openLibrary("libm.so.6");
  ASSERT_NE(libm, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(plat::librarySymbol(libm, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(plat::librarySymbol(libm, "quelmar_no_such_symbol"), nullptr);
  EXPECT_EQ(plat::librarySymbol(libm, nullptr), nullptr);
  EXPECT_TRUE(plat::closeLibrary(libm));

  EXPECT_EQ(plat::openLibrary("libquelmar-no-such-library.so"), nullptr);
  EXPECT_EQ(plat::openLibrary(nullptr), nullptr);  // never the program itself
  EXPECT_EQ(plat::openLibrary(""), nullptr);
  EXPECT_EQ(plat::librarySymbol(nullptr, "cos"), nullptr);
  EXPECT_FALSE(plat::closeLibrary(nullptr));
}

TEST(SystemClock, SecondsToClockTime) {
  struct Case {
    int64_t seconds;
    bool ok;
  } cases[] = {{0, true}, {1700000000, true}, {int64_t(1) << 40, true}, {-1, false}, {INT64_MIN, false}};
  for (const Case& c : cases) {
    timespec ts{123, 456};
    EXPECT_EQ(plat::clockTimeOfSeconds(c.seconds, &ts), c.ok) << c.seconds;
    if (c.ok) {
      EXPECT_EQ(int64_t(ts.tv_sec), c.seconds);
      EXPECT_EQ(ts.tv_nsec, 0);
    } else {
      EXPECT_EQ(ts.tv_sec, 123) << "left alone";
    }
  }
  // Out of range: refused before the system is asked.
  EXPECT_FALSE(plat::setSystemClock(-1));
}

// Drops the right to set the clock from this process; true only when it is gone for certain.
bool dropClockRight() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t bit = 1u << CAP_SYS_TIME;
  data[0].effective &= ~bit;
  data[0].permitted &= ~bit;
  data[0].inheritable &= ~bit;
  if ((data[0].effective | data[0].permitted) != 0 && syscall(SYS_capset, &header, data) != 0) return false;
  __user_cap_data_struct now[_LINUX_CAPABILITY_U32S_3] = {};
  return syscall(SYS_capget, &header, now) == 0 && (now[0].effective & bit) == 0;
}

TEST(SystemClock, RefusedWithoutTheRight) {
  // In a child that has given up the right: the machine's clock is never touched, even when
  // the tests run with every right. Should the right stay, the child does not call at all.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!dropClockRight()) _exit(2);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    _exit(plat::setSystemClock(now.tv_sec) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "the right to set the clock could not be dropped";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "setting the clock without the right reported success";
}

}  // namespace
