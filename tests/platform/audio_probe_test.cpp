// Probing the sound output before the first dialog leaves the process's signals alone, so the
// program still ends on SIGTERM while the dialog waits.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/audio/audiosink.h"

namespace {

TEST(AudioProbe, LeavesTheTerminationSignalsAsItFoundThem) {
  struct sigaction term = {}, interrupt = {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &term), 0);
  ASSERT_EQ(sigaction(SIGINT, nullptr, &interrupt), 0);
  char why[256] = "";
  plat::outputDeviceOpens(why);
  struct sigaction termAfter = {}, interruptAfter = {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &termAfter), 0);
  ASSERT_EQ(sigaction(SIGINT, nullptr, &interruptAfter), 0);
  EXPECT_EQ(termAfter.sa_handler, term.sa_handler);
  EXPECT_EQ(interruptAfter.sa_handler, interrupt.sa_handler);
}

}  // namespace
