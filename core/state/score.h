// The score keeper: one recorded and one best score for each of the ten levels, and for the level
// in play its level and boss-fight timers and the four score parts that kills, boss fights,
// pickups and the level's end add to. One object, `gScore`; the level's score is the parts' sum.
#pragma once

#include <cstdint>

#include "core/state/chudtimer.h"

constexpr int kNumScoreLevels = 10;

// Score events: kills by creature weight, a boss fight's end, a pickup, the level's end.
enum EScoreEvent : int32_t {
  kScoreSmallKill = 0,
  kScoreMediumKill = 1,
  kScoreLargeKill = 2,
  kScoreBossKill = 3,
  kScorePickup = 4,
  kScoreLevelEnd = 5,
};

class CScore {
 public:
  CScore();

  void resetAll();
  void resetLevel();
  void resetGame();
  void setDefaultBestScores();
  void raiseBestScores();
  void recordLevelScore(int32_t value, int32_t level);
  void setBestScoreIn(int32_t value, int32_t level);
  int32_t getBestScoreIn(int32_t level) const;
  int32_t getLevelScore(int32_t level) const;
  int32_t getTotal() const;

  void startLevelTimer();
  void stopLevelTimer();
  void startBossTimer();
  void stopBossTimer();
  void pauseTimers() { timersActive = false; }
  void resumeTimers() { timersActive = true; }
  void advanceTimers();
  void setLevelTime(float seconds);
  void clearParts();
  void addEvent(int32_t kind);

  // The bonus of a time against a par time and a maximum time, at the current rates.
  float timeBonusFor(float time, float parTime, float maxTime) const;
  // Unused by the game; kept for tuning.
  void setBossTimes(float parTime, float maxTime);
  void setLevelTimes(float parTime, float maxTime);

  int32_t levelScores[kNumScoreLevels] = {};
  int32_t bestScores[kNumScoreLevels] = {};
  float levelTime = 0.0f;
  float levelParTime = 1080.0f;
  float levelMaxTime = 2100.0f;
  float bossParTime = 60.0f;
  float bossMaxTime = 180.0f;
  float parRate = 50.0f;
  float timeRate = 15.0f;
  float killPoints = 300.0f;
  float pickupPoints = 1000.0f;
  float timeBonus = 0.0f;
  float killScore = 0.0f;
  float extraKillScore = 0.0f;
  float itemScore = 0.0f;

  CHUDTimer levelTimer;
  CHUDTimer bossTimer;
  bool levelTimerRunning = false;
  bool bossTimerRunning = false;
  bool timersActive = false;

 private:
  void setTuningDefaults();
};
extern CScore gScore;
