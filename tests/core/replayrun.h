// Replays of the demo campaign's first level against the shipped game's play of the campaign (the
// input script's run with a capture of the hero's input, campaign.h): the lines of an event log
// that a replay must write alike, and the fixture of the replay tests, which play in a folder of
// their own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "campaign.h"
#include "testutil.h"

namespace replayrun {

// The lines of an event log that a replay of the hero's input must write alike: all but the
// motion signals the models send (footsteps, strikes: the keys and the recording move the hero's
// limbs a little differently) and the menus (the recording drives the hero only, not the keys
// that open the map and the pause menu on the way). A headless run plays alike every time, so
// every other event (props, triggers, flags, timers, counters, the arena fight and what it
// leaves for the level's last frames) comes in the same frame.
inline std::string heroReplayLines(const std::string& log) {
  std::string kept;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    end = end == std::string::npos ? log.size() : end + 1;
    const std::string line = log.substr(at, end - at);
    if (line.find(" event SIGNAL") == std::string::npos && line.find(" menu ") == std::string::npos) kept += line;
    at = end;
  }
  return kept;
}

// heroReplayLines less what the menus' keys save and load: a replay whose keys end as its level
// starts leaves the score screens' save prompt unanswered. The level's own checkpoint stays.
inline std::string levelReplayLines(const std::string& log) {
  std::string kept;
  size_t at = 0;
  const std::string hero = heroReplayLines(log);
  while (at < hero.size()) {
    size_t end = hero.find('\n', at);
    end = end == std::string::npos ? hero.size() : end + 1;
    const std::string line = hero.substr(at, end - at);
    const bool menuSave =
        line.find(" save ") != std::string::npos && line.find(" save (checkpoint)") == std::string::npos;
    if (!menuSave && line.find(" load ") == std::string::npos) kept += line;
    at = end;
  }
  return kept;
}

// The log up to the second mission's start: the input script plays on into it, a run whose keys
// end with the first level's menus does not.
inline std::string firstLevel(const std::string& log) {
  const size_t second = log.find(" level start 2_bosses\n");
  return second == std::string::npos ? log : log.substr(0, log.rfind('\n', second) + 1);
}

// A headless run of the game installed in `folder`, bounded by its frames as the campaign's play.
inline testutil::RunResult playHeadless(const std::string& folder, const std::string& env) {
  return testutil::run(folder, "./quelmar", "QUELMAR_HEADLESS=1 QUELMAR_HEADLESS_FRAMES=3000 " + env);
}

// Each test replays the first level in a run of its own, against the campaign's: only the release
// build plays such runs.
class ReplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (campaign::kSanitizedBuild) GTEST_SKIP() << campaign::kOwnRunSkipped;
    const campaign::SPlayedCampaign& played = campaign::playedCampaign();
    ASSERT_EQ(played.exitCode, 0) << "the campaign's play failed (CampaignPlay.PlaysTheDemoCampaign)\n" << played.output;
    log = firstLevel(played.events);
    testutil::installGame(dir.path());
    // The title menu's keys only: from the level's first frame a recording drives the hero.
    testutil::writeMenuKeys(dir.path());
  }
  testutil::RunResult play(const std::string& env) { return playHeadless(dir.path(), env); }

  testutil::TempFolder dir;
  std::string log;  // the input script's run up to the second mission's start
};

}  // namespace replayrun
