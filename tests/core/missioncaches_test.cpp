// The mission's cache reset runs its steps in their order (each logs as it starts), and a save
// that cannot open its file stops with the save's own text.
#include <gtest/gtest.h>

#include <string>

#include "core/game/mission.h"
#include "scenefixture.h"
#include "tools/lib/files.h"
#include "workfolder.h"

namespace missioncachestest {

TEST(MissionCaches, ResetRunsItsStepsInOrder) {
  std::string log;
  {
    setfix::LogCapture capture;
    gMission.resetCaches();
    log = capture.text();
  }
  // Textures, then models and skeletons, then samples, recordings and lip-sync data.
  size_t at = 0;
  for (const char* step : {"MISSION: Reseting caches...\n", "TEXTURE: Resetting cache...\n",
                           "SKELETON: Resetting skeleton manager...\n", "SOUND: Resetting sample cache...\n",
                           "VCR: resetCache\n", "LIP: Resetting cache\n"}) {
    const size_t found = log.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " missing or out of order in\n" << log;
    at = found + 1;
  }
}

TEST(MissionCaches, SaveToAnUnwritablePathStopsWithItsText) {
  testutil::WorkFolder work;
  // A plain file where the world folder should be: nothing can be written under it.
  ASSERT_TRUE(tools::writeFile(work / "world", "not a folder", 12));
  EXPECT_DEATH(gMission.save("copy.mis"), "COrvexMission::save - Unable to open file");
}

}  // namespace missioncachestest
