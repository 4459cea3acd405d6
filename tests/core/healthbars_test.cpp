// Enemy health bars, the countdown text and the white-out ramp: which music and score calls each
// add and removal makes, the flash of a hit and its fall, the bars' order after a removal, the
// refused fourth bar, and an enemy deleted mid-fight leaving nothing behind.
#include <gtest/gtest.h>

#include <string>

#include "core/hud/countdown.h"
#include "core/hud/hudmessages.h"
#include "core/hud/hudpanels.h"
#include "core/hud/overlay.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/score.h"
#include "core/state/services.h"
#include "scenefixture.h"

namespace healthbartest {

// What the music and the score were asked since the last look.
struct SCalls {
  int music;  // 1 start combat music, 2 end it, 0 nothing
  bool bossTimerStarted, bossTimerStopped, bossScored;
  bool operator==(const SCalls&) const = default;
};

class HealthBars : public testing::Test {
 protected:
  void SetUp() override {
    savedScore_ = gScore;
    hud_.reset();
    look();
    for (auto& e : enemies_) e.maxHitPoints = 200.0f;
  }
  void TearDown() override {
    gScore = savedScore_;
    gSound.music.request = 0;
    gCoreServices = SCoreServices();
  }
  SCalls look() {
    // A start puts the boss timer back to its start value; a value off it marks "not started since".
    SCalls c{gSound.music.request, gScore.bossTimerRunning && gScore.bossTimer.value == gScore.bossTimer.start,
             wasRunning_ && !gScore.bossTimerRunning, gScore.killScore != 0.0f};
    gSound.music.request = 0;
    gScore.killScore = 0.0f;
    gScore.bossTimer.value = gScore.bossTimer.start + 1.0f;
    wasRunning_ = gScore.bossTimerRunning;
    return c;
  }

  COverlay hud_{COverlay::SUnbuilt{}};
  CCharacter enemies_[4];
  CScore savedScore_;
  bool wasRunning_ = false;
};

TEST_F(HealthBars, EachAddStartsMusicAndTimerAndTheLastRemovalScores) {
  const SCalls started{1, true, false, false}, nothing{0, false, false, false}, ended{2, false, true, true};
  for (int i = 0; i < 3; i++) {
    hud_.addHealthBar(&enemies_[i], 1);
    EXPECT_EQ(look(), started) << i;
  }
  hud_.addHealthBar(&enemies_[0], 2);  // already shown
  EXPECT_EQ(look(), nothing);
  hud_.removeHealthBar(&enemies_[0]);
  hud_.removeHealthBar(&enemies_[1]);
  EXPECT_EQ(look(), nothing);
  hud_.removeHealthBar(&enemies_[2]);
  EXPECT_EQ(look(), ended);
  EXPECT_EQ(hud_.healthBarCount, 0);
  // Even with nothing shown, a removal ends the fight.
  gScore.bossTimerRunning = wasRunning_ = true;
  hud_.removeHealthBar(&enemies_[3]);
  EXPECT_EQ(look(), ended);
}

TEST_F(HealthBars, FourthBarIsRefusedWithAWarning) {
  for (int i = 0; i < 3; i++) hud_.addHealthBar(&enemies_[i], 1);
  look();
  setfix::LogCapture log;
  hud_.addHealthBar(&enemies_[3], 1);
  EXPECT_EQ(hud_.healthBarCount, 3);
  EXPECT_EQ(look().music, 0);
  EXPECT_NE(log.text().find("OVERLAY: **WARNING** Too many health bars\n"), std::string::npos);
}

TEST_F(HealthBars, RemovingTheFirstMovesTheOthersWithTheirFlashes) {
  for (int i = 0; i < 3; i++) hud_.addHealthBar(&enemies_[i], 1);
  hud_.healthBarFlash[1] = 0.5f;
  hud_.healthBarFlash[2] = 0.25f;
  hud_.removeHealthBar(&enemies_[0]);
  ASSERT_EQ(hud_.healthBarCount, 2);
  EXPECT_EQ(hud_.healthBarActor[0], &enemies_[1]);
  EXPECT_EQ(hud_.healthBarActor[1], &enemies_[2]);
  EXPECT_FLOAT_EQ(hud_.healthBarFlash[0], 0.5f);
  EXPECT_FLOAT_EQ(hud_.healthBarFlash[1], 0.25f);
}

TEST_F(HealthBars, HitFlashRisesAndFallsWithGameTime) {
  hud_.addHealthBar(&enemies_[0], 1);
  hud_.flashHealthBar(&enemies_[0], 100.0f);  // half the maximum
  EXPECT_FLOAT_EQ(hud_.healthBarFlash[0], 0.65f);
  hud_.flashHealthBar(&enemies_[0], 10.0f);  // a weaker hit never lowers it
  EXPECT_FLOAT_EQ(hud_.healthBarFlash[0], 0.65f);
  hud_.flashHealthBar(&enemies_[0], 0.0f);
  hud_.flashHealthBar(nullptr, 50.0f);
  hud_.flashHealthBar(&enemies_[1], 50.0f);  // no bar
  EXPECT_FLOAT_EQ(hud_.healthBarFlash[0], 0.65f);
  for (int i = 0; i < 6; i++) hud_.update(0.1f);
  EXPECT_NEAR(hud_.healthBarFlash[0], 0.05f, 1e-5f);
  hud_.update(0.05f);
  EXPECT_NEAR(hud_.healthBarFlash[0], 0.0f, 1e-5f);
  hud_.update(0.1f);
  EXPECT_EQ(hud_.healthBarFlash[0], 0.0f);
  // No maximum to measure against: the strongest flash, not a division by zero.
  enemies_[0].maxHitPoints = 0.0f;
  hud_.flashHealthBar(&enemies_[0], 1.0f);
  EXPECT_FLOAT_EQ(hud_.healthBarFlash[0], 1.0f);
}

TEST_F(HealthBars, DeletedEnemyLeavesWithoutMusicOrScore) {
  gCoreServices.actorDeleted = [](COrvexActor* a) { gOverlay.forgetActor(a); };
  auto* doomed = new CCharacter;
  gOverlay.reset();
  gOverlay.addHealthBar(&enemies_[0], 1);
  gOverlay.addHealthBar(doomed, 1);
  gOverlay.addHealthBar(&enemies_[1], 1);
  COverlay::addPowerupMessage(gHUDMessages, 1, "gone with it", doomed);
  look();
  delete doomed;
  EXPECT_EQ(look(), (SCalls{0, false, false, false}));
  ASSERT_EQ(gOverlay.healthBarCount, 2);
  EXPECT_EQ(gOverlay.healthBarActor[0], &enemies_[0]);
  EXPECT_EQ(gOverlay.healthBarActor[1], &enemies_[1]);
  EXPECT_EQ(gHUDMessages->powerupSource[0], nullptr);
  gOverlay.reset();
  gHUDMessages->clear();
}

TEST(HUDCountdown, TextShowsMinutesSecondsAndHundredths) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{125.5f, "2:05:50"}, {59.999f, "0:59:99"}, {0.0f, "0:00:00"}, {90.0f, "1:30:00"}};
  for (const Case& c : cases) {
    char text[32];
    formatCountdown(text, sizeof text, c.seconds);
    EXPECT_STREQ(text, c.text) << c.seconds;
  }
}

TEST(HUDCountdown, WhiteOutIsHalfAtOneSecondAndFullAtTwo) {
  EXPECT_FLOAT_EQ(whiteOutAlpha(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(whiteOutAlpha(1.0f), 0.5f);
  EXPECT_FLOAT_EQ(whiteOutAlpha(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(whiteOutAlpha(7.0f), 1.0f);
}

TEST(HUDBarValues, FractionsStayBetweenEmptyAndFull) {
  EXPECT_FLOAT_EQ(enemyBarFraction(50.0f, 200.0f), 0.25f);
  EXPECT_FLOAT_EQ(enemyBarFraction(50.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(enemyBarFraction(50.0f, -5.0f), 0.0f);
  EXPECT_FLOAT_EQ(enemyBarFraction(-10.0f, 100.0f), 0.0f);
  EXPECT_FLOAT_EQ(enemyBarFraction(300.0f, 100.0f), 1.0f);
  EXPECT_FLOAT_EQ(healthBarValue(0.8f), 0.8f);
  EXPECT_FLOAT_EQ(healthBarValue(1.5f), 0.5f);
  EXPECT_FLOAT_EQ(healthBarValue(2.5f), 1.0f);
  EXPECT_FLOAT_EQ(healthBarValue(-1.0f), 0.0f);
}

}  // namespace healthbartest
