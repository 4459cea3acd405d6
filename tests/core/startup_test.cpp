#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/game/mission.h"
#include "core/startup/main.h"
#include "core/state/game.h"
#include "core/state/score.h"
#include "testutil.h"

namespace {

using testutil::TempFolder;

std::vector<std::string> split(const char* line) {
  char buf[256];
  snprintf(buf, sizeof buf, "%s", line);
  char* args[16];
  int n = splitCommandLine(buf, args, 16);
  return std::vector<std::string>(args, args + n);
}

TEST(CommandLine, SplitsAtControlCharactersAndSpaces) {
  EXPECT_EQ(split("quelmar /options"), (std::vector<std::string>{"quelmar", "/options"}));
  EXPECT_EQ(split("a   b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(split("a\tb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(split("a "), (std::vector<std::string>{"a"}));
  // No quoting: a quoted path with a space is two arguments.
  EXPECT_EQ(split("\"/my games/q\" x"), (std::vector<std::string>{"\"/my", "games/q\"", "x"}));
}

TEST(CommandLine, OptionsArgument) {
  struct Case {
    std::vector<const char*> args;
    bool options;
  } cases[] = {
      {{"q", "/options"}, true},        {{"q", "/OPTIONS"}, true},
      {{"q", "/optionsXYZ"}, true},     {{"q", "/options", "x"}, false},
      {{"q", "/opt"}, false},           {{"q"}, false},
      {{"q", "-options"}, false},
  };
  for (auto& c : cases)
    EXPECT_EQ(isOptionsArgument(int(c.args.size()), const_cast<char**>(c.args.data())), c.options)
        << c.args.size();
}

TEST(CommandLine, ProgramFolder) {
  char out[256];
  programFolderOf("/opt/quelmar/quelmar", out, sizeof out);
  EXPECT_STREQ(out, "/opt/quelmar");
  programFolderOf("/quelmar", out, sizeof out);  // a separator in the first place is never taken
  EXPECT_STREQ(out, "/quelmar");
}

TEST(MemoryWarnings, ThresholdsAndText) {
  testing::internal::CaptureStdout();
  showMemoryWarnings(61 * 1048576LL, 8LL << 30);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  testing::internal::CaptureStdout();
  showMemoryWarnings(int64_t(59.9 * 1048576), 8LL << 30);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Warning: The system is reporting 59.9MB of system RAM.\n"
                     "Quelmar requires at least 256MB of system RAM."),
            std::string::npos);
  EXPECT_EQ(out.find("swap"), std::string::npos);

  // Figures beyond 32 bits do not wrap into warnings.
  testing::internal::CaptureStdout();
  showMemoryWarnings(64LL << 30, 5LL << 30);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  testing::internal::CaptureStdout();
  showMemoryWarnings(64LL << 30, 50LL * 1048576);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("The system is reporting 50.0MB of free swap disk space.\n"
                                                       "Quelmar runs best with at least 200MB free."),
            std::string::npos);
}

// Start-up resets the score keeper's whole game: whatever a level played before left there (its
// timers, its parts, a recorded and a best score) is gone when play begins.
TEST(StartUp, BeginsWithTheScoreKeepersWholeGameReset) {
  ASSERT_EQ(gMission.actorList, nullptr);
  const auto savedMission = std::make_unique<COrvexMission>(gMission);
  const CScore savedScore = gScore;
  const int32_t savedTicks = gFrameTicks;

  // A level played as the game loop and the menus play it: a minute at 8 frames a second, a
  // pickup and a kill, then its total recorded and shown as the new best.
  gScore.resetLevel();
  gScore.resumeTimers();
  gScore.startLevelTimer();
  gFrameTicks = 8192;  // 1/8 s
  for (int frame = 0; frame < 8 * 60; frame++) gScore.advanceTimers();
  gScore.addEvent(kScorePickup);
  gScore.addEvent(kScoreLargeKill);
  gScore.pauseTimers();
  gScore.stopLevelTimer();
  gScore.addEvent(kScoreLevelEnd);
  gScore.recordLevelScore(gScore.getTotal(), 0);
  gScore.setBestScoreIn(gScore.getTotal(), 1);
  ASSERT_GT(gScore.getLevelScore(0), 0);

  buildGameObjects();
  const CScore fresh;
  for (int level = 0; level < kNumScoreLevels; level++) {
    EXPECT_EQ(gScore.getLevelScore(level), 0) << level;
    EXPECT_EQ(gScore.getBestScoreIn(level), fresh.getBestScoreIn(level)) << level;
  }
  EXPECT_EQ(gScore.getTotal(), 0);
  EXPECT_EQ(gScore.levelTime, 0.0f);
  EXPECT_EQ(gScore.levelTimer.value, 0.0f);
  EXPECT_EQ(gScore.bossTimer.value, 0.0f);

  gFrameTicks = savedTicks;
  gScore = savedScore;
  gMission = *savedMission;
}

// The start-up and shut-down sequences, as a run shows them in the debug log.
TEST(Program, StartsAndShutsDownInOrder) {
  TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1 XDG_CONFIG_HOME='" + (dir / "config") + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const char* order[] = {
      "clearHandleCache",       "readSettings",         "CPod::init",         "loadMessageFile EN\\msglist.txt",
      "showVideoOptions",       "createMainWindow",     "initTextureCache",   "CMini3D::init",
      "initControls",           "initAsyncIO",          "initFonts",          "initSkeletonTrigTables",
      "CSound::init",           "VCR: resetCache",      "resetEffects",       "addPackageLoadHandler 1tex",
      "addPackageLoadHandler _smf", "addPackageLoadHandler smpl", "CGame::applyControlDevice",
      "CGore::allocBuffers",    "CMini3D::openRenderer", "runFrontEnd",       "CMainCharacter::process", "COrvexMission::resetAll",
      "CMini3D::closeRenderer", "writeSettings",        "CPortalSet::shutDown", "CGore::freeBuffers",
      "VCR: resetCache",        "CSound::shutdown",     "modelManager_reset",
      "SKELETON: Resetting model manager...", "SKELETON: Resetting skeleton manager...",
      "resetSoftBsimValuesCache", "freeTextureCache",   "CMini3D::freeMemory", "freeFonts",
      "shutdownControls",       "CPod::dismountAll",    "closeAllCachedHandles",
  };
  // Steps that are still minimal entry points name themselves in the log the first time only (the
  // mission reset at shut-down is not logged again); a step whose real code
  // has replaced its entry point may log something else, so a name that is absent altogether is
  // skipped. Every name that is there must come in order.
  size_t at = 0;
  int seen = 0;
  for (const char* step : order) {
    if (r.output.find(step) == std::string::npos) continue;
    size_t found = r.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << "out of order: " << step << "\n" << r.output;
    at = found + strlen(step);
    seen++;
  }
  EXPECT_GE(seen, 6) << r.output;
  EXPECT_TRUE(testutil::fileExists(dir / "stderr.txt"));  // created by the run
  // The display driver's value is left alone: the user's key store is never made.
  EXPECT_FALSE(testutil::fileExists(dir / "config"));
}

TEST(Program, SecondInstanceSaysWhyAndEndsWithCodeOne) {
  TempFolder dir;
  testutil::installGame(dir.path());
  // The first instance: a headless run, stopped once its debug log shows it started (it took the
  // instance lock before anything else) so that it stays.
  const std::string firstLog = dir / "first.log";
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    int log = open(firstLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_WRONLY);
    dup2(log, 1);
    dup2(null, 2);
    setenv("QUELMAR_HEADLESS", "1", 1);
    execl("./quelmar", "./quelmar", static_cast<char*>(nullptr));
    _exit(127);
  }
  bool started = false;
  for (int i = 0; i < 30000 && !started; i++) {
    started = !testutil::readText(firstLog).empty();
    if (!started) usleep(1000);
  }
  kill(first, started ? SIGSTOP : SIGKILL);
  if (!started) waitpid(first, nullptr, 0);
  ASSERT_TRUE(started);
  auto second = testutil::run(dir.path(), "sh -c './quelmar 2>second.err'", "QUELMAR_HEADLESS=1");
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  EXPECT_EQ(second.exitCode, 1);
  // Ended before start-up: the box's text is all it wrote, on the debug output and on stderr.
  EXPECT_EQ(second.output, "Quelmar: Quelmar is already running.\n");
  EXPECT_NE(testutil::readText(dir / "second.err").find("already running"), std::string::npos);
  // The lock goes with the first instance: a new start runs.
  EXPECT_EQ(testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1").exitCode, 0);
}

}  // namespace
