// The area, difficulty and progress tables, the area picture and the level flags.
#include <gtest/gtest.h>

#include <string>

#include "core/game/savegame.h"
#include "core/menus/levelflags.h"
#include "core/menus/menuareas.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "drawfixture.h"
#include "engine/render/texture.h"
#include "tools/lib/files.h"
#include "workfolder.h"
#include "worldmissions.h"

namespace menuareastest {

// Checks how the menus turn indices, level scores and names into mission files, titles, pictures,
// progress labels and level flags. The progress lookups read gSaves.current, which the tests fill
// through setScores, and choosing the next mission also depends on which mission files exist, so
// those tests write them into a work folder first. The fixture saves that snapshot and resets the
// menu state around each test; the texture names are reset too, because the picture test renames
// one.
class MenuAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gSaves.current;
    resetMenuState();
  }
  void TearDown() override {
    gSaves.current = saved;
    resetMenuState();
    resetMenuTextureNames();
  }
  // Clears every level first, so those past the end of the list count as unplayed: {5, 5} scores
  // levels 0 and 1 only. The list must not be longer than levelScores, as the index is not
  // checked.
  static void setScores(std::initializer_list<int> scores) {
    int i = 0;
    for (int32_t& s : gSaves.current.levelScores) s = 0;
    for (int s : scores) gSaves.current.levelScores[i++] = s;
  }
  SSaveGame saved;
};

TEST_F(MenuAreas, LookupsAnswerEveryIndex) {
  struct {
    int index;
    const char *file, *title, *picture, *difficulty;
  } cases[] = {
      {0, "01_airlock_port.msn", "AIRLOCK: PORT", "AREA-01.tif", "Very Easy"},
      {2, "03_cargo_starboard.msn", "CARGO: STARBOARD", "AREA-03.tif", "Normal"},
      {4, "05_science_starboard.msn", "RESEARCH: STARBOARD", "AREA-05.tif", "Extreme"},
      {9, "10_airlock_starboard.msn", "AIRLOCK: STARBOARD", "AREA-10.tif", "Too Normal"},
      {10, "01_airlock_port.msn", "", "AREA-LOCKED.tif", "Too Normal"},
      {-1, "01_airlock_port.msn", "", "AREA-LOCKED.tif", "Too Normal"},
  };
  // Indices start at 0. Outside the ten areas the lookups give the first mission, an empty title
  // and the locked picture, while the difficulty names have already run out at 9.
  for (const auto& c : cases) {
    EXPECT_STREQ(getAreaMissionFile(c.index), c.file) << c.index;
    EXPECT_STREQ(getAreaTitle(c.index), c.title) << c.index;
    EXPECT_STREQ(getAreaPictureName(c.index), c.picture) << c.index;
    EXPECT_STREQ(getDifficultyName(c.index), c.difficulty) << c.index;
  }
  // Labels count from 1, unlike the lookups above, so both 0 and 11 are out of range.
  EXPECT_STREQ(getAreaLabel(1), "AREA 1");
  EXPECT_STREQ(getAreaLabel(10), "AREA 10");
  EXPECT_STREQ(getAreaLabel(0), "Too Normal");
  EXPECT_STREQ(getAreaLabel(11), "Too Normal");
}

TEST_F(MenuAreas, NextMissionAndProgressFollowTheScores) {
  testutil::WorkFolder dir;
  ASSERT_TRUE(worldmissions::writeAreaMissions(kAreaCount));
  setScores({});
  EXPECT_STREQ(getNextMissionFile(), "01_airlock_port.msn");
  EXPECT_STREQ(getProgressLabel(), "AREA 1");
  setScores({5, 5, 5});
  EXPECT_STREQ(getNextMissionFile(), "04_command_port.msn");
  EXPECT_STREQ(getProgressLabel(), "AREA 4");
  // Nine levels scored leave index 9, the tenth and last mission.
  setScores({1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_STREQ(getNextMissionFile(), "10_airlock_starboard.msn");
  setScores({101, 101, 101, 101, 101, 101, 101, 101, 101, 101});
  EXPECT_STREQ(getNextMissionFile(), "01_airlock_port.msn");  // all played: the first again
  EXPECT_STREQ(getProgressLabel(), "COMPLETE");
  // A single level at 100 takes "COMPLETE" away: each needs more than 100. All still count as
  // played, so the label goes back to the first area.
  gSaves.current.levelScores[6] = 100;
  EXPECT_STREQ(getProgressLabel(), "AREA 1");
}

// A campaign of three missions: after the third the next is the first again, never a fourth
// whose file is not there.
TEST_F(MenuAreas, NextMissionStaysInTheData) {
  testutil::WorkFolder dir;
  ASSERT_TRUE(worldmissions::writeAreaMissions(3));
  EXPECT_TRUE(isMissionInData("03_cargo_starboard.msn"));
  EXPECT_FALSE(isMissionInData("04_command_port.msn"));
  setScores({5, 5});
  EXPECT_STREQ(getNextMissionFile(), "03_cargo_starboard.msn");
  setScores({5, 5, 5});
  EXPECT_STREQ(getNextMissionFile(), "01_airlock_port.msn");
  // Scores of 5 are enough to wrap round but too low for "COMPLETE".
  EXPECT_STREQ(getProgressLabel(), "AREA 1");
}

TEST_F(MenuAreas, AreaNumberIsTheLeadingNumberLessOne) {
  EXPECT_EQ(getAreaNumber("07_cargo_port"), 6);
  EXPECT_EQ(getAreaNumber("10_airlock_starboard.msn"), 9);
  EXPECT_EQ(getAreaNumber(""), -1);
  // A null name is accepted and treated like one without a number.
  EXPECT_EQ(getAreaNumber(nullptr), -1);
  EXPECT_EQ(getAreaNumber("credits"), -1);  // no number at all
}

TEST_F(MenuAreas, AreaPictureLoadsOnlyAChangeAndOnlyOutsideTheGame) {
  testutil::WorkFolder dir;
  ASSERT_TRUE(tools::makeFolders("art"));
  drawfixture::startWithWhiteTexture();
  // Index 2 asks for AREA-03, so this is the picture that must be on disk.
  drawfixture::writeSolidTexture("AREA-03", 0xFF336699u);
  STextureRef* ref = getMenuTexture(kMenuTexAreaPicture);
  EXPECT_STREQ(ref->name, "AREA-LOCKED.tif");
  // During a game the call must leave even the name alone, not just skip the loading.
  gMenuState.menuInGame = 1;
  setAreaPicture(2);
  EXPECT_STREQ(ref->name, "AREA-LOCKED.tif");
  gMenuState.menuInGame = 0;
  setAreaPicture(2);
  EXPECT_STREQ(ref->name, "AREA-03.tif");
  EXPECT_TRUE(isTextureLoaded(ref));
  const int used = textureCacheUsed();
  // Unloading keeps the name in the reference, so a needless second load would show up as a loaded
  // texture.
  unloadTexture(ref);
  setAreaPicture(2);  // already named: nothing is loaded again
  EXPECT_FALSE(isTextureLoaded(ref));
  EXPECT_EQ(textureCacheUsed(), used);
  resetTextureCache();
}

TEST_F(MenuAreas, LevelFlagsByName) {
  struct {
    const char* name;
    int flags;
  } cases[] = {
      {"ar_mb_rooftop", 3}, {"AR_MB_ROOFTOP_2", 3}, {"ar_lab", 7},   {"Ar", 7},      {"deXc1b", 15},
      {"DE_C1B_end", 15},   {"de_c2a", 31},        {"de", 31},      {"02_science_port", 3},
  };
  // Names match by their beginning, whatever the case, and the longer beginnings must win: "ar_mb"
  // gives 3 although "ar" alone gives 7. The third character after "de" is free, as "deXc1b"
  // shows.
  for (const auto& c : cases) {
    // Zeroed each time, so that an expected 3 has to come from the call and not from the case
    // before.
    gLevelFlags = 0;
    setLevelFlagsFromName(c.name);
    EXPECT_EQ(gLevelFlags, c.flags) << c.name;
  }
  // Leaves the value that an ordinary mission name gets for the tests that follow.
  gLevelFlags = 3;
}

}  // namespace menuareastest
