// Level play against a fake mission load, game loop and movie player: the movies a level queues,
// the next mission and the same-mission reload, the game-over menu, the guns carried from the
// level-start record, and the limits on the movie queue and the mission path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/levelcalls.h"
#include "core/game/levelplay.h"
#include "core/game/mission.h"
#include "core/game/savegame.h"
#include "core/menus/menu.h"
#include "core/state/chudtimer.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"

namespace levelplaytest {

std::vector<std::pair<std::string, bool>> gLoads;
std::vector<std::string> gEvents;
std::vector<int32_t> gMenuAnswers;  // the game-over menu's answers, one a frame
// What each played level does in its loop, by the number of the level played (0 first).
std::vector<std::function<void()>> gLevels;
int gLevelsPlayed = 0;
CMainCharacter* gHero = nullptr;

void loadMission(const char* path, bool same) {
  gLoads.push_back({path, same});
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", path);
  gHeroes.count = 1;
  gHeroes.heroes[0] = gHero;
}
void resetMission() { gEvents.push_back("reset"); }
void freeMission() { gEvents.push_back("free"); }
void resetCaches() { gEvents.push_back("caches"); }
bool gameLoop() {
  gEvents.push_back("loop videos=" + std::to_string(gGame.videoCount));
  memset(&gSaves.levelStart, 0, sizeof gSaves.levelStart);  // as the loop does when a level starts
  const int level = gLevelsPlayed++;
  if (level < int(gLevels.size()) && gLevels[level]) gLevels[level]();
  return true;
}
void playMovie(const char* path) { gEvents.push_back(std::string("movie ") + path); }
int32_t gameOverMenuFrame() {
  gEvents.push_back("menu " + std::to_string(int(getMenu())));
  if (gMenuAnswers.empty()) return kMenuResultQuit;
  int32_t answer = gMenuAnswers.front();
  gMenuAnswers.erase(gMenuAnswers.begin());
  return answer;
}

}  // namespace levelplaytest

using namespace levelplaytest;

class LevelPlay : public testing::Test {
 protected:
  void SetUp() override {
    gLevelCalls.loadMission = loadMission;
    gLevelCalls.resetMission = resetMission;
    gLevelCalls.freeMission = freeMission;
    gLevelCalls.resetCaches = resetCaches;
    gLevelCalls.gameLoop = levelplaytest::gameLoop;
    gLevelCalls.playMovie = playMovie;
    gLevelCalls.gameOverMenuFrame = gameOverMenuFrame;
    gLevelCalls.cacheTextures = [] {};
    gLoads.clear();
    gEvents.clear();
    gMenuAnswers.clear();
    gLevels.clear();
    gLevelsPlayed = 0;
    gHero = &hero;
    for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
      // An empty, unowned gun with room for the saved counts.
      guns[i].inArsenal = 0;
      guns[i].ammoCount = 0;
      guns[i].maxAmmo = 100;
      hero.guns[i] = &guns[i];
    }
    gGame.videoCount = 0;
    gCurrentMissionPath[0] = 0;
  }
  void TearDown() override {
    gLevelCalls = SLevelCalls();
    gHeroes.count = 0;
    gHeroes.heroes[0] = nullptr;
    gMission.rootName[0] = 0;
    memset(&gSaves.current, 0, sizeof gSaves.current);
    memset(&gSaves.levelStart, 0, sizeof gSaves.levelStart);
    gGame.videoCount = 0;
    gGame.difficulty = 2;
    openMenu(EMenuId::kNone);
  }

  CMainCharacter hero;
  CGun guns[CMainCharacter::kNumGuns];
};

TEST_F(LevelPlay, CreditsEndPlayEvenWithANextMission) {
  gLevels = {[] {
    gGame.queueVideo("movies\\credits.mpg");
    gGame.setNextLevel("11_credits");
  }};
  gGame.playLevel("10_final");
  EXPECT_EQ(gLoads.size(), 1u);
  EXPECT_STREQ(gSaves.levelStart.mapName, "");
  EXPECT_EQ(gGame.videoCount, 0);
}

// Every level starts its self-destruct countdown afresh, whether the front end or the last level
// chose it: a countdown run down before (and stopped, or left at its end) does not carry over.
TEST_F(LevelPlay, EveryLevelStartsTheSelfDestructCountdownAfresh) {
  std::vector<float> startValues;
  const auto runDown = [&startValues] {
    startValues.push_back(gSelfDestructTimer.value);
    for (int i = 0; i < 40; i++) gSelfDestructTimer.update();
  };
  gLevels = {[&] {
               runDown();
               gGame.setNextLevel("04_next");
             },
             runDown};
  gSelfDestructTimer.set(90.0f, 0.0f, -1.0f, CHUDTimer::kOnce);
  const int32_t frameTicks = gFrameTicks;
  gFrameTicks = 65536 * 3;  // three seconds a step: the countdown has run out after 30
  runDown();
  ASSERT_EQ(gSelfDestructTimer.value, 0.0f);
  startValues.clear();
  gGame.playLevel("03_start");
  gFrameTicks = frameTicks;
  EXPECT_EQ(startValues, (std::vector<float>{90.0f, 90.0f}));
}

TEST_F(LevelPlay, QueuedMoviesPlayInOrderBeforeTheNextLevel) {
  gLevels = {[] {
    gGame.queueVideo("first.mpg");
    gGame.queueVideo("data\\Second");
    gGame.setNextLevel("02_yard");
  }};
  gGame.playLevel("01_start");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"reset", "loop videos=0", "free", "caches", "movie video\\first",
                                                "caches", "caches", "movie video\\Second", "caches", "reset",
                                                "loop videos=0", "free"}));
  ASSERT_EQ(gLoads.size(), 2u);
  EXPECT_EQ(gLoads[1], (std::pair<std::string, bool>{"02_yard", false}));
}

// The level-end report sees each level's mission before it is freed, and only once per loop.
TEST_F(LevelPlay, LevelEndReportRunsAfterEachLoopBeforeTheFree) {
  gLevelCalls.levelEnded = [] { gEvents.push_back(std::string("report ") + gMission.rootName); };
  gLevels = {[] { gGame.setNextLevel("02_yard"); }};
  gGame.playLevel("01_start");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"reset", "loop videos=0", "report 01_start", "free", "reset",
                                                "loop videos=0", "report 02_yard", "free"}));
}

TEST_F(LevelPlay, GameOverLoadOfTheSameMissionKeepsItsSet) {
  gLevels = {[] {
    gGame.queueVideo("gameover");
    gGame.difficulty = 1;
  }};
  snprintf(gSaves.current.mapName, sizeof gSaves.current.mapName, "05_LAB");
  gSaves.current.difficulty = 9;  // out of range: the level starts on the hardest there is
  gSaves.current.gameplayTime = 77.0f;
  gMenuAnswers = {kMenuResultNothing, kMenuResultLoadGame};
  gGame.playLevel("05_lab");
  ASSERT_EQ(gLoads.size(), 2u);
  EXPECT_EQ(gLoads[1], (std::pair<std::string, bool>{"05_LAB", true}));
  EXPECT_EQ(gGame.difficulty, 4);
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "menu 25"), 2);
}

TEST_F(LevelPlay, GameOverQuitReturnsToTheFrontEnd) {
  gLevels = {[] {
    gGame.queueVideo("gameover");
    gGame.setNextLevel("06_next");
  }};
  gMenuAnswers = {kMenuResultQuit};
  gGame.playLevel("05_lab");
  EXPECT_EQ(gLoads.size(), 1u);
}

TEST_F(LevelPlay, GunsCarriedByLevelAndRecord) {
  // Level index 5 with an empty record: guns 1 to 6, not 0 or 7.
  gGame.playLevel("06_tower");
  for (int slot = 0; slot < 8; slot++) EXPECT_EQ(guns[slot].inArsenal, slot >= 1 && slot <= 6 ? 1 : 0) << slot;

  // An unlimited gun keeps the mission's flag, but the level rule still gives it.
  TearDown();
  SetUp();
  guns[0].ammoCount = kUnlimitedAmmo;
  guns[0].inArsenal = 1;
  guns[2].ammoCount = kUnlimitedAmmo;
  guns[3].ammoCount = 10;
  guns[3].inArsenal = 1;
  gSaves.levelStart.weapons[3] = {50, 0};
  gSaves.levelStart.weapons[4] = {20, 1};
  gSaves.levelStart.weaponLevel = 1;
  gGame.playLevel("03_mine");  // level index 2
  EXPECT_EQ(guns[0].inArsenal, 1);
  EXPECT_EQ(guns[0].ammoCount, kUnlimitedAmmo);
  EXPECT_EQ(guns[2].inArsenal, 1);
  EXPECT_EQ(guns[3].inArsenal, 1);  // the record took it away; the level gives it back
  EXPECT_EQ(guns[3].ammoCount, 50);
  EXPECT_EQ(guns[4].inArsenal, 1);
  EXPECT_EQ(guns[4].ammoCount, 20);
  EXPECT_EQ(guns[5].inArsenal, 0);
  EXPECT_EQ(guns[4].weaponLevel, 1.0f);
}

TEST_F(LevelPlay, ResumeWithoutANextMissionLoadsNothing) {
  gGame.resumeGame();
  EXPECT_TRUE(gLoads.empty());
  EXPECT_EQ(gEvents, (std::vector<std::string>{"free"}));
}

TEST_F(LevelPlay, MovieQueueAndPathLimits) {
  for (int i = 0; i < kMaxQueuedVideos; i++) gGame.queueVideo("clip");
  EXPECT_DEATH(gGame.queueVideo("clip"), "CGame::queueVideo - too many");
  gGame.videoCount = 0;
  // A name that does not fit the queue entry queues nothing.
  gGame.queueVideo(std::string(60, 'v').c_str());
  EXPECT_EQ(gGame.videoCount, 0);
  EXPECT_DEATH(gGame.playLevel(std::string(300, 'm').c_str()), "mission path too long");
}

