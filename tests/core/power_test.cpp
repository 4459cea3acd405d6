// The power slot selectors: slots, selection by id with its sound, switching with a sound only on
// a change, and the fatal slot check on both sides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/weapons/power.h"

namespace powertest {

// Sample names in the order they were started; the fixture empties it before each of its tests.
std::vector<std::string> gPlayed;
uint32_t record(const char* sample) {
  gPlayed.push_back(sample);
  return 0;
}

// Fixture that points the global feedback hook at record(), so a test compares the exact sequence
// of sounds, and puts the former hook back afterwards.
class Selectors : public ::testing::Test {
 protected:
  Selectors() {
    gPlayed.clear();
    gPowerFeedback.start = record;
  }
  ~Selectors() override { gPowerFeedback.start = saved_; }

 private:
  // This initializer runs before the constructor body, so it captures the former hook before
  // record replaces it.
  uint32_t (*saved_)(const char*) = gPowerFeedback.start;
};

TEST_F(Selectors, SelectByIdPlaysTheSliderAndAnUnknownIdIsSilent) {
  CPowerSelector five;
  EXPECT_EQ(five.getPowerInSlot(3)->code, 3);
  EXPECT_EQ(five.getPowerInSlot(3)->second, 500.0f);
  EXPECT_EQ(five.selectById(2), 1);
  EXPECT_EQ(five.selected, &gPowerTable[4]) << "id 2 lies in slot 4";
  EXPECT_EQ(five.selectById(9), 0);
  EXPECT_EQ(five.selected, &gPowerTable[4]);
  CPowerPairSelector two;
  EXPECT_EQ(two.selectById(1), 1);
  EXPECT_EQ(two.selected, 1);
  EXPECT_EQ(two.selectById(5), 0);
  // Four selections leave two sounds: ids 2 and 1 were found, while 9 and 5 returned 0 and kept
  // the selection.
  EXPECT_EQ(gPlayed, (std::vector<std::string>{"ui-slider.wav", "ui-slider.wav"}));
}

TEST_F(Selectors, SwitchingPlaysOnlyOnAChange) {
  // Starting from off, the calls 1, 1, 0, 0 give one confirm and one cancel; the repeats are
  // silent.
  CPowerSelector five(0);
  five.setOn(1);
  five.setOn(1);
  five.setOn(0);
  five.setOn(0);
  CPowerPairSelector two;
  two.setOn(1);
  two.setOn(1);
  EXPECT_EQ(gPlayed, (std::vector<std::string>{"ui-confirm.wav", "ui-cancel.wav", "ui-confirm.wav"}));
  playPowerFeedbackSound(kPowerSoundNone);
  EXPECT_EQ(gPlayed.size(), 3u);
}

TEST(SelectorSlots, OutsideTheTableIsFatalOnBothEnds) {
  CPowerSelector five;
  CPowerPairSelector two;
  // A death test runs its statement in a child process, so both selectors stay usable here. Slots
  // 5 and 2 are the first past the end of their tables.
  EXPECT_DEATH(five.getPowerInSlot(5), "getPowerInSlot : requested invalid slot.");
  EXPECT_DEATH(five.getPowerInSlot(-1), "getPowerInSlot : requested invalid slot.");
  EXPECT_DEATH(two.getPowerInSlot(2), "getPowerInSlot : requested invalid slot.");
  EXPECT_DEATH(two.getPowerInSlot(-3), "getPowerInSlot : requested invalid slot.");
}

}  // namespace powertest
