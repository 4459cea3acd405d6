// The demo campaign's play of the build (campaign.h). ctest runs this test before the checks that
// read the play, so the play happens here and a failed one shows here first; in the sanitizer build
// it is its memory check of the campaign.
#include <gtest/gtest.h>

#include <string>

#include "campaign.h"

namespace {

TEST(CampaignPlay, PlaysTheDemoCampaign) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << played.output;
  // What the replays hold the first level to: its start, the script's flags and counter and the
  // finale's trigger in the event log; the finale itself and the capture in the debug log.
  for (const char* line : {" level start 1_demo\n", " flag SCRIPTSTARTED on\n", " counter laps=3\n",
                           " flag ROUTEEND on\n", " level end 1_demo\n"})
    EXPECT_NE(played.events.find(line), std::string::npos) << line << played.events;
  for (const char* line : {"VCR: cache(demo_run.vcr)", "EVENT: deleteActor(finaleGemDull)",
                           "EVENT: createActor(finaleGemLit)", "HERO: hero dies (type 0)", "VCR: captured "})
    EXPECT_NE(played.output.find(line), std::string::npos) << line;
}

}  // namespace
