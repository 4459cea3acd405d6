// The save block and the load and save flows on real files in a temporary program folder: the
// block's layout and CRC, damaged saves refused with their cause, a failed write that keeps the
// old file, save titles, the save list's order and the quick save.
#include "core/game/savegameflow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game/eventlog.h"
#include "core/game/game.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/game/savegameblock.h"
#include "core/menus/menu.h"
#include "core/menus/menusave.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "wincore/keyboard.h"
#include "core/state/score.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/settings.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"
#include "testutil.h"
#include "wincore/vibration.h"
#include "wincore/winsave.h"
#include "workfolder.h"
#include "worldmissions.h"

namespace savegameflowtest {

uint32_t gClock = 0;
// 1/30 s a frame, so that the status frames take 45 frames and no real time.
uint32_t stepClock() { return gClock += 39322; }

std::string logOf(const testutil::TempFolder& folder) {
  return testutil::fileExists(folder / "debug.log") ? testutil::readText(folder / "debug.log") : "";
}

SSaveGame sampleSave() {
  SSaveGame s{};
  snprintf(s.mapName, sizeof s.mapName, "%s", "02_docks.msn");
  s.gameplayTime = 4000.0f;
  s.weaponLevel = 2;
  for (int i = 0; i < kSaveGameGuns; i++) s.weapons[i] = {i * 10, i % 2};
  s.gameFlagCount = 1;
  snprintf(s.gameFlags[0], 32, "%s", "DOCKSOPEN");
  s.difficulty = 3;
  s.brightness = 0.125f;
  s.effectsVolume = 0.32f;
  s.musicVolume = 0.193f;
  s.vibration = 1;
  s.aimSpeed = 0.5f;
  s.controllerScheme = 1;
  return s;
}

// Writes a block as a save file through the storage layer, `size` bytes of it.
void putBlock(const char* name, const uint8_t* block, int32_t size, const char* title = "Damaged") {
  SSaveItem item{};
  snprintf(item.fileName, sizeof item.fileName, "%s", name);
  snprintf(item.title, sizeof item.title, "%s", title);
  item.dataSize = size;
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, block), kStorageDone);
}

constexpr const char* kDamagedMessage = "Unable to load saved game.\nThe saved game is damaged.";

void writeLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

class SaveFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    gScore.resetAll();
    for (int c = 0; c < 2; c++) volumes_[c] = getSfxChannelVol(c);
    // A load applies the save's settings: they go back after the test.
    brightness_ = gGameBrightness;
    aimSpeed_ = gAimSpeed;
    vibration_ = gVibrationOption;
    scheme_ = gGame.controlScheme;
    cheats_ = gGame.unlockedCheats;
    setLogFile((log_ / "debug.log").c_str());
    setFrameClock(stepClock);
    gGame.resetFrameTimer();
    initStorageDevices();
    gMenuState.update.saveDevice = kHardDiskDevice;
    gSaves.current = sampleSave();
    gSaves.levelStart = SSaveGame{};
    gMenuSave.currentName[0] = 0;
    gGame.playTime = 4000.0f;
    gGame.difficulty = 3;
    gMenuState.menuInGame = 0;
    openMenu(EMenuId::kSaveList);
  }
  void TearDown() override {
    setFrameClock(nullptr);
    gGame.resetFrameTimer();
    setLogFile(nullptr);
    for (int c = 0; c < 2; c++) setSfxChannelVol(c, volumes_[c]);
    gGameBrightness = brightness_;
    gAimSpeed = aimSpeed_;
    gVibrationOption = vibration_;
    gGame.setControlMode(uint32_t(scheme_));
    gGame.unlockedCheats = cheats_;
    gScore.resetAll();
    gGame.difficulty = 2;
    gGame.playTime = 0.0f;
    gSaves.current = SSaveGame{};
    gSaves.levelStart = SSaveGame{};
    seedRandom(1);
  }
  std::string fileBytes(const char* name) { return testutil::readText(work_ / (std::string("savegame/") + name)); }
  bool storedIsClear() {
    static const SSaveGame zero{};
    return memcmp(&gSaves.levelStart, &zero, sizeof zero) == 0;
  }

  testutil::TempFolder log_;
  testutil::WorkFolder work_;
  float volumes_[2] = {};
  float brightness_ = 0.0f, aimSpeed_ = 0.0f;
  uint8_t vibration_ = 0;
  int32_t scheme_ = 0;
  uint32_t cheats_ = 0;
};

TEST(SaveBlock, CrcAndLayout) {
  // The register from 0, most significant bit first, no final inversion.
  uint32_t crc;
  crcBegin(&crc);
  crcUpdate(&crc, "abc", 3);
  crcEnd(&crc);
  EXPECT_EQ(crc, 0x2C17398Cu);

  // A fixed snapshot's block: its text after the two words, zeros behind it, and the CRC over
  // the length's bytes and the text.
  SSaveGame save = sampleSave();
  seedRandom(12345);
  std::vector<uint8_t> block(kSaveBlockSize, 0xEE);
  ASSERT_TRUE(packSaveBlock(block.data(), &save));
  seedRandom(12345);
  std::string text(kSaveBlockData, '\0');
  COutStreamMemory out(text.data(), kSaveBlockData);
  ASSERT_TRUE(saveGameWrite(&save, &out));
  text.resize(size_t(out.tell()));

  const uint32_t length = uint32_t(text.size());
  EXPECT_EQ(block[4] | block[5] << 8 | block[6] << 16 | uint32_t(block[7]) << 24, length);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data() + 8), length), text);
  for (size_t i = 8 + length; i < block.size(); i++) ASSERT_EQ(block[i], 0) << i;
  std::string crcInput(reinterpret_cast<char*>(block.data() + 4), 4 + length);
  crcBegin(&crc);
  crcUpdate(&crc, crcInput.data(), int32_t(crcInput.size()));
  EXPECT_EQ(block[0] | block[1] << 8 | block[2] << 16 | uint32_t(block[3]) << 24, crc);

  SSaveGame back{};
  EXPECT_EQ(unpackSaveBlock(block.data(), &back), kSaveBlockGood);
  EXPECT_EQ(back.gameplayTime, save.gameplayTime);
  EXPECT_STREQ(back.gameFlags[0], "DOCKSOPEN");
}

TEST_F(SaveFlow, SaveListAndLoadRoundTrip) {
  ASSERT_EQ(saveGame("", 0), kMenuResultNothing);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kSaveComplete);
  SSaveItem items[6];
  ASSERT_EQ(listSaveFiles(kHardDiskDevice, items, 6), 1);
  EXPECT_STREQ(gMenuSave.currentName, items[0].fileName);
  EXPECT_STREQ(items[0].title, "AREA 1 - 1:06:40");
  EXPECT_EQ(items[0].dataSize, kSaveBlockSize);
  // The status frames lasted their 1.5 s of frame time.
  EXPECT_GE(gGame.playTime, 4000.0f);

  const SSaveGame saved = gSaves.current;
  gMenuSave.currentName[0] = 0;
  ASSERT_EQ(loadGame(items[0].fileName), kMenuResultLeave);
  EXPECT_STREQ(gMenuSave.currentName, items[0].fileName);
  EXPECT_EQ(gMenuSave.currentDevice, kHardDiskDevice);
  EXPECT_EQ(gSaves.levelStart.gameplayTime, saved.gameplayTime);
  EXPECT_EQ(gSaves.levelStart.difficulty, 3);
  EXPECT_EQ(memcmp(gSaves.levelStart.weapons, saved.weapons, sizeof saved.weapons), 0);
  EXPECT_STREQ(gSaves.levelStart.gameFlags[0], "DOCKSOPEN");
  EXPECT_EQ(gSaves.levelStart.aimSpeed, saved.aimSpeed);
}

TEST_F(SaveFlow, SavingWithResumeClosesTheMenus) {
  EXPECT_EQ(saveGame("", 1), kMenuResultResume);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kNone);
}

TEST_F(SaveFlow, DamagedSavesAreRefusedWithTheirCause) {
  std::vector<uint8_t> good(kSaveBlockSize);
  ASSERT_TRUE(packSaveBlock(good.data(), &gSaves.current));
  struct SCase {
    const char* name;
    void (*damage)(std::vector<uint8_t>& block);
    int32_t size;
    const char* cause;
  };
  const SCase cases[] = {
      {"data byte", [](std::vector<uint8_t>& b) { b[40] ^= 0x01; }, kSaveBlockSize, "bad CRC"},
      {"crc", [](std::vector<uint8_t>& b) { b[2] ^= 0x80; }, kSaveBlockSize, "bad CRC"},
      {"length 6000", [](std::vector<uint8_t>& b) { writeLE32(b.data() + 4, 6000); }, kSaveBlockSize,
       "bad length 6000"},
      {"length 5113", [](std::vector<uint8_t>& b) { writeLE32(b.data() + 4, 5113); }, kSaveBlockSize,
       "bad length 5113"},
      {"truncated", [](std::vector<uint8_t>&) {}, 3000, "read error -7"},
      {"refused text",
       [](std::vector<uint8_t>& b) {
         memcpy(b.data() + 8, "garbage\n", 8);
         writeLE32(b.data(), saveBlockCrc(b.data()));
       },
       kSaveBlockSize, "save data refused"},
  };
  int n = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> block = good;
    c.damage(block);
    char name[16];
    snprintf(name, sizeof name, "GAME%04d.SAV", n++);
    putBlock(name, block.data(), c.size);
    gSaves.levelStart = sampleSave();
    openMenu(EMenuId::kLoadList);
    snprintf(gMenuSave.currentName, sizeof gMenuSave.currentName, "%s", "OLD.SAV");
    EXPECT_EQ(loadGame(name), kMenuResultNothing);
    EXPECT_EQ(gMenuState.menuId, EMenuId::kMessage);
    EXPECT_STREQ(gMenuState.menuMessage, kDamagedMessage);
    EXPECT_STREQ(gMenuSave.currentName, "");
    EXPECT_NE(logOf(log_).find(std::string("loadGame - ") + name + ": " + c.cause), std::string::npos) << logOf(log_);
    if (c.size == kSaveBlockSize) {
      EXPECT_TRUE(storedIsClear());
    }
  }

  // The largest length a block holds passes its check.
  std::vector<uint8_t> full = good;
  writeLE32(full.data() + 4, kSaveBlockData);
  writeLE32(full.data(), saveBlockCrc(full.data()));
  SSaveGame scratch{};
  EXPECT_NE(unpackSaveBlock(full.data(), &scratch), kSaveBlockBadLength);
  EXPECT_NE(unpackSaveBlock(full.data(), &scratch), kSaveBlockBadCrc);

  // A file whose header is not a save's is not listed, and does not load.
  FILE* junk = fopen((work_ / "savegame/GAMEFFFF.SAV").c_str(), "wb");
  ASSERT_NE(junk, nullptr);
  const std::string bytes(kSaveBlockSize + kSaveHeaderSize, 'x');
  fwrite(bytes.data(), 1, bytes.size(), junk);
  fclose(junk);
  SSaveItem items[6];
  const int32_t listed = listSaveFiles(kHardDiskDevice, items, 6);
  for (int32_t i = 0; i < listed; i++) EXPECT_STRNE(items[i].fileName, "GAMEFFFF.SAV");
  EXPECT_EQ(loadGame("GAMEFFFF.SAV"), kMenuResultNothing);
  EXPECT_STREQ(gMenuState.menuMessage, kDamagedMessage);
  EXPECT_TRUE(storedIsClear());
}

TEST_F(SaveFlow, AFailedWriteKeepsTheOldFile) {
  ASSERT_EQ(saveGame("GAME0001.SAV", 0), kMenuResultNothing);
  const std::string old = fileBytes("GAME0001.SAV");
  // The new file cannot be made: a folder stands where it goes (this holds for the superuser too).
  ASSERT_EQ(mkdir((work_ / "savegame/GAME0001.SAV.tmp").c_str(), 0755), 0);
  gGame.playTime = 5.0f;
  openMenu(EMenuId::kSaveList);
  EXPECT_EQ(saveGame("GAME0001.SAV", 1), kMenuResultNothing);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kMessage);
  EXPECT_STREQ(gMenuState.menuMessage, "Error writing hard disk.\nSave failed.");
  EXPECT_STREQ(gMenuSave.currentName, "");
  EXPECT_EQ(fileBytes("GAME0001.SAV"), old);
  // The debug log names the file and the system's reason.
  const std::string reason = std::string("GAME0001.SAV.tmp: ") + strerror(EISDIR);
  EXPECT_NE(logOf(log_).find(reason), std::string::npos) << logOf(log_);
  ASSERT_EQ(rmdir((work_ / "savegame/GAME0001.SAV.tmp").c_str()), 0);

  // A folder the player may not write to (the superuser writes anyway).
  if (geteuid() != 0) {
    ASSERT_EQ(chmod((work_ / "savegame").c_str(), 0555), 0);
    openMenu(EMenuId::kSaveList);
    EXPECT_EQ(saveGame("GAME0001.SAV", 0), kMenuResultNothing);
    ASSERT_EQ(chmod((work_ / "savegame").c_str(), 0755), 0);
    EXPECT_NE(logOf(log_).find(std::string("GAME0001.SAV.tmp: ") + strerror(EACCES)), std::string::npos)
        << logOf(log_);
  }
}

TEST(SaveTitle, ClashesCountFromTwo) {
  gSaves.current = SSaveGame{};
  SSaveItem listed[3] = {};
  snprintf(listed[0].title, sizeof listed[0].title, "%s", "AREA 1 - 0:01:05 (2)");
  snprintf(listed[1].title, sizeof listed[1].title, "%s", "AREA 1 - 0:01:05");
  char title[128];
  makeSaveTitle(65.9f, listed, 1, title);
  EXPECT_STREQ(title, "AREA 1 - 0:01:05");
  makeSaveTitle(65.9f, listed + 1, 1, title);
  EXPECT_STREQ(title, "AREA 1 - 0:01:05 (2)");
  // "(2)" is taken too, by a save listed before the plain title: the scan starts again.
  makeSaveTitle(65.9f, listed, 2, title);
  EXPECT_STREQ(title, "AREA 1 - 0:01:05 (3)");
}

TEST(SaveList, LaterFileTimesComeFirstUnsigned) {
  SSaveItem items[4] = {};
  const int32_t times[] = {100, 300, int32_t(0x80000000u), 200};
  for (int i = 0; i < 4; i++) items[i].fileTime = times[i];
  qsort(items, 4, sizeof items[0], compareSaveItems);
  EXPECT_EQ(uint32_t(items[0].fileTime), 0x80000000u);
  EXPECT_EQ(items[1].fileTime, 300);
  EXPECT_EQ(items[2].fileTime, 200);
  EXPECT_EQ(items[3].fileTime, 100);
}

TEST_F(SaveFlow, LoadingFromTheListGoesOnFromTheNextArea) {
  ASSERT_TRUE(worldmissions::writeAreaMissions(3));
  // The run's event log takes each save and load with its file.
  testutil::ScopedVariable eventLog(kEventLogVariable, (log_ / "events.txt").c_str());
  closeEventLog();
  gSaves.current.levelScores[0] = 500;
  gSaves.current.levelScores[1] = 400;
  gScore.recordLevelScore(500, 0);
  gScore.recordLevelScore(400, 1);
  ASSERT_EQ(saveGame("GAME0003.SAV", 0), kMenuResultNothing);
  gSaves.current = SSaveGame{};
  gScore.resetAll();
  gGame.difficulty = 0;
  openMenu(EMenuId::kLoadList);
  snprintf(gMenuSave.slotNames[1], sizeof gMenuSave.slotNames[1], "%s", "GAME0003.SAV");
  EXPECT_EQ(runSaveSlot(1), kMenuResultNothing);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kMain);
  EXPECT_STREQ(gMenuSave.fileName, "GAME0003.SAV");
  EXPECT_EQ(gGame.difficulty, 3);
  EXPECT_EQ(gSaves.current.levelScores[1], 400);
  EXPECT_STRNE(gSaves.levelStart.mapName, "");
  EXPECT_EQ(strncmp(gSaves.levelStart.mapName, "03_", 3), 0) << gSaves.levelStart.mapName;
  EXPECT_STREQ(gSaves.current.mapName, gSaves.levelStart.mapName);

  // A failed load from the list puts its message over the title menu.
  snprintf(gMenuSave.slotNames[2], sizeof gMenuSave.slotNames[2], "%s", "MISSING.SAV");
  openMenu(EMenuId::kLoadList);
  EXPECT_EQ(runSaveSlot(2), kMenuResultNothing);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kMessage);
  EXPECT_EQ(gMenuState.menuStackDepth, 1);
  EXPECT_EQ(gMenuState.menuStackIds[0], EMenuId::kTitle);

  closeEventLog();
  const std::string events = testutil::readText(log_ / "events.txt");
  size_t at = 0;
  for (const char* line : {" save GAME0003.SAV\n", " load GAME0003.SAV\n", " load MISSING.SAV failed\n"}) {
    at = events.find(line, at);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << events;
  }
}

// Enter on a damaged save in the load list, from the title (one whose data fail their check, and
// one cut short that the list calls damaged): the file is read once, and one box over the title
// menu says it is damaged.
TEST_F(SaveFlow, ChoosingADamagedSaveReadsItOnceAndSaysSo) {
  std::vector<uint8_t> block(kSaveBlockSize);
  ASSERT_TRUE(packSaveBlock(block.data(), &gSaves.current));
  block[40] ^= 0x01;
  struct SCase {
    const char* name;
    int32_t size;
    const char* cause;
  };
  for (const SCase& c : {SCase{"GAME0007.SAV", kSaveBlockSize, "bad CRC"}, SCase{"GAME0008.SAV", 0, "read error -7"}}) {
    SCOPED_TRACE(c.name);
    testutil::TempFolder events;
    testutil::ScopedVariable eventLog(kEventLogVariable, (events / "events.txt").c_str());
    closeEventLog();
    putBlock(c.name, block.data(), c.size);
    if (c.size == 0) {
      ASSERT_EQ(truncate((work_ / (std::string("savegame/") + c.name)).c_str(), 0), 0);
    }
    openMenu(EMenuId::kTitle);
    callMenu(EMenuId::kFileOptions);
    callMenu(EMenuId::kLoadList);
    ASSERT_STREQ(gMenuSave.slotNames[0], c.name);
    const int32_t savedTicks = gFrameTicks;
    gFrameTicks = 65536 / 30;  // the menus' timers step a frame at 30 frames a second
    for (int i = 0; i < 200 && gMenuState.menuSliding; i++) updateMenu();
    gFrameTicks = savedTicks;
    ASSERT_EQ(gMenuState.menuSliding, 0);
    gKeyboard->pressKey(kKeyEnter);
    updateMenu();
    gKeyboard->releaseKey(kKeyEnter);

    EXPECT_EQ(gMenuState.menuId, EMenuId::kMessage);
    EXPECT_STREQ(gMenuState.menuMessage, kDamagedMessage);
    ASSERT_EQ(gMenuState.menuStackDepth, 1);
    EXPECT_EQ(gMenuState.menuStackIds[0], EMenuId::kTitle);
    closeEventLog();
    const std::string lines = testutil::readText(events / "events.txt");
    auto count = [&](const std::string& text, const std::string& line) {
      int n = 0;
      for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
      return n;
    };
    EXPECT_EQ(count(lines, std::string(" load ") + c.name + " failed\n"), 1) << lines;
    EXPECT_EQ(count(lines, " -> 38\n"), 1) << lines;
    EXPECT_EQ(count(logOf(log_), std::string("loadGame - ") + c.name + ": " + c.cause + "\n"), 1) << logOf(log_);
    ASSERT_EQ(unlink((work_ / (std::string("savegame/") + c.name)).c_str()), 0);
  }
}

// A save whose play time is huge but a number (the reader takes it) loads from the list; the
// next save from the main menu, as the player makes it, is titled with a whole, positive time.
TEST_F(SaveFlow, AHugePlayTimeLoadsAndTheNextSaveKeepsAWholeTitle) {
  gSaves.current.gameplayTime = 3.0e30f;
  std::vector<uint8_t> block(kSaveBlockSize);
  ASSERT_TRUE(packSaveBlock(block.data(), &gSaves.current));
  putBlock("GAME0004.SAV", block.data(), kSaveBlockSize, "AREA 1 - 1:00:00");
  gSaves.current = SSaveGame{};
  gGame.playTime = 0.0f;

  const int32_t savedTicks = gFrameTicks;
  gFrameTicks = 65536 / 30;
  auto settle = [] {
    for (int i = 0; i < 200 && gMenuState.menuSliding; i++) updateMenu();
    ASSERT_EQ(gMenuState.menuSliding, 0);
  };
  auto press = [](int key) {
    gKeyboard->pressKey(key);
    updateMenu();
    gKeyboard->releaseKey(key);
  };
  openMenu(EMenuId::kTitle);
  callMenu(EMenuId::kFileOptions);
  callMenu(EMenuId::kLoadList);
  ASSERT_STREQ(gMenuSave.slotNames[0], "GAME0004.SAV");
  settle();
  press(kKeyEnter);
  ASSERT_EQ(gMenuState.menuId, EMenuId::kMain);
  EXPECT_EQ(gGame.playTime, 3.0e30f);

  // Main menu, "Save", then "(New save game)".
  settle();
  for (int i = 0; i < 8 && gMenuState.menuItems[gMenuState.menuSelection].action != EMenuAction::kSaveList; i++)
    press(80);
  ASSERT_EQ(gMenuState.menuItems[gMenuState.menuSelection].action, EMenuAction::kSaveList);
  press(kKeyEnter);
  ASSERT_EQ(gMenuState.menuId, EMenuId::kSaveList);
  settle();
  press(71);  // Home: the list opens on the loaded save; "(New save game)" heads it
  ASSERT_EQ(gMenuState.menuSelection, 0);
  ASSERT_EQ(gMenuSave.slotNames[0][0], 0);
  press(kKeyEnter);
  gFrameTicks = savedTicks;
  EXPECT_EQ(gMenuState.menuId, EMenuId::kSaveComplete);

  SSaveItem items[6];
  ASSERT_EQ(listSaveFiles(kHardDiskDevice, items, 6), 2);
  const SSaveItem& made = strcmp(items[0].fileName, "GAME0004.SAV") == 0 ? items[1] : items[0];
  const std::string title = made.title;
  const size_t dash = title.find(" - ");
  ASSERT_NE(dash, std::string::npos) << title;
  EXPECT_EQ(title.substr(dash), " - 596523:14:07") << title;
}

TEST_F(SaveFlow, SaveListRowsSaveNewOrAskBeforeOverwriting) {
  gMenuSave.slotNames[0][0] = 0;
  snprintf(gMenuSave.slotNames[1], sizeof gMenuSave.slotNames[1], "%s", "GAME0009.SAV");
  openMenu(EMenuId::kSaveList);
  EXPECT_EQ(runSaveSlot(1), kMenuResultNothing);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kOverwriteConfirm);
  openMenu(EMenuId::kSaveList);
  EXPECT_EQ(runSaveSlot(0), kMenuResultNothing);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kSaveComplete);
  SSaveItem items[6];
  EXPECT_EQ(listSaveFiles(kHardDiskDevice, items, 6), 1);
}

TEST_F(SaveFlow, QuickSaveWritesItsOwnFile) {
  runQuickSave();
  EXPECT_TRUE(testutil::fileExists(work_ / "savegame/Saved01.sav"));
  EXPECT_STREQ(gMenuSave.currentName, "Saved01.sav");
  EXPECT_EQ(gMenuState.menuId, EMenuId::kQuickSaved);
}

}  // namespace savegameflowtest
