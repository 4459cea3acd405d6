// The score keeper: totals, the time bonus of the level and of a boss fight, score events, the
// timers under pauses and the recorded and best scores.
#include <gtest/gtest.h>

#include "core/state/game.h"
#include "core/state/score.h"

namespace {

// Runs the timers for whole seconds of 1/32 s frames (exact in binary).
void runSeconds(CScore* score, int seconds) {
  gFrameTicks = 2048;
  for (int i = 0; i < seconds * 32; i++) score->advanceTimers();
}

class Score : public testing::Test {
 protected:
  void TearDown() override { gFrameTicks = kDefaultFrameUnits; }
};

TEST_F(Score, TotalsAndTimeBonuses) {
  struct Case {
    const char* what;
    float timeBonus, killScore, extraKillScore, itemScore;
    int32_t total;
  };
  const Case totals[] = {{"1.2 truncated", 0.4f, 0.4f, 0.0f, 0.4f, 1}, {"299.9 alone", 299.9f, 0, 0, 0, 299}};
  for (const Case& c : totals) {
    CScore score;
    score.timeBonus = c.timeBonus;
    score.killScore = c.killScore;
    score.extraKillScore = c.extraKillScore;
    score.itemScore = c.itemScore;
    EXPECT_EQ(score.getTotal(), c.total) << c.what;
  }

  struct EndCase {
    const char* what;
    float levelTime;
    int32_t total;
  };
  for (const EndCase& c : {EndCase{"at once", 0.0f, 69300}, EndCase{"at par", 1080.0f, 15300},
                           EndCase{"at the maximum", 2100.0f, 0}, EndCase{"later", 5000.0f, 0}}) {
    CScore score;
    score.setLevelTime(c.levelTime);
    score.addEvent(kScoreLevelEnd);
    EXPECT_EQ(score.getTotal(), c.total) << c.what;
  }

  CScore score;
  score.startBossTimer();
  score.addEvent(kScoreBossKill);  // killed at once
  EXPECT_EQ(score.getTotal(), 4800 + 6000);
}

TEST_F(Score, EventsAndBossTimer) {
  CScore score;
  score.resumeTimers();
  score.startLevelTimer();
  score.startBossTimer();
  runSeconds(&score, 200);
  const float played = score.levelTime;
  EXPECT_NEAR(played, 200.0f - 1.0f / 32, 1e-3);  // a restarted timer skips its first frame
  score.addEvent(kScoreBossKill);
  EXPECT_EQ(score.getTotal(), 6000);  // a boss 200 s after its bar: only the kill points

  score.clearParts();
  for (int kind : {0, 1, 2, 4, 6, -1}) score.addEvent(kind);
  EXPECT_EQ(score.getTotal(), 300 + 600 + 900 + 1000);

  // Paused, the timers stand still, but the level time follows the level timer.
  score.pauseTimers();
  runSeconds(&score, 5);
  EXPECT_EQ(score.levelTime, played);
  score.levelTimer.value = 250.0f;
  score.advanceTimers();
  EXPECT_FLOAT_EQ(score.levelTime, 250.0f);

  // A second health bar restarts the boss timer.
  score.resumeTimers();
  score.startBossTimer();
  runSeconds(&score, 10);
  EXPECT_NEAR(score.bossTimer.value, 10.0f - 1.0f / 32, 1e-4);  // the restart skips one frame
  score.stopBossTimer();
  runSeconds(&score, 10);
  EXPECT_NEAR(score.bossTimer.value, 10.0f - 1.0f / 32, 1e-4);
}

TEST_F(Score, RecordedAndBestScores) {
  CScore score;
  EXPECT_EQ(score.getBestScoreIn(0), 48000);
  EXPECT_EQ(score.getBestScoreIn(9), 65000);
  EXPECT_EQ(score.getBestScoreIn(10), 0);
  EXPECT_EQ(score.getLevelScore(-1), 0);
  score.recordLevelScore(50000, 0);
  EXPECT_EQ(score.getLevelScore(0), 50000);
  EXPECT_EQ(score.getBestScoreIn(0), 50000);  // raised to the level score
  score.recordLevelScore(1000, 0);
  EXPECT_EQ(score.getLevelScore(0), 50000);  // a lower value changes nothing
  score.recordLevelScore(-5, 1);
  score.recordLevelScore(99999, 10);
  EXPECT_EQ(score.getLevelScore(1), 0);
  score.setBestScoreIn(10, 3);
  EXPECT_EQ(score.getBestScoreIn(3), 10);
  score.setDefaultBestScores();
  EXPECT_EQ(score.getBestScoreIn(0), 48000);
  score.raiseBestScores();
  EXPECT_EQ(score.getBestScoreIn(0), 50000);
  score.resetAll();
  EXPECT_EQ(score.getLevelScore(0), 0);
  EXPECT_EQ(score.getBestScoreIn(0), 48000);
}

}  // namespace
