/*
 * Keeps the score of the level in play as four float parts, beside tables of per-level records.
 * Events add to the parts, using the level time that advanceTimers last copied and the boss
 * timer's own value. getTotal only sums the parts; a score enters the tables when a caller passes
 * it to recordLevelScore. A timer moves only while its own running flag and the shared
 * timersActive are both set, and timersActive starts false.
 */
#include "core/state/score.h"

CScore gScore;

namespace scorekeeper {

const int32_t kDefaultBestScores[kNumScoreLevels] = {48000, 56000, 83000,  109000, 94000,
                                                      110000, 103000, 84000, 82000, 65000};
constexpr float kTimerLimit = 10000.0f;
constexpr float kBossKillUnits = 20.0f;

bool validLevel(int32_t level) { return level >= 0 && level < kNumScoreLevels; }

}  // namespace scorekeeper

CScore::CScore() {
  // Both timers count seconds up to 10000 and stop there.
  levelTimer.set(0.0f, scorekeeper::kTimerLimit, 1.0f, CHUDTimer::kOnce);
  levelTimer.restart();
  bossTimer.set(0.0f, scorekeeper::kTimerLimit, 1.0f, CHUDTimer::kOnce);
  bossTimer.restart();
  setDefaultBestScores();
  raiseBestScores();
}

// Runs on each resetLevel, so times given to setBossTimes or setLevelTimes last only until the
// next reset.
void CScore::setTuningDefaults() {
  levelParTime = 1080.0f;
  levelMaxTime = 2100.0f;
  bossParTime = 60.0f;
  bossMaxTime = 180.0f;
  parRate = 50.0f;
  timeRate = 15.0f;
  killPoints = 300.0f;
  pickupPoints = 1000.0f;
}

void CScore::resetAll() {
  for (int32_t& s : levelScores) s = 0;
  setDefaultBestScores();
  raiseBestScores();
}

// The running flags and timersActive are left alone, so a timer that was running counts on after
// its restart.
void CScore::resetLevel() {
  levelTimer.restart();
  bossTimer.restart();
  levelTime = 0.0f;
  setTuningDefaults();
  clearParts();
}

void CScore::resetGame() {
  resetLevel();
  resetAll();
}

void CScore::setDefaultBestScores() {
  for (int i = 0; i < kNumScoreLevels; i++) bestScores[i] = scorekeeper::kDefaultBestScores[i];
}

void CScore::raiseBestScores() {
  for (int i = 0; i < kNumScoreLevels; i++)
    if (levelScores[i] > bestScores[i]) bestScores[i] = levelScores[i];
}

// Both tables can only rise here: at level 3, with the default best of 109000, a first score of
// 100000 becomes the level score and leaves the best as it is. A bad level or a negative value is
// ignored.
void CScore::recordLevelScore(int32_t value, int32_t level) {
  if (!scorekeeper::validLevel(level) || value < 0) return;
  if (value > levelScores[level]) levelScores[level] = value;
  if (levelScores[level] > bestScores[level]) bestScores[level] = levelScores[level];
}

// Unlike recordLevelScore, this can also lower a best score.
void CScore::setBestScoreIn(int32_t value, int32_t level) {
  if (scorekeeper::validLevel(level) && value >= 0) bestScores[level] = value;
}

int32_t CScore::getBestScoreIn(int32_t level) const { return scorekeeper::validLevel(level) ? bestScores[level] : 0; }
int32_t CScore::getLevelScore(int32_t level) const { return scorekeeper::validLevel(level) ? levelScores[level] : 0; }

// The parts are summed as floats and cut toward zero once, at the end.
int32_t CScore::getTotal() const { return int32_t(timeBonus + killScore + extraKillScore + itemScore); }

void CScore::startLevelTimer() {
  levelTimer.restart();
  levelTimerRunning = true;
}

void CScore::stopLevelTimer() { levelTimerRunning = false; }

void CScore::startBossTimer() {
  bossTimer.restart();
  bossTimerRunning = true;
}

void CScore::stopBossTimer() { bossTimerRunning = false; }

void CScore::advanceTimers() {
  if (levelTimerRunning && timersActive) levelTimer.update();
  levelTime = levelTimer.value;
  if (bossTimerRunning && timersActive) bossTimer.update();
}

// Sets the timer as well, or the next advanceTimers would copy the old timer value back over
// levelTime. Clearing timeBonus also drops a boss bonus already added.
void CScore::setLevelTime(float seconds) {
  levelTime = seconds;
  levelTimer.value = seconds;
  timeBonus = 0.0f;
}

void CScore::clearParts() { timeBonus = killScore = extraKillScore = itemScore = 0.0f; }

// Below par, the seconds saved pay parRate on top of the whole par-to-maximum stretch at timeRate,
// so the bonus doesn't jump at par. With the default boss times, 40 s gives 20 x 50 + 120 x 15 =
// 2800, 100 s gives 80 x 15 = 1200, and 180 s or more gives 0.
float CScore::timeBonusFor(float time, float parTime, float maxTime) const {
  if (time < parTime) return (parTime - time) * parRate + (maxTime - parTime) * timeRate;
  if (time < maxTime) return (maxTime - time) * timeRate;
  return 0.0f;
}

void CScore::addEvent(int32_t kind) {
  switch (kind) {
    case kScoreSmallKill:
      killScore += killPoints;
      break;
    case kScoreMediumKill:
      killScore += 2.0f * killPoints;
      break;
    case kScoreLargeKill:
      killScore += 3.0f * killPoints;
      break;
    case kScoreBossKill:
      timeBonus += timeBonusFor(bossTimer.value, bossParTime, bossMaxTime);
      killScore += scorekeeper::kBossKillUnits * killPoints;
      break;
    case kScorePickup:
      itemScore += pickupPoints;
      break;
    case kScoreLevelEnd:
      // Reads the copied levelTime, so the timers must be advanced first to count the latest step.
      timeBonus += timeBonusFor(levelTime, levelParTime, levelMaxTime);
      break;
    default:
      break;
  }
}

void CScore::setBossTimes(float parTime, float maxTime) {
  bossParTime = parTime;
  bossMaxTime = maxTime;
}

void CScore::setLevelTimes(float parTime, float maxTime) {
  levelParTime = parTime;
  levelMaxTime = maxTime;
}
