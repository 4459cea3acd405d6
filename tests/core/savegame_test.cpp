// The save data's text: the written form against its golden file, the older versions read from
// theirs, damaged texts refused with their line, the score keeper fed only from a good text,
// settings applied within their ranges, and save files replaced only by complete new ones.
#include "core/game/savegame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/game/game.h"
#include "core/state/score.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/settings.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"
#include "testutil.h"
#include "wincore/winsave.h"
#include "workfolder.h"

namespace {

std::string golden(const char* name) { return testutil::readText(std::string(QUELMAR_TEST_DATA "/savegame/") + name); }

bool readText(SSaveGame* save, std::string text) {
  CInStreamMemory in(text.data(), int(text.size()));
  return saveGameRead(save, &in);
}

std::string writeText(const SSaveGame& save, int capacity = kSaveDataCapacity, bool* fitted = nullptr) {
  std::string buffer(size_t(capacity), '\0');
  COutStreamMemory out(buffer.data(), capacity);
  bool ok = saveGameWrite(&save, &out);
  if (fitted) *fitted = ok;
  return buffer.substr(0, size_t(out.tell()));
}

// The text with one line (counted from 1) replaced.
std::string replacedLine(std::string text, int line, const std::string& with) {
  size_t start = 0;
  for (int i = 1; i < line; i++) start = text.find('\n', start) + 1;
  text.replace(start, text.find('\n', start) - start, with);
  return text;
}

// The record the v4 golden was written from.
SSaveGame sampleSave() {
  SSaveGame s{};
  snprintf(s.mapName, sizeof s.mapName, "%s", "02_docks.msn");
  s.gameplayTime = 1234.5f;
  s.weaponLevel = 2;
  for (int i = 0; i < kSaveGameGuns; i++) s.weapons[i] = {i * 10, i % 2};
  s.gameFlagCount = 3;
  snprintf(s.gameFlags[0], 32, "%s", "GOTSHOTGUN");
  snprintf(s.gameFlags[1], 32, "%s", "DOCKSOPEN");
  snprintf(s.gameFlags[2], 32, "%s", "A234567890123456789012345678901");  // 31 letters, the most
  s.difficulty = 3;
  s.wideScreenFlag = 1;
  s.brightness = 0.125f;
  s.muteFlag = 0;
  s.effectsVolume = 0.32f;
  s.musicVolume = 0.193f;
  s.vibration = 1;
  s.aimSpeed = 0.5f;
  s.controllerScheme = 2;
  s.unlockedCheats = 5;
  return s;
}

class SaveGame : public ::testing::Test {
 protected:
  void SetUp() override {
    gScore.resetAll();
    gGame.unlockedCheats = 0;
    for (int c = 0; c < 2; c++) volumes_[c] = getSfxChannelVol(c);
    setLogFile((log_ / "debug.log").c_str());
  }
  void TearDown() override {
    setLogFile(nullptr);
    // Applying a record sets the effects and music volumes; later tests expect them as they were.
    for (int c = 0; c < 2; c++) setSfxChannelVol(c, volumes_[c]);
    gScore.resetAll();
    gGame.unlockedCheats = 0;
    seedRandom(1);
  }
  std::string logText() const {
    return testutil::fileExists(log_ / "debug.log") ? testutil::readText(log_ / "debug.log") : "";
  }
  testutil::TempFolder log_;
  float volumes_[2] = {};
};

TEST_F(SaveGame, VersionFourMatchesItsGoldenAndReadsBack) {
  SSaveGame save = sampleSave();
  gScore.recordLevelScore(700, 0);
  gScore.recordLevelScore(50, 9);
  gGame.unlockedCheats = 5;
  seedRandom(12345);
  bool fitted = false;
  std::string text = writeText(save, kSaveDataCapacity, &fitted);
  EXPECT_TRUE(fitted);
  EXPECT_EQ(text, golden("v4.txt"));

  // The record's cheats are not in the text that is read: they keep their value.
  SSaveGame back{};
  back.unlockedCheats = 9;
  gGame.unlockedCheats = 0;
  ASSERT_TRUE(readText(&back, text));
  EXPECT_EQ(back.unlockedCheats, 9);
  EXPECT_EQ(gGame.unlockedCheats, 0u);
  EXPECT_EQ(back.gameplayTime, save.gameplayTime);
  EXPECT_EQ(back.levelScores[0], 700);
  EXPECT_EQ(back.levelScores[9], 50);
  EXPECT_EQ(memcmp(back.weapons, save.weapons, sizeof save.weapons), 0);
  EXPECT_EQ(back.gameFlagCount, 3);
  EXPECT_STREQ(back.gameFlags[2], save.gameFlags[2]);
  EXPECT_EQ(back.brightness, save.brightness);
  EXPECT_EQ(back.effectsVolume, save.effectsVolume);
  EXPECT_EQ(back.musicVolume, save.musicVolume);
  EXPECT_EQ(back.aimSpeed, save.aimSpeed);
  EXPECT_EQ(back.controllerScheme, 2);
  EXPECT_EQ(back.wideScreenFlag, 1);
}

TEST_F(SaveGame, HeaderLettersComeFromTheGenerator) {
  SSaveGame save = sampleSave();
  seedRandom(1);
  std::string a = writeText(save);
  seedRandom(2);
  std::string b = writeText(save);
  EXPECT_NE(a.substr(0, a.find('\n')), b.substr(0, b.find('\n')));
  EXPECT_EQ(a.substr(a.find('\n')), b.substr(b.find('\n')));
}

TEST_F(SaveGame, OlderVersionsRead) {
  // Version 1 ends at the difficulty: the settings keep what the record held.
  SSaveGame v1 = sampleSave();
  ASSERT_TRUE(readText(&v1, golden("v1.txt")));
  EXPECT_FLOAT_EQ(v1.gameplayTime, 3600.5f);
  EXPECT_EQ(v1.weapons[2].ammoCount, 12);
  EXPECT_EQ(v1.weaponLevel, 1);
  EXPECT_EQ(v1.gameFlagCount, 2);
  EXPECT_STREQ(v1.gameFlags[1], "LEVEL1DONE");
  EXPECT_EQ(v1.difficulty, 1);
  EXPECT_EQ(v1.brightness, 0.125f);
  EXPECT_EQ(v1.controllerScheme, 2);
  EXPECT_EQ(gScore.getLevelScore(1), 250);

  SSaveGame v2 = sampleSave();
  ASSERT_TRUE(readText(&v2, golden("v2.txt")));
  EXPECT_EQ(v2.gameFlagCount, 0);  // a count of 0 goes straight on to the difficulty
  EXPECT_EQ(v2.difficulty, 3);
  EXPECT_FLOAT_EQ(v2.brightness, 0.25f);
  EXPECT_FLOAT_EQ(v2.musicVolume, 0.6f);
  EXPECT_FLOAT_EQ(v2.aimSpeed, 0.75f);
  EXPECT_EQ(v2.vibration, 0);
  EXPECT_EQ(v2.unlockedCheats, 5);
  // Blanks before a number, after a comma and at the line's end are read over.
  SSaveGame spaced = sampleSave();
  ASSERT_TRUE(readText(&spaced, replacedLine(replacedLine(golden("v2.txt"), 31, " 1, 0.5 "), 18, "10,  3 ")));
  EXPECT_FLOAT_EQ(spaced.brightness, 0.5f);
  EXPECT_EQ(spaced.weapons[1].owned, 3);

  // Version 3 carries the cheats, after ten lines, into the record and the game.
  SSaveGame v3 = sampleSave();
  ASSERT_TRUE(readText(&v3, golden("v3.txt")));
  EXPECT_EQ(v3.unlockedCheats, 6);
  EXPECT_EQ(gGame.unlockedCheats, 6u);
  EXPECT_EQ(v3.muteFlag, 1);
}

TEST_F(SaveGame, ScoresOnlyRiseAndANegativeOneIsIgnored) {
  std::string text = golden("v1.txt");
  // Level 0 holds 100 in the file; level 2 gets -5.
  text.replace(text.find("\n0\n0\n0\n0\n0\n0\n0\n0\n"), 3, "\n-5\n");
  gScore.levelScores[0] = 400;  // a reset comes first: the file's score is what counts
  gScore.bestScores[1] = 10;
  SSaveGame save{};
  ASSERT_TRUE(readText(&save, text));
  EXPECT_EQ(gScore.getLevelScore(0), 100);
  EXPECT_EQ(gScore.getLevelScore(2), 0);
  EXPECT_GE(gScore.getBestScoreIn(1), 250);
  EXPECT_GE(gScore.getBestScoreIn(2), 0);
}

// A line of the v2 golden replaced (or the text cut) by each case.
TEST_F(SaveGame, DamagedTextsAreRefusedWithTheirLine) {
  const std::string good = golden("v2.txt");
  auto replaceLine = [&](int line, const std::string& with) { return replacedLine(good, line, with); };
  auto flags = [&](int count, const std::string& name) {
    std::string list = std::to_string(count) + "\n";
    for (int i = 0; i < count; i++) list += name + "\n";
    list.pop_back();
    return replaceLine(27, list);
  };
  struct SCase {
    const char* what;
    std::string text;
    int line;
  } cases[] = {
      {"version 0", replaceLine(3, "0"), 3},
      {"version 5", replaceLine(3, "5"), 3},
      {"no play time", good.substr(0, good.find("// gameplay time\n") + 17), 5},
      {"41 flags", flags(41, "FLAG"), 27},
      {"101 flags", flags(101, "FLAG"), 27},
      {"an empty flag", flags(1, ""), 28},
      {"a 32-letter flag", flags(1, std::string(32, 'F')), 28},
      {"v2 cut after the difficulty", good.substr(0, good.find("// wideScreenFlag")), 30},
      {"nan for a volume", replaceLine(33, "0,nan,0.6"), 33},
      {"a garbage score", replaceLine(7, "lots"), 7},
      {"a garbage weapon line", replaceLine(18, "10 1"), 18},
      {"hexadecimal", replaceLine(25, "0x2"), 25},
      // A number's read stops at a blank, so the comma after it is not found.
      {"a blank before a settings comma", replaceLine(31, "0 ,0.05"), 31},
      {"a blank before the last comma", replaceLine(35, "0,0.75 ,2"), 35},
      {"a blank before a weapon comma", replaceLine(18, "10 , 1"), 18},
  };
  for (const SCase& c : cases) {
    gScore.resetAll();
    gScore.levelScores[3] = 77;
    SSaveGame save = sampleSave(), before = save;
    setLogFile(nullptr);
    unlink((log_ / "debug.log").c_str());
    setLogFile((log_ / "debug.log").c_str());
    EXPECT_FALSE(readText(&save, c.text)) << c.what;
    std::string expected = "SAVEGAME: **WARNING** bad save data, line " + std::to_string(c.line) + "\n";
    EXPECT_NE(logText().find(expected), std::string::npos) << c.what << ": " << logText();
    // Nothing is half taken: the record and the score keeper are as they were.
    EXPECT_EQ(memcmp(&save, &before, sizeof save), 0) << c.what;
    EXPECT_EQ(gScore.levelScores[3], 77) << c.what;
  }
}

TEST_F(SaveGame, ApplyKeepsSettingsInRangeAndNewGameHasTheDefaults) {
  SSaveGame save = sampleSave();
  save.brightness = 3.0f;
  save.effectsVolume = -1.0f;
  save.musicVolume = 7.0f;
  save.aimSpeed = -0.5f;
  save.gameplayTime = 99.0f;
  saveGameApplySettings(&save);
  EXPECT_EQ(gGameBrightness, 1.0f);
  EXPECT_EQ(getSfxChannelVol(0), 0.0f);
  EXPECT_EQ(getSfxChannelVol(1), 1.0f);
  EXPECT_EQ(gAimSpeed, 0.0f);
  EXPECT_EQ(gGame.unlockedCheats, 5u);
  EXPECT_EQ(gGame.playTime, 99.0f);

  gScore.recordLevelScore(300, 4);
  SSaveGame fresh = sampleSave();
  saveGameInitNew(&fresh);
  EXPECT_EQ(fresh.levelScores[4], 0);
  EXPECT_EQ(gScore.getLevelScore(4), 0);
  EXPECT_EQ(fresh.weapons[1].owned, 0);
  EXPECT_EQ(fresh.unlockedCheats, 0);
  EXPECT_EQ(gGame.unlockedCheats, 0u);
  EXPECT_FLOAT_EQ(gGameBrightness, 0.05f);
  EXPECT_FLOAT_EQ(getSfxChannelVol(0), 0.32f);
  EXPECT_FLOAT_EQ(getSfxChannelVol(1), 0.193f);
  EXPECT_FLOAT_EQ(gAimSpeed, 0.5f);
  EXPECT_EQ(fresh.difficulty, 3);  // left as it was
  EXPECT_STREQ(fresh.mapName, "02_docks.msn");
  EXPECT_EQ(gGame.playTime, 0.0f);
}

class SaveFile : public SaveGame {
 protected:
  void SetUp() override {
    SaveGame::SetUp();
    initStorageDevices();
  }
  std::string fileBytes(const char* name) { return testutil::readText(work_ / (std::string("savegame/") + name)); }
  bool tmpLeft() { return testutil::fileExists(work_ / "savegame/GAME0001.SAV.tmp"); }
  testutil::WorkFolder work_;
};

TEST_F(SaveFile, WrittenListedAndReadBack) {
  SSaveGame save = sampleSave();
  SSaveItem item{};
  snprintf(item.fileName, sizeof item.fileName, "%s", "GAME0001.SAV");
  snprintf(item.title, sizeof item.title, "%s", "Docks");
  seedRandom(7);
  ASSERT_EQ(saveGameStore(&save, &item), kStorageDone);
  seedRandom(7);
  std::string text = writeText(save);

  SSaveItem list[4];
  ASSERT_EQ(listSaveFiles(kHardDiskDevice, list, 4), 1);
  EXPECT_STREQ(list[0].title, "Docks");
  ASSERT_EQ(list[0].dataSize, int32_t(text.size()));
  std::string back(text.size(), '\0');
  ASSERT_EQ(readSaveFile(kHardDiskDevice, "GAME0001.SAV", back.data(), 0, int32_t(back.size())), kStorageDone);
  EXPECT_EQ(back, text);
  SSaveGame read{};
  EXPECT_TRUE(readText(&read, back));
  EXPECT_FALSE(tmpLeft());
}

TEST_F(SaveFile, AFailedSaveLeavesTheOldFileWhole) {
  SSaveGame save = sampleSave();
  SSaveItem item{};
  snprintf(item.fileName, sizeof item.fileName, "%s", "GAME0001.SAV");
  ASSERT_EQ(saveGameStore(&save, &item), kStorageDone);
  const std::string old = fileBytes("GAME0001.SAV");

  // A text longer than its stream is never stored cut.
  bool fitted = true;
  writeText(save, 100, &fitted);
  EXPECT_FALSE(fitted);
  save.difficulty = 1;
  EXPECT_NE(saveGameStore(&save, &item, 100), kStorageDone);
  EXPECT_EQ(fileBytes("GAME0001.SAV"), old);
  EXPECT_FALSE(tmpLeft());

  // A folder that cannot be written to: permissions do not hold back the superuser.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bite as root";
  ASSERT_EQ(chmod((work_ / "savegame").c_str(), 0555), 0);
  EXPECT_NE(saveGameStore(&save, &item), kStorageDone);
  chmod((work_ / "savegame").c_str(), 0755);
  EXPECT_EQ(fileBytes("GAME0001.SAV"), old);
  EXPECT_FALSE(tmpLeft());
}

}  // namespace
