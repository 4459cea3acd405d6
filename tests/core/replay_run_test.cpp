// Replays of the demo's first level in headless runs of the built game: the demo's recording and a
// replay of the campaign's own capture play the same run as the input script's keys did in the
// campaign's play, writing the same event log for it, frame by frame (but for the models' motion
// signals, the menus and the saves the score screens' keys make, see levelReplayLines). Each test
// needs a run of its own: what it replays is what it holds.
#include <gtest/gtest.h>

#include <string>

#include "campaign.h"
#include "replayrun.h"
#include "testutil.h"
#include "tools/lib/files.h"

namespace {

using replayrun::firstLevel;
using replayrun::levelReplayLines;
using replayrun::ReplayRun;

TEST_F(ReplayRun, TheDemoRecordingPlaysTheInputScriptsRun) {
  auto recorded = play("QUELMAR_INPUT_SCRIPT=menu_keys.txt QUELMAR_VCR_PLAY=demo_run.vcr QUELMAR_EVENT_LOG=recorded.txt");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  EXPECT_NE(recorded.output.find("VCR: prepareing to play 'demo_run.vcr'"), std::string::npos);
  EXPECT_EQ(recorded.output.find("cache miss"), std::string::npos);  // the script's init cached it
  EXPECT_EQ(levelReplayLines(firstLevel(testutil::readText(dir / "recorded.txt"))), levelReplayLines(log));
}

TEST_F(ReplayRun, TheRunsOwnCapturePlaysItAgain) {
  ASSERT_TRUE(tools::makeFolders(dir / "data"));
  ASSERT_TRUE(tools::writeFile(dir / "data/capture.vcr", testutil::readText(campaign::playedCampaign() / "capture.vcr")));
  auto replayed = play("QUELMAR_INPUT_SCRIPT=menu_keys.txt QUELMAR_VCR_PLAY=capture.vcr QUELMAR_EVENT_LOG=replayed.txt");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_EQ(levelReplayLines(firstLevel(testutil::readText(dir / "replayed.txt"))), levelReplayLines(log));
}

}  // namespace
