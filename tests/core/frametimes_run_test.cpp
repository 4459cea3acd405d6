// The demo at frame times other than a headless run's 1/30 s, as a slow or a fast machine's window
// gives them (QUELMAR_FRAME_TIME, QUELMAR_FRAME_TIMES), stepped by its recordings while they drive
// the hero (QUELMAR_VCR_STEPS, as scripts/play runs it): the first mission, its route recorded
// and its finale (the walk under the bars, the death, the fall) at the run's frame times, keeps the
// hero's body on the floor, gets him up no slower than his motion, reports each death once and
// ends by its script; and the whole demo ends each mission as the 1/30 s play does. Without the
// switch the route drifts where the frame times differ from the recording's: the yard turrets
// retarget at times the game's random sequence draws, which more or fewer frames draw
// differently, and their fire can catch him. Each kind is one bounded run of the game with the
// level watch, in the release build only.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "campaign.h"
#include "testutil.h"

namespace {

// The demo's menus from the title to the first level, without the credits on the way.
constexpr const char* kFirstMissionKeys =
    "menu 1\nwait 150\n28\nmenu 3\nwait 45\n28\nmenu 4\nwait 45\n28\nmenu 52\nwait 45\n28\nmenu 56\nwait 45\n28\n"
    "level\n"
    // The level's end by its script opens the score; then the run closes.
    "menu 63\nwait 2\nclose\n";

// Frames a level may take at 60 frames a second, with room to spare: the demo's 46.5 s.
constexpr const char* kFrameBound = "QUELMAR_HEADLESS_FRAMES=4000 ";

int countOf(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
  return n;
}

// The watch's "hero bounds" lines of the first level.
struct SHeroBounds {
  bool found = false;
  int framesBelow = -1;
  float deepest = 0, deepestX = 0, gettingUp = 0, motion = 0;
};
SHeroBounds heroBounds(const std::string& log) {
  SHeroBounds b;
  const size_t at = log.find("hero bounds: below the floor in ");
  if (at == std::string::npos) return b;
  b.found = sscanf(log.c_str() + at, "hero bounds: below the floor in %d frames (deepest %f at x %f)", &b.framesBelow,
                   &b.deepest, &b.deepestX) == 3;
  const size_t up = log.find("hero bounds: longest getting-up ", at);
  const size_t next = log.find("level watch: mission ", at);
  if (up != std::string::npos && up < next)
    sscanf(log.c_str() + up, "hero bounds: longest getting-up %f s of a %f s motion", &b.gettingUp, &b.motion);
  return b;
}

class FrameTimesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (campaign::kSanitizedBuild) GTEST_SKIP() << campaign::kOwnRunSkipped;
    testutil::installGame(dir.path(), testutil::Program::Watch);
  }
  testutil::TempFolder dir;
};

TEST_F(FrameTimesRun, FirstMissionHoldsAtEightSixtyAndAWindowsFrameTimes) {
  struct SKind {
    const char* what;
    const char* env;
    float longestStep;
  };
  const SKind kinds[] = {{"8 fps", "QUELMAR_FRAME_TIME=0.125", 0.125f},
                         {"60 fps", "QUELMAR_FRAME_TIME=0.016667", 0.017f},
                         {"a window's frame times", "QUELMAR_FRAME_TIMES=window:3", 0.25f}};
  std::ofstream(dir / "first_mission_keys.txt", std::ios::binary) << kFirstMissionKeys;
  for (const SKind& k : kinds) {
    SCOPED_TRACE(k.what);
    std::remove((dir / "events.txt").c_str());
    const testutil::RunResult r =
        testutil::run(dir.path(), "./quelmar",
                      std::string("QUELMAR_HEADLESS=1 ") + kFrameBound + k.env +
                          " QUELMAR_INPUT_SCRIPT=first_mission_keys.txt QUELMAR_VCR_PLAY=demo_run.vcr QUELMAR_VCR_STEPS=1 "
                          "QUELMAR_EVENT_LOG=events.txt");
    std::ofstream(dir / (std::string("debug-") + k.env + ".txt"), std::ios::binary) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    const std::string events = testutil::readText(dir / "events.txt");
    const size_t level = events.find(" level start 1_demo\n");
    ASSERT_NE(level, std::string::npos) << r.output;
    // The level ended by its script (the score opened with the hero's death behind him), not by
    // the frame bound, the game-over menu or the hang guard.
    EXPECT_NE(events.find(" menu 0 -> 63\n", level), std::string::npos) << events.substr(level);
    EXPECT_EQ(events.find(" menu 0 -> 25\n", level), std::string::npos) << events.substr(level);
    EXPECT_EQ(r.output.find("the headless frame bound ended the level"), std::string::npos);
    // The finale kills him once, and his death is reported once.
    EXPECT_EQ(countOf(r.output, "HERO: hero dies"), 1);
    const SHeroBounds b = heroBounds(r.output);
    ASSERT_TRUE(b.found) << r.output;
    EXPECT_EQ(b.framesBelow, 0) << "deepest " << b.deepest << " at x " << b.deepestX;
    // A getting-up lasts no longer than its motion (and the frame it ends in).
    EXPECT_LE(b.gettingUp, b.motion + k.longestStep + 0.01f);
  }
}

// A mission's course in an event log: its flags and game flags set on, in order, and how it ended.
struct SMissionCourse {
  std::vector<std::string> flagsOn;
  bool endedByScript = false, gameOver = false;
};
SMissionCourse missionCourse(const std::string& events, const std::string& mission) {
  SMissionCourse c;
  const size_t start = events.find(" level start " + mission + "\n");
  if (start == std::string::npos) return c;
  const size_t end = events.find(" level end " + mission + "\n", start);
  const std::string level = events.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (size_t at = 0; at < level.size();) {
    size_t eol = level.find('\n', at);
    if (eol == std::string::npos) eol = level.size();
    const std::string line = level.substr(at, eol - at);
    const size_t flag = line.find(" flag ");
    if (flag != std::string::npos && line.size() > 3 && line.compare(line.size() - 3, 3, " on") == 0)
      c.flagsOn.push_back(line.substr(line.find(' ') + 1));  // without the frame number
    at = eol + 1;
  }
  c.endedByScript = level.find(" menu 0 -> 63\n") != std::string::npos;
  c.gameOver = level.find(" menu 0 -> 25\n") != std::string::npos;
  return c;
}

TEST_F(FrameTimesRun, RecordedDemoEndsEachMissionAsAtThirtyFramesASecond) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << "the campaign's play failed (CampaignPlay.PlaysTheDemoCampaign)\n" << played.output;
  // The demo as scripts/play runs it, headless over a window's frame times, by the demo's key
  // script. After the first mission's finale (no recording drives him then) its score counts up
  // on the window's clock, whose frames are longer than the 1/30 s the script's waits count: the
  // Enters that hurry its stages come two frames apart, before a stage can end by itself.
  std::string keys = testutil::readText(dir / "demo_input.txt");
  const size_t tally = keys.find("\nmenu 63\n"), saved = keys.find("\nmenu 15\n", tally);
  ASSERT_NE(saved, std::string::npos) << keys;
  for (size_t at = keys.find("wait 10\n", tally); at < saved; at = keys.find("wait 10\n", at))
    keys.replace(at, 8, "wait 2\n");
  std::ofstream(dir / "demo_window_keys.txt", std::ios::binary) << keys;
  const testutil::RunResult r =
      testutil::run(dir.path(), "./quelmar",
                    std::string("QUELMAR_HEADLESS=1 ") + kFrameBound +
                        "QUELMAR_FRAME_TIMES=window:5 QUELMAR_VCR_STEPS=1 QUELMAR_VCR_PLAY=demo_run.vcr "
                        "QUELMAR_INPUT_SCRIPT=demo_window_keys.txt QUELMAR_EVENT_LOG=events.txt");
  std::ofstream(dir / "debug-demo.txt", std::ios::binary) << r.output;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string events = testutil::readText(dir / "events.txt");
  EXPECT_EQ(r.output.find("the headless frame bound ended the level"), std::string::npos);
  for (const char* mission : {"1_demo", "2_bosses", "3_cargo"}) {
    SCOPED_TRACE(mission);
    const SMissionCourse reference = missionCourse(played.events, mission), window = missionCourse(events, mission);
    ASSERT_TRUE(reference.endedByScript) << played.events;
    EXPECT_TRUE(window.endedByScript) << events;
    EXPECT_FALSE(window.gameOver) << events;
    EXPECT_EQ(window.flagsOn, reference.flagsOn);
  }
  EXPECT_EQ(countOf(r.output, "HERO: hero dies"), 1);  // the first mission's finale only
}

}  // namespace
