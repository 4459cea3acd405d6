// The whole campaign, as the shipped game's play of it drove it by the demo's key script (campaign.h):
// its last mission, the cargo bay, plays by its own recording, and the run ends with the credits
// that mission queues and the front end's way back to the title.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "campaign.h"
#include "missingdatalog.h"
#include "testutil.h"

namespace {

// Finds each line in turn after the previous one; false (with the missing line) when one is not.
::testing::AssertionResult inOrder(const std::string& log, size_t from, std::initializer_list<const char*> lines) {
  size_t at = from;
  for (const char* line : lines) {
    const size_t found = log.find(line, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << "missing or out of order: " << line;
    at = found + 1;
  }
  return ::testing::AssertionSuccess();
}

TEST(CampaignRun, LastMissionPicksUpSavesFightsStopsTheCountdownAndRollsTheCredits) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << played.output;
  const std::string& events = played.events;
  const size_t start = events.find(" level start 3_cargo\n");
  ASSERT_NE(start, std::string::npos) << events;
  // In the cargo bay: the countdown starts with the level; the red key card, the last pickup on
  // the route, is taken before the checkpoint saves; the countdown is stopped (once the boss has
  // fallen) before the level ends in its score, the save prompt and the mission's end.
  EXPECT_TRUE(inOrder(events, start,
                      {" game flag STARTDESTRUCTTIMER on\n", " flag HASREDKEY on\n", " save (checkpoint)\n",
                       " game flag ENDDESTRUCTTIMER on\n", " menu 0 -> 63\n", " menu 63 -> 15\n", " menu 15 -> 64\n",
                       " level end 3_cargo\n"}))
      << events.substr(start);
  // The countdown never ran out: the hero lived to the level's end.
  EXPECT_EQ(events.find(" menu 0 -> 25\n", start), std::string::npos) << events.substr(start);

  // The debug log: the third "Entering game loop...", the checkpoint's capture with every one of
  // the five pickups taken (a weapon, its ammunition, two powerups, the key card; each shows its
  // notice, see the shot cargo), the credits queued, the level's score, and the credits rolled
  // after the mission's end, back to the main menu.
  const std::string& log = played.output;
  size_t third = 0;
  for (int i = 0; i < 3; i++) {
    third = log.find("Entering game loop...", third + 1);
    ASSERT_NE(third, std::string::npos) << log;
  }
  EXPECT_TRUE(inOrder(log, third,
                      {"VCR: cache(cargo_run.vcr)", "GAME: quick save captured: 0 breakers, 5 powerups",
                       "GAME: video queued 'video\\credits'", "MENU: 0 -> 63\n", "MENU: 64 -> 0\n",
                       "CGame::rollCredits - ", "MENU: Freeing EVERYTHING...", "MENU: 1 -> 52\n"}))
      << log.substr(third);
  // Every mission of the campaign ends in its level score.
  EXPECT_TRUE(inOrder(log, 0, {"SCORE: level '1_demo' scored ", "SCORE: level '2_bosses' scored ",
                               "SCORE: level '3_cargo' scored "}))
      << log;
  for (const char* shot : {"cargo", "cargoboss", "cargoscore", "cargocredits"})
    EXPECT_GT(testutil::readText(played / ("sshot/" + std::string(shot) + ".tga")).size(), 18u) << shot;
}

// The play's debug log: the lines that report missing data (missingdatalog.h) on the path graph
// (`pathSearch` true) or on anything else, one a line. A path point that the walk test cannot reach
// is no lack of data: the sweep meets the bodies standing in its way (a crowd, or the hero a
// creature walks to), so those lines belong to neither.
std::string missingDataReported(const std::string& log, bool pathSearch) {
  std::string lines;
  for (const std::string& line : missingdata::missingDataLines(log)) {
    if (line.find("path point") != std::string::npos) continue;
    const bool path = line.find("path graph") != std::string::npos;
    if (path == pathSearch) lines += line + "\n";
  }
  return lines;
}

// The demo's data is whole: its play never reports a file, sample, texture or model part it could
// not find.
TEST(CampaignRun, ThePlayFindsAllItsData) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << played.output;
  EXPECT_EQ(missingDataReported(played.output, false), "");
}

// What a level needs is loaded before it plays, the pictures of the map, pause and save screens
// included: the only synchronous disk accesses of the play are the save screen's (the save's file
// and the next mission's file, after the level has ended).
TEST(CampaignRun, PlayHitsTheDiskOnlyForMenusAndSaves) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << played.output;
  // Each warning names its file on the line after it (a repeated warning line may be folded away).
  const std::string opening = "\n**WARNING** Opening ", querying = "\n**WARNING** Querying for file info for ";
  const std::string& log = played.output;
  int count = 0;
  for (const std::string& prefix : {opening, querying}) {
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) {
      const size_t from = at + prefix.size();
      const std::string name = log.substr(from, log.find('\n', from) - from);
      count++;
      const bool saves = (prefix == opening && name.rfind("world\\", 0) == 0 && name.find(".msn") != std::string::npos) ||
                         (prefix == querying && name.rfind("savegame\\", 0) == 0);
      EXPECT_TRUE(saves) << prefix.substr(1) << name;
    }
  }
  EXPECT_GT(count, 0);  // the saves' are there: the warning is on during play
}

// The demo's path graphs cover where its creatures walk and go: no path search finds its start or
// its destination outside the graph.
TEST(CampaignRun, EveryPathSearchFindsItsPathPoints) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << played.output;
  EXPECT_EQ(missingDataReported(played.output, true), "");
}

}  // namespace
