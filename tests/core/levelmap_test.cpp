// The level map's data: the map file's lines (defaults, keys that do not match, a missing file,
// a long key, extents that would divide by zero), the fallback to the first level's map,
// exploration by world position, reveal and the checkpoint copy, and the objective markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/actors/waypoint.h"
#include "core/characters/mainchar.h"
#include "core/game/mission.h"
#include "core/hud/levelmap.h"
#include "core/state/chudtimer.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "engine/math/vector.h"
#include "scenefixture.h"
#include "tools/lib/files.h"
#include "tools/lib/mapinfwriter.h"
#include "workfolder.h"

namespace levelmaptest {

class LevelMap : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = gLevelMap;
    snprintf(savedRoot_, sizeof savedRoot_, "%s", gMission.rootName);
    ASSERT_TRUE(tools::makeFolders("data"));
    map_ = CLevelMap();
  }
  void TearDown() override {
    gLevelMap = saved_;
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot_);
    gOrvexSet.clearSetActors();
  }
  static void writeMap(const char* root, const std::string& text) {
    ASSERT_TRUE(tools::writeFile(std::string("data/") + root + "_map.inf", text));
  }
  void load(const char* root) {
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", root);
    map_.load();
  }
  // The states of the whole grid, one character a cell.
  std::string states() const {
    std::string s;
    for (int c = 0; c < kMapColumns; c++)
      for (int r = 0; r < kMapRows; r++) s += char('0' + map_.cellState(c, r));
    return s;
  }

  testutil::WorkFolder work_;
  CLevelMap saved_;
  CLevelMap map_;
  char savedRoot_[256];
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST_F(LevelMap, MapFileLines) {
  tools::SMapInf given;
  given.pixxMin = 1.5f, given.pixyMin = 2, given.pixxMax = 900, given.pixyMax = 400;
  given.worldXMax = 300, given.worldYMax = 100;
  given.xMaxRez = 2048, given.yMaxRez = 256, given.baseTextureSize = 1024;
  given.negativeLegoX = 2, given.negativeLegoY = 1, given.legoX = 20, given.legoY = 8;
  const std::string full = tools::buildMapInf(given);
  const std::string longKey(300, 'k');
  struct {
    const char* what;
    std::string text;
    SMapCalibration expected;
    int negativeLegoY;
  } cases[] = {
      {"every line", full, {1.5f, 2, 900, 400, 300, 100, 2048, 256, 1024, 2, 22, 10}, 1},
      {"empty file", "", SMapCalibration{}, 0},
      {"another key on line 13", replaced(full, "negativeLegoX 2", "negX 3"), {1.5f, 2, 900, 400, 300, 100, 2048, 256, 1024, 0, 22, 10}, 1},
      {"case matters", replaced(full, "pixxMin", "PixxMin"), {9, 2, 900, 400, 300, 100, 2048, 256, 1024, 2, 22, 10}, 1},
      {"a long key keeps the lines in step", replaced(full, "pixxMin", longKey),
       {9, 2, 900, 400, 300, 100, 2048, 256, 1024, 2, 22, 10}, 1},
      {"zero extents keep their defaults",
       replaced(replaced(replaced(replaced(full, "worldXMax 300", "worldXMax 0"), "xMaxRez 2048", "xMaxRez 0"),
                         "baseTextureSize 1024", "baseTextureSize -4"), "legoX 20", "legoX 2"),
       {1.5f, 2, 900, 400, 854, 100, 1024, 256, 512, 2, 29, 10}, 1},
      {"an offset too large for its count", replaced(replaced(full, "negativeLegoY 1", "negativeLegoY 40"), "legoY 8", "legoY x"),
       {1.5f, 2, 900, 400, 300, 100, 2048, 256, 1024, 2, 22, 12}, 0},
      {"not a number", replaced(full, "worldYMax 100", "worldYMax nan"), {1.5f, 2, 900, 400, 300, 278, 2048, 256, 1024, 2, 22, 10}, 1},
  };
  for (const auto& c : cases) {
    map_ = CLevelMap();
    writeMap("level", c.text);
    load("level");
    const SMapCalibration& e = c.expected;
    EXPECT_EQ(map_.pixxMin, e.pixxMin) << c.what;
    EXPECT_EQ(map_.pixyMin, e.pixyMin) << c.what;
    EXPECT_EQ(map_.pixxMax, e.pixxMax) << c.what;
    EXPECT_EQ(map_.pixyMax, e.pixyMax) << c.what;
    EXPECT_EQ(map_.worldXMax, e.worldXMax) << c.what;
    EXPECT_EQ(map_.worldYMax, e.worldYMax) << c.what;
    EXPECT_EQ(map_.xMaxRez, e.xMaxRez) << c.what;
    EXPECT_EQ(map_.yMaxRez, e.yMaxRez) << c.what;
    EXPECT_EQ(map_.baseTextureSize, e.baseTextureSize) << c.what;
    EXPECT_EQ(map_.negativeLegoX, e.negativeLegoX) << c.what;
    EXPECT_EQ(map_.negativeLegoY, c.negativeLegoY) << c.what;
    EXPECT_EQ(map_.legoX, e.legoX) << c.what;
    EXPECT_EQ(map_.legoY, e.legoY) << c.what;
    EXPECT_STREQ(map_.leftHalf.name, "level_map_left.tif") << c.what;
    EXPECT_STREQ(map_.rightHalf.name, "level_map_right.tif") << c.what;
  }
}

// A value under its own key that the map cannot use keeps the default and is named in the debug
// log with the file it came from; a line under another key is passed over in silence.
TEST_F(LevelMap, RefusedValuesAreNamedInTheLog) {
  const std::string full = tools::buildMapInf(tools::SMapInf{});
  struct {
    const char* what;
    std::string text;
    const char* logged;  // null: nothing is logged
  } cases[] = {
      {"a zero extent", replaced(full, "worldXMax 854", "worldXMax 0"), "level_map.inf: 'worldXMax 0' refused"},
      {"not a number", replaced(full, "worldYMax 278", "worldYMax nan"), "level_map.inf: 'worldYMax nan' refused"},
      {"no number at all", replaced(full, "pixyMax 468", "pixyMax lots"), "level_map.inf: 'pixyMax lots' refused"},
      {"a count far too large", replaced(full, "xMaxRez 1024", "xMaxRez 99999999"),
       "level_map.inf: 'xMaxRez 99999999' refused"},
      {"no cells left", replaced(full, "legoX 27", "legoX -3"), "level_map.inf: 'legoX -3' refused"},
      {"another key", replaced(full, "negativeLegoX 0", "negX 3"), nullptr},
  };
  for (const auto& c : cases) {
    map_ = CLevelMap();
    writeMap("level", c.text);
    setfix::LogCapture log;
    load("level");
    EXPECT_EQ(map_.worldXMax, 854.0f) << c.what;
    EXPECT_EQ(map_.worldYMax, 278.0f) << c.what;
    EXPECT_EQ(map_.pixyMax, 468.0f) << c.what;
    EXPECT_EQ(map_.xMaxRez, 1024.0f) << c.what;
    EXPECT_EQ(map_.legoX, 29) << c.what;
    if (c.logged)
      EXPECT_NE(log.text().find(std::string("LEVELMAP: **WARNING** ") + c.logged), std::string::npos)
          << c.what << ": " << log.text();
    else
      EXPECT_EQ(log.text().find("LEVELMAP"), std::string::npos) << c.what << ": " << log.text();
  }
}

TEST_F(LevelMap, NegativeLegoYKeepsTheLastLevelsValue) {
  tools::SMapInf given;
  given.negativeLegoY = 3;
  writeMap("first", tools::buildMapInf(given));
  writeMap("second", replaced(tools::buildMapInf(tools::SMapInf{}), "negativeLegoY", "negativeLegoy"));
  load("first");
  EXPECT_EQ(map_.negativeLegoY, 3);
  load("second");
  EXPECT_EQ(map_.negativeLegoY, 3);
}

TEST_F(LevelMap, MissingFileFallsBackToTheFirstLevel) {
  load("nomap");  // neither file: the defaults, and the first level's pictures
  EXPECT_EQ(map_.worldXMax, 854.0f);
  EXPECT_EQ(map_.legoX, 29);
  EXPECT_STREQ(map_.leftHalf.name, "01_airlock_port_map_left.tif");
  EXPECT_STREQ(map_.rightHalf.name, "01_airlock_port_map_right.tif");

  tools::SMapInf first;
  first.worldXMax = 500;
  writeMap("01_airlock_port", tools::buildMapInf(first));
  load("nomap");
  EXPECT_EQ(map_.worldXMax, 500.0f);
  EXPECT_STREQ(map_.leftHalf.name, "01_airlock_port_map_left.tif");
  EXPECT_STREQ(map_.rightHalf.name, "01_airlock_port_map_right.tif");
}

TEST_F(LevelMap, ExploreMarksTheCellAndItsNeighbours) {
  // 854 / 27 world units a cell: (100, 10) is column 4, row 1.
  map_.explore(CVector(100, 10, 0));
  EXPECT_EQ(map_.cellState(4, 1), kMapCellVisited);
  int seen = 0, unexplored = 0;
  for (int c = 0; c < kMapColumns; c++)
    for (int r = 0; r < kMapRows; r++) {
      const int s = map_.cellState(c, r);
      const bool near = std::abs(c - 4) <= 1 && std::abs(r - 1) <= 1 && !(c == 4 && r == 1);
      if (near) {
        EXPECT_EQ(s, kMapCellSeen) << c << "," << r;
      }
      seen += s == kMapCellSeen;
      unexplored += s == kMapCellUnexplored;
    }
  EXPECT_EQ(seen, 8);
  EXPECT_EQ(unexplored, kMapColumns * kMapRows - 9);

  // Far outside the grid: held to the corner, which has three neighbours inside.
  for (CVector far : {CVector(-1.0e9f, -1.0e9f, 0), CVector(NAN, NAN, 0)}) {
    map_ = CLevelMap();
    map_.explore(far);
    EXPECT_EQ(map_.cellState(0, 0), kMapCellVisited);
    const std::string s = states();
    EXPECT_EQ(std::count(s.begin(), s.end(), '2'), 3);
  }
  map_ = CLevelMap();
  map_.explore(CVector(1.0e9f, 1.0e9f, 0));
  EXPECT_EQ(map_.cellState(kMapColumns - 1, kMapRows - 1), kMapCellVisited);

  // Half a cell left of world 0 is column negativeLegoX.
  map_ = CLevelMap();
  map_.negativeLegoX = 2;
  map_.legoX = 29 + 2;
  map_.explore(CVector(-0.5f * 854.0f / 27.0f, 10, 0));
  EXPECT_EQ(map_.cellState(2, 1), kMapCellVisited);
}

// The HUD explores where the hero is each frame; a hero that crosses more than a cell in one long
// frame leaves the cells it ran through visited all the same, as a run at 60 frames a second does.
// A jump of many cells in a frame (a warp) explores only where it lands.
TEST_F(LevelMap, ARunExploresEveryCellItCrossesAtEveryFrameRate) {
  tools::SMapInf small;  // the demo's rooms: 60 units in twelve columns of 5 units
  small.worldXMax = 60, small.worldYMax = 30, small.legoX = 12, small.legoY = 6;
  writeMap("rooms", tools::buildMapInf(small));
  const SHeroTable savedHeroes = gHeroes;
  const int32_t savedTicks = gFrameTicks;
  CMainCharacter hero;
  gHeroes = SHeroTable{};
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  constexpr float kRun = 24.0f;  // the hero's running speed, units a second
  for (float dt : {1.0f / 60.0f, 0.125f, 0.2f, 0.25f}) {
    hero.position = CVector(2.0f, 2.0f, 0.0f);  // column 1, row 2
    load("rooms");
    gFrameTicks = int32_t(dt * 65536.0f);
    while (hero.position.x < 58.0f) {
      map_.animate();
      hero.position.x = std::min(hero.position.x + kRun * dt, 58.0f);  // stops in column 12
    }
    map_.animate();
    for (int column = 1; column <= 12; column++) EXPECT_EQ(map_.cellState(column, 2), kMapCellVisited) << dt << " " << column;
    EXPECT_EQ(map_.cellState(13, 2), kMapCellSeen) << dt;

    // Warped five columns along: only the landing cell is visited.
    hero.position = CVector(32.0f, 2.0f, 0.0f);
    load("rooms");
    map_.animate();
    hero.position.x = 57.0f;
    map_.animate();
    for (int column = 8; column <= 11; column++) EXPECT_NE(map_.cellState(column, 2), kMapCellVisited) << dt << " " << column;
  }
  gHeroes = savedHeroes;
  gFrameTicks = savedTicks;
}

TEST_F(LevelMap, RevealAndCheckpoint) {
  map_.explore(CVector(100, 10, 0));
  map_.saveCheckpoint();
  const std::string saved = states();
  map_.explore(CVector(400, 100, 0));
  EXPECT_NE(states(), saved);
  map_.restoreCheckpoint();
  EXPECT_EQ(states(), saved);
  // Exploring a visited cell again changes nothing, even with its neighbours set back.
  map_.cells[5][1] = uint8_t((map_.cells[5][1] & 0xF0) | kMapCellUnexplored);
  map_.explore(CVector(100, 10, 0));
  EXPECT_EQ(map_.cellState(5, 1), kMapCellUnexplored);

  // A level load marks every cell unexplored and keeps the copies.
  load("level");
  EXPECT_EQ(states(), std::string(kMapColumns * kMapRows, '3'));
  map_.restoreCheckpoint();
  EXPECT_EQ(states(), saved);

  map_.clearCheckpoint();
  map_.restoreCheckpoint();
  EXPECT_EQ(states(), std::string(kMapColumns * kMapRows, '0'));

  // Reveal: unexplored becomes seen; visited and blank cells stay.
  map_ = CLevelMap();
  map_.explore(CVector(100, 10, 0));
  map_.cells[20][10] = kMapCellBlank;
  map_.revealAll();
  EXPECT_EQ(map_.cellState(4, 1), kMapCellVisited);
  EXPECT_EQ(map_.cellState(20, 10), kMapCellBlank);
  EXPECT_EQ(map_.cellState(0, 15), kMapCellSeen);
  EXPECT_EQ(map_.cells[0][15] >> kMapCheckpointShift, kMapCellUnexplored);  // the copy stays
}

TEST_F(LevelMap, ObjectivesAreWayPointsNamedObj) {
  std::vector<CWayPoint> points(3);
  const char* names[] = {"ObjA", "Obj_RedKey", "objB"};
  for (int i = 0; i < 3; i++) {
    snprintf(points[i].name, sizeof points[i].name, "%s", names[i]);
    gOrvexSet.addSetActor(&points[i], "too many");
  }
  map_.updateObjectives();
  ASSERT_EQ(map_.objectiveCount, 2);
  EXPECT_EQ(map_.objectives[0], &points[0]);
  EXPECT_EQ(map_.objectives[1], &points[1]);
  EXPECT_EQ(map_.newObjectives, 1);

  gOrvexSet.clearSetActors();
  gOrvexSet.addSetActor(&points[1], "too many");
  map_.blink.value = 0.5f;
  map_.blink.cycles = 4;
  map_.updateObjectives();
  EXPECT_EQ(map_.objectiveCount, 1);
  EXPECT_EQ(map_.newObjectives, 0);
  EXPECT_EQ(map_.blink.cycles, 0);  // restarted all the same
  EXPECT_EQ(map_.blink.value, 0.0f);
}

TEST_F(LevelMap, MoreThanTwentyObjectivesStopAtTwentyWithAWarning) {
  std::vector<CWayPoint> points(21);
  for (int i = 0; i < 21; i++) {
    snprintf(points[i].name, sizeof points[i].name, "Obj%d", i);
    gOrvexSet.addSetActor(&points[i], "too many");
  }
  setfix::LogCapture log;
  map_.updateObjectives();
  EXPECT_EQ(map_.objectiveCount, kMaxMapObjectives);
  EXPECT_EQ(map_.objectives[19], &points[19]);
  EXPECT_NE(log.text().find("**WARNING**"), std::string::npos) << log.text();
}

TEST_F(LevelMap, ObjectiveAndLegendTables) {
  EXPECT_STREQ(CLevelMap::objectiveText("Obj_Blast2"), "Activate the controls for Blast Door 2.");
  EXPECT_STREQ(CLevelMap::objectiveText("Obj_Destruct4"), "Activate self-destruct node.");
  EXPECT_STREQ(CLevelMap::objectiveText("obj_redkey"), "Objective Name Invalid in LevelMap");
  EXPECT_STREQ(CLevelMap::legendName(3), "Green Door");
  EXPECT_STREQ(CLevelMap::legendName(9), "");
  EXPECT_STREQ(CLevelMap::legendName(-1), "Bogus Element");
  const SMapIconRect oneWay = CLevelMap::legendIcon(6);
  EXPECT_EQ(oneWay.left, 0.0f);
  EXPECT_EQ(oneWay.top, 32.0f / 128);
  EXPECT_EQ(oneWay.right, 47.0f / 128);
  EXPECT_EQ(oneWay.bottom, 79.0f / 128);
  EXPECT_EQ(CLevelMap::legendIcon(9).right, 0.0f);
}

}  // namespace levelmaptest
