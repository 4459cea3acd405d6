// The hang guard of headless runs: a run whose frames stop coming is ended with the guard's exit
// code and a message naming it; a run that keeps presenting frames, however slowly, is not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include "platform/os/hangguard.h"
#include "testutil.h"

namespace {

TEST(HangGuard, EndsARunWhoseFramesStopWithItsOwnExitCode) {
  EXPECT_EXIT(
      {
        plat::startHangGuard(1);
        plat::notePresentedFrame();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        _exit(0);
      },
      ::testing::ExitedWithCode(plat::kHangGuardExitCode), "hang guard: no frame presented for 1 s");
}

TEST(HangGuard, LetsASlowRunThatKeepsPresentingGoOn) {
  EXPECT_EXIT(
      {
        plat::startHangGuard(1);
        // A frame every half second, for three times the guard's second.
        for (int i = 0; i < 6; i++) {
          plat::notePresentedFrame();
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(HangGuard, SecondsComeFromTheVariableWhenItHoldsAWholeNumber) {
  for (const auto& [text, seconds] : {std::pair{"", plat::kHangGuardDefaultSeconds}, {"120", 120},
                                      {"0", plat::kHangGuardDefaultSeconds}, {"12s", plat::kHangGuardDefaultSeconds}}) {
    testutil::ScopedVariable variable(plat::kHangSecondsVariable, text);
    EXPECT_EQ(plat::hangGuardSeconds(), seconds) << "'" << text << "'";
  }
}

}  // namespace
