// The headless clock's frame times: what the two switches take and refuse, and the window's
// sequence: within a window's range, with hitches up to the cap, alike for a seed and different
// for another.
#include <gtest/gtest.h>

#include <string>

#include "core/state/frametime.h"
#include "core/state/headlesssteps.h"
#include "engine/base/timer.h"

namespace {

// Each row goes through parseHeadlessSteps, and an accepted row's result is then checked through
// the step functions too. One ASSERT failure ends the whole table, so later rows go unchecked.
TEST(HeadlessSteps, SwitchTextsAreTakenOrRefused) {
  struct SCase {
    const char *fixed, *sequence;
    bool ok;
    SHeadlessSteps::EKind kind;
    uint32_t fixedTicks;
    uint64_t seed;
  };
  // A null and an empty switch both count as unset. Accepted times are seconds turned into whole
  // ticks: 0.125 gives 147456, so a second is 1179648 ticks, and 0.016667 gives 19661 with the
  // fraction dropped. The largest seed taken is the uint64_t maximum. Setting both switches is
  // refused.
  const SCase cases[] = {
      {nullptr, nullptr, true, SHeadlessSteps::kFixed, kHeadlessFrameTicks, 0},
      {"", "", true, SHeadlessSteps::kFixed, kHeadlessFrameTicks, 0},
      {"0.125", nullptr, true, SHeadlessSteps::kFixed, 147456, 0},
      {"0.016667", nullptr, true, SHeadlessSteps::kFixed, 19661, 0},
      {"0.25", nullptr, true, SHeadlessSteps::kFixed, 294912, 0},
      {nullptr, "window:7", true, SHeadlessSteps::kWindow, kHeadlessFrameTicks, 7},
      {nullptr, "window:18446744073709551615", true, SHeadlessSteps::kWindow, kHeadlessFrameTicks, 18446744073709551615ull},
      {"0", nullptr, false, {}, 0, 0},
      {"2", nullptr, false, {}, 0, 0},
      {"0.1s", nullptr, false, {}, 0, 0},
      {"nan", nullptr, false, {}, 0, 0},
      {"0.1", "window:1", false, {}, 0, 0},
      {nullptr, "window:", false, {}, 0, 0},
      {nullptr, "window:-1", false, {}, 0, 0},
      {nullptr, "window:1x", false, {}, 0, 0},
      {nullptr, "window:99999999999999999999", false, {}, 0, 0},
      {nullptr, "slow:1", false, {}, 0, 0},
  };
  for (const SCase& c : cases) {
    // A null pointer can't go into a std::string, so it is shown as "-".
    const std::string what = std::string(c.fixed ? c.fixed : "-") + " / " + (c.sequence ? c.sequence : "-");
    SHeadlessSteps steps;
    std::string error;
    ASSERT_EQ(parseHeadlessSteps(c.fixed, c.sequence, &steps, &error), c.ok) << what;
    // A refused row checks only that the error names the variable; its kind, ticks and seed are
    // fillers.
    if (!c.ok) {
      EXPECT_NE(error.find("QUELMAR_FRAME_TIME"), std::string::npos) << what << ": " << error;
      continue;
    }
    EXPECT_EQ(steps.kind, c.kind) << what;
    if (c.kind == SHeadlessSteps::kFixed) {
      EXPECT_EQ(steps.fixedTicks, c.fixedTicks) << what;
      // The step number is arbitrary: a fixed time is the same at each step, and so is also the
      // longest.
      EXPECT_EQ(headlessStepTicks(steps, 12345), c.fixedTicks) << what;
      EXPECT_EQ(longestHeadlessStepTicks(steps), c.fixedTicks) << what;
    } else {
      EXPECT_EQ(steps.seed, c.seed) << what;
    }
  }
}

TEST(HeadlessSteps, AWindowsSequenceVariesWithinItsRangeAndHitchesUpToTheCap) {
  SHeadlessSteps a, b;
  std::string error;
  ASSERT_TRUE(parseHeadlessSteps(nullptr, "window:1", &a, &error));
  ASSERT_TRUE(parseHeadlessSteps(nullptr, "window:2", &b, &error));
  // Casting drops the fraction, so the lower bound rounds down, and the added tick leaves room for
  // rounding at the upper one.
  const uint32_t shortest = uint32_t(0.03 * kTicksPerSecond), longest = uint32_t(0.13 * kTicksPerSecond) + 1;
  const uint32_t cap = kTicksPerSecond / 4;
  EXPECT_EQ(longestHeadlessStepTicks(a), cap);
  int hitches = 0, atCap = 0, differ = 0;
  // Starting at the opposite ends lets the first steps replace both values.
  uint32_t least = cap, most = 0;
  constexpr int kSteps = 3000;
  for (int n = 0; n < kSteps; n++) {
    const uint32_t t = headlessStepTicks(a, n);
    EXPECT_EQ(t, headlessStepTicks(a, n)) << n;  // step n is fixed by the seed alone
    ASSERT_GE(t, shortest) << n;
    ASSERT_LE(t, cap) << n;
    least = std::min(least, t);
    // Hitches are left out here, or one would hide how far ordinary frames reach.
    most = std::max(most, t < longest ? t : most);
    hitches += t > longest;
    atCap += t == cap;
    differ += t != headlessStepTicks(b, n);
  }
  // Spread over the range, a hitch every few seconds (about one frame in 32), some at the cap.
  EXPECT_LT(least, uint32_t(0.035 * kTicksPerSecond));
  EXPECT_GT(most, uint32_t(0.125 * kTicksPerSecond));
  // With 3000 steps, one in 32 is about 94 hitches; the bounds 46 and 187 leave room for chance.
  EXPECT_GT(hitches, kSteps / 64);
  EXPECT_LT(hitches, kSteps / 16);
  EXPECT_GT(atCap, 0);
  // Two seeds may agree on a step by chance, so over 2700 of 3000 must differ, not all.
  EXPECT_GT(differ, kSteps * 9 / 10);
}

}  // namespace
