// The demo hero's motions for the states the hero's step asks for, and the hero's motion signals:
// the switch motion presses the switch that Activate found, once.
#include <gtest/gtest.h>

#include "core/actors/switch.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "engine/model/dfminstance.h"
#include "skeletalfixture.h"
#include "tools/lib/demohero.h"

namespace maincharsignals {

class HeroMotions : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeHero();
    hero.model.setModelName("hero");
    hero.model.preCache();
  }
  testutil::SkeletalFolder folder;
  CMainCharacter hero;
};

// Every state the step asks for is reached from standing and from running, and comes back.
TEST_F(HeroMotions, EveryStateTheStepAsksForIsPlayedFromStandAndRun) {
  CDeformableModelInstance& m = hero.model;
  ASSERT_NE(m.motionList, nullptr);
  for (int32_t from : {kHeroStand, kHeroRun}) {
    for (int32_t state : {kHeroStand, kHeroSwitchRight, kHeroSwitchLeft, kHeroRun, kHeroRunBack, kHeroFalling,
                          kHeroJetHover, kHeroJetFire, kHeroLanding}) {
      m.setDesiredState(from);
      for (float step = 0.5f; step > 0;) m.advance(step);
      ASSERT_EQ(m.getCurrentMotionId(), from);
      m.setDesiredState(state);
      for (float step = 0.2f; step > 0;) m.advance(step);
      EXPECT_EQ(m.getCurrentMotionId(), state) << "from " << from;
    }
  }
}

TEST_F(HeroMotions, TheRunRaisesBothFeetAndTheSwitchMotionItsPress) {
  const tools::SSkbSkeleton s = tools::makeHeroSkeleton();
  for (const tools::SSkbMotion& motion : s.motions) {
    std::vector<int32_t> signals;
    for (auto [frame, event] : motion.events) signals.push_back(event);
    if (motion.state == kHeroRun || motion.state == kHeroRunBack) {
      EXPECT_EQ(signals, (std::vector<int32_t>{1, 7})) << motion.name;
    } else if (motion.state == kHeroSwitchRight || motion.state == kHeroSwitchLeft) {
      EXPECT_EQ(signals, (std::vector<int32_t>{10000})) << motion.name;
    }
  }
}

TEST_F(HeroMotions, TheSwitchMotionPressesTheSwitchActivateFoundOnce) {
  CSwitch lamp;
  snprintf(lamp.name, sizeof lamp.name, "lampSwitch");
  lamp.switchType = CSwitch::kToggle;
  hero.nearSwitch = &lamp;
  hero.model.setDesiredState(kHeroSwitchRight);
  // A second of the motion: the press comes once, and the switch is let go.
  for (int frame = 0; frame < 30; frame++) handleMotionSignals(&hero, 1.0f / 30, kHeroSwitchRight);
  EXPECT_EQ(lamp.switchState, CSwitch::kOn);
  EXPECT_EQ(hero.nearSwitch, nullptr);
  // The motion played out into the stand; without a switch found the press does nothing.
  EXPECT_EQ(hero.model.getCurrentMotionId(), kHeroStand);
  hero.model.setDesiredState(kHeroSwitchLeft);
  for (int frame = 0; frame < 30; frame++) handleMotionSignals(&hero, 1.0f / 30, kHeroSwitchLeft);
  EXPECT_EQ(lamp.switchState, CSwitch::kOn);
}

}  // namespace maincharsignals
