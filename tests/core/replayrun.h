// The run the demo's input script plays, headless on the built game with its event log and a
// capture of the hero's input: the fixture of the replay tests. Each test plays it first, in a
// folder of its own; its screenshots are left in sshot/.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testutil.h"
#include "tools/lib/files.h"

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

class ReplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    testutil::installGame(dir.path());
    // The title menu's keys only: from the level's first frame a recording drives the hero.
    const std::string script = testutil::readText(dir / "demo_input.txt");
    const size_t level = script.find("\nlevel\n");
    ASSERT_NE(level, std::string::npos);
    ASSERT_TRUE(tools::writeFile(dir / "menu_keys.txt", script.substr(0, level + 7)));

    testutil::writeFirstLevelKeys(dir.path());
    auto keys = play(std::string("QUELMAR_INPUT_SCRIPT=") + keyScript() +
                     " QUELMAR_VCR_CAPTURE=capture.vcr QUELMAR_EVENT_LOG=keys.txt");
    ASSERT_EQ(keys.exitCode, 0) << keys.output;
    whole = testutil::readText(dir / "keys.txt");
    log = firstLevel(whole);
    // The level's start, the script's flags and counter and the finale's trigger in the event
    // log; the finale itself and the capture in the debug log.
    for (const char* line : {" level start 1_demo\n", " flag SCRIPTSTARTED on\n", " counter laps=3\n",
                             " flag ROUTEEND on\n", " level end 1_demo\n"})
      EXPECT_NE(log.find(line), std::string::npos) << line << log;
    for (const char* line : {"VCR: cache(demo_run.vcr)", "EVENT: deleteActor(finaleGemDull)",
                             "EVENT: createActor(finaleGemLit)", "HERO: hero dies (type 0)", "VCR: captured "})
      EXPECT_NE(keys.output.find(line), std::string::npos) << line;
  }
  // The key script of the first run: the first level's (closed at the main menu it leads back
  // to), or the whole demo script's.
  virtual const char* keyScript() const { return "first_level.txt"; }
  testutil::RunResult play(const std::string& env) {
    return testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1 QUELMAR_HEADLESS_FRAMES=3000 " + env);
  }

  testutil::TempFolder dir;
  std::string whole;  // the input script's run
  std::string log;    // its first level: up to the second mission's start
};

}  // namespace replayrun
