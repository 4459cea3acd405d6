// The host services beside the game: names with their fallbacks, and the calls that reach the
// system (programs, libraries, the key store, the clock).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "core/startup/hostservices.h"
#include "core/startup/registry.h"
#include "testutil.h"

namespace {

using testutil::ScopedVariable;

TEST(ComputerAndUserName, NamesAndTheirFallbacks) {
  const std::string longName(300, 'n');
  struct Case {
    const char* user;
    const char* computer;
    const char* envUser;      // "USERNAME", null for unset
    const char* envComputer;  // "COMPUTERNAME", null for unset
    std::string expectUser, expectComputer;
  } cases[] = {
      {"ann", "box", "envuser", "envbox", "ann", "box"},
      {"", "box", "envuser", "envbox", "envuser", "box"},
      {"ann", "", "envuser", "envbox", "ann", "envbox"},
      {nullptr, nullptr, "envuser", "envbox", "envuser", "envbox"},
      {"", "", nullptr, nullptr, "", ""},
      {longName.c_str(), longName.c_str(), nullptr, nullptr, longName.substr(0, 255), longName.substr(0, 255)},
  };
  for (const Case& c : cases) {
    ScopedVariable user("USERNAME", c.envUser);
    ScopedVariable computer("COMPUTERNAME", c.envComputer);
    char buffer[512];
    memset(buffer, 'x', sizeof buffer);
    fillComputerAndUserName(buffer, c.user, c.computer);
    EXPECT_EQ(std::string(buffer), c.expectUser);
    EXPECT_EQ(std::string(buffer + 256), c.expectComputer);
    EXPECT_EQ(buffer[511], 0) << "the buffer is cleared";
  }

  // The system's own answer: the host name in the second half.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  char buffer[512];
  getComputerAndUserName(buffer);
  if (host[0]) {
    EXPECT_STREQ(buffer + 256, host);
  }
}

TEST(HostServices, CallsReachTheSystem) {
  EXPECT_EQ(runProgram("false", true), 1);
  EXPECT_EQ(runProgram("", false), -1);

  void* libm = loadLibrary("libm.so.6");
  ASSERT_NE(libm, nullptr);
  EXPECT_NE(getProcAddress(libm, "cos"), nullptr);
  EXPECT_TRUE(freeLibrary(libm));

  testutil::TempFolder home;
  ScopedVariable config("XDG_CONFIG_HOME", home.path().c_str());
  char buffer[16] = "junk";
  EXPECT_NE(readRegistryString("SOFTWARE\\Quelmar", "Value", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  writeRegistryString("SOFTWARE\\Quelmar", "Value", "0");
  EXPECT_EQ(readRegistryString("SOFTWARE\\Quelmar", "Value", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "0");

  EXPECT_FALSE(setSystemTime(-1));  // before 1970: refused without asking the system
}

}  // namespace
