// The demo campaign's play through the back end: every HUD value is legible in the shots of every
// mission.
#include <gtest/gtest.h>

#include "campaign.h"
#include "hudshots.h"

namespace {

TEST(HudLegibleRun, EveryMissionShowsItsHudValuesClearOfTheirCards) {
  const campaign::SPlayedCampaign& play = campaign::playedCampaign();
  ASSERT_EQ(play.exitCode, 0) << play.output;
  hudshots::expectLegibleHud(play / "sshot");
}

}  // namespace
