// Under a player's locale with a decimal comma: the first start's video options dialog starts the
// dialog toolkit, which takes the process's locale from the environment. The numbers the game
// writes afterwards (a mission save, a save game, the settings file at exit) still read back equal.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "actorfixture.h"
#include "commalocale.h"
#include "firststart.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/savegame.h"
#include "core/startup/settingsfile.h"
#include "directx/rendd3d.h"
#include "engine/base/kvstream.h"
#include "engine/base/settings.h"
#include "engine/render/renderapi.h"
#include "engine/sound/sndmain.h"
#include "testutil.h"
#include "tools/lib/missionwriter.h"
#include "wincore/videoopts.h"
#include "wincore/winsave.h"
#include "workfolder.h"

namespace {

// The settings file's value lines that hold a comma.
std::string linesWithCommas(const std::string& text) {
  std::istringstream in(text);
  std::string line, found;
  while (std::getline(in, line))
    if (line.find('=') != std::string::npos && line.find(',') != std::string::npos) found += line + "\n";
  return found;
}

TEST(CommaLocaleRun, WhatTheGameWritesAfterTheFirstDialogReadsBackEqual) {
  std::string reason;
  const std::string locale = testutil::commaLocale(&reason);
  if (locale.empty()) GTEST_SKIP() << reason;
  testutil::ScopedVariable all("LC_ALL", locale.c_str());
  testutil::ScopedVariable lang("LANG", locale.c_str());
  testutil::CLocalePath path;

  // A mission as the data ships it: a crane at 1.5, 2.25, -0.5.
  tools::SMissionFile file;
  file.rootName = "3_docks";
  file.setName = "sets\\docks.pst";
  file.classes = {{"COrvexActor", 14}, {"CTestProp", 2}};
  {
    actortest::CTestActor crane;
    strcpy(crane.name, "Crane");
    crane.position = CVector(1.5f, 2.25f, -0.5f);
    file.actors = {{crane.getActorTypeName(), crane.name, actortest::saveBlock(&crane)}};
  }
  const std::string missionText = tools::buildMissionText(file);

  // The first start, whose dialog confirms its defaults headless.
  testutil::WorkFolder work;
  std::filesystem::create_directories(work / "system");
  testutil::firstStartDialog();
  if (HasFatalFailure()) return;

  // A mission saved and loaded again keeps its crane where it stood.
  {
    actortest::CTextStream in(missionText);
    gMission.loadFromStream(&in, true);
  }
  gMission.save("copy.mis");
  gMission.freeMemory();
  gMission.load("copy.mis", true);
  COrvexActor* crane = gMission.findActor("Crane");
  ASSERT_NE(crane, nullptr);
  EXPECT_EQ(crane->position.x, 1.5f);
  EXPECT_EQ(crane->position.y, 2.25f);
  EXPECT_EQ(crane->position.z, -0.5f);
  gMission.freeMemory();

  // A save game's numbers.
  initStorageDevices();
  SSaveGame save{};
  snprintf(save.mapName, sizeof save.mapName, "%s", "02_docks.msn");
  save.gameplayTime = 1234.5f;
  save.brightness = 0.125f;
  save.effectsVolume = 0.32f;
  save.musicVolume = 0.193f;
  save.aimSpeed = 0.5f;
  SSaveItem item{};
  snprintf(item.fileName, sizeof item.fileName, "%s", "GAME0001.SAV");
  snprintf(item.title, sizeof item.title, "%s", "Docks");
  ASSERT_EQ(saveGameStore(&save, &item), kStorageDone);
  std::string text(kSaveDataCapacity, '\0');
  SSaveItem listed[2];
  ASSERT_EQ(listSaveFiles(kHardDiskDevice, listed, 2), 1);
  text.resize(size_t(listed[0].dataSize));
  ASSERT_EQ(readSaveFile(kHardDiskDevice, "GAME0001.SAV", text.data(), 0, listed[0].dataSize), kStorageDone);
  SSaveGame back{};
  {
    CInStreamMemory in(text.data(), int(text.size()));
    ASSERT_TRUE(saveGameRead(&back, &in)) << text;
  }
  EXPECT_EQ(back.gameplayTime, 1234.5f);
  EXPECT_EQ(back.brightness, 0.125f);
  EXPECT_EQ(back.effectsVolume, 0.32f);
  EXPECT_EQ(back.musicVolume, 0.193f);
  EXPECT_EQ(back.aimSpeed, 0.5f);

  // The settings file as exit writes it, read as the next start reads it.
  const float brightness = gGameBrightness, sensitivity = gGame.mouseSensitivityX;
  const float volumes[2] = {getSfxChannelVol(0), getSfxChannelVol(1)};
  testing::internal::CaptureStdout();
  writeSettings();
  testing::internal::GetCapturedStdout();
  const std::string ini = testutil::readText(work / "system/quelmar.ini");
  EXPECT_NE(ini.find("\ngameBrightness=0.05\r\n"), std::string::npos) << ini;
  EXPECT_EQ(linesWithCommas(ini), "") << ini;
  gGame = CGame();
  gGameBrightness = 0.5f;
  setSfxChannelVol(0, 1.0f);
  setSfxChannelVol(1, 1.0f);
  testing::internal::CaptureStdout();
  readSettings();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(gGameBrightness, brightness);
  EXPECT_EQ(gGame.mouseSensitivityX, sensitivity);
  EXPECT_EQ(getSfxChannelVol(0), volumes[0]);
  EXPECT_EQ(getSfxChannelVol(1), volumes[1]);
  EXPECT_EQ(log.find("**WARNING**"), std::string::npos) << log;
  gGame = CGame();
  gGameBrightness = 0.05f;
}

}  // namespace
