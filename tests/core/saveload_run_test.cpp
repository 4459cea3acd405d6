// The end-of-area save and its load from the title, in the shipped game's play of the demo campaign
// (campaign.h): the demo's input script plays the first mission and saves at its end into a new
// file; after the campaign the script's last part goes back to the title, loads that save, and
// leaves by the main menu's Exit. The file the play wrote is read back here through the storage
// layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game/savegame.h"
#include "core/game/savegameblock.h"
#include "core/menus/menusave.h"
#include "core/state/score.h"
#include "campaign.h"
#include "testutil.h"
#include "wincore/winsave.h"
#include "workfolder.h"

namespace {

// The save file named by the event log's first save into a file (a checkpoint names none).
std::string savedFile(const std::string& events) {
  const size_t at = events.find(" save GAME");
  if (at == std::string::npos) return "";
  const size_t from = at + 6;
  return events.substr(from, events.find('\n', from) - from);
}

TEST(SaveLoadRun, TheFirstMissionSavesIntoANewFileThatTheTitleLoads) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << played.output;
  const std::string& events = played.events;
  const std::string& log = played.output;

  // The save: Yes on the prompt, the new-save row of the save list, the save-complete screen's
  // Exit to Menu; no menu stays open as the level ends. After the campaign, from the title the
  // file options' load list, the load of the same file and the main menu; its Exit warns and Yes
  // goes back.
  const std::string file = savedFile(events);
  ASSERT_FALSE(file.empty()) << events;
  size_t at = 0;
  for (const std::string& line : std::vector<std::string>{
           " level start 1_demo\n", " menu 63 -> 15\n", " menu 15 -> 10\n", " save " + file + "\n", " menu 10 -> 11\n",
           " menu 11 -> 0\n", " level end 1_demo\n", " menu 52 -> 67\n", " menu 67 -> 1\n", " menu 1 -> 3\n",
           " menu 3 -> 8\n", " load " + file + "\n", " menu 8 -> 52\n", " menu 52 -> 67\n", " menu 67 -> 1\n"}) {
    const size_t found = events.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << events;
    at = found;
  }
  EXPECT_EQ(events.find(" failed\n"), std::string::npos) << events;
  // The load opens the main menu on the save's progress: no level starts after it.
  EXPECT_EQ(events.find(" level start", events.find(" load " + file + "\n")), std::string::npos) << events;

  // The debug log names the save with its title, the progress it holds (the first area scored:
  // "AREA 2"), and the load with the mission it goes on from, the second area's.
  const std::string savedLine = "saveGame - saved " + file + " '";
  const size_t savedAt = log.find(savedLine);
  ASSERT_NE(savedAt, std::string::npos) << log;
  const size_t titleFrom = savedAt + savedLine.size();
  const std::string title = log.substr(titleFrom, log.find('\'', titleFrom) - titleFrom);
  EXPECT_EQ(title.rfind("AREA 2 - ", 0), 0u) << title;
  const std::string loadedLine = "loadGame - loaded " + file + ", next mission ";
  const size_t loaded = log.find(loadedLine);
  ASSERT_NE(loaded, std::string::npos) << log;
  EXPECT_EQ(log.compare(loaded + loadedLine.size(), 3, "02_"), 0) << log.substr(loaded, 80);

  // The file on the disk, read back through the storage layer: one save with the title the log
  // names, a good block, and the first area's score alone.
  std::vector<std::string> saves;
  for (const auto& entry : std::filesystem::directory_iterator(played / "savegame"))
    saves.push_back(entry.path().filename().string());
  ASSERT_EQ(saves, std::vector<std::string>{file});

  testutil::WorkFolder work;
  std::filesystem::create_directory(work / "savegame");
  std::filesystem::copy_file(played / ("savegame/" + file), work / ("savegame/" + file));
  setSaveCipherKey(kDefaultSaveCipherKey);
  SSaveItem listed[kSaveListSlots];
  ASSERT_EQ(listSaveFiles(kHardDiskDevice, listed, kSaveListSlots), 1);
  EXPECT_EQ(file, listed[0].fileName);
  EXPECT_EQ(title, listed[0].title);

  std::vector<uint8_t> block(kSaveBlockSize);
  ASSERT_EQ(readSaveFile(kHardDiskDevice, file.c_str(), block.data(), 0, kSaveBlockSize), kStorageDone);
  SSaveGame save{};
  ASSERT_EQ(unpackSaveBlock(block.data(), &save), kSaveBlockGood);
  gScore.resetAll();  // reading the text fills the score keeper
  EXPECT_GT(save.levelScores[0], 0);
  for (int level = 1; level < kSaveGameLevels; level++) EXPECT_EQ(save.levelScores[level], 0) << level;
}

}  // namespace
