// The demo campaign played headless through the back end: every HUD value is legible in the
// shots of every mission.
#include <gtest/gtest.h>

#include "hudshots.h"
#include "testutil.h"

namespace {

TEST(HudLegibleRun, EveryMissionShowsItsHudValuesClearOfTheirCards) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar",
                         "QUELMAR_HEADLESS=1 QUELMAR_HEADLESS_FRAMES=3000 QUELMAR_INPUT_SCRIPT=demo_input.txt "
                         "QUELMAR_VCR_PLAY=demo_run.vcr");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  hudshots::expectLegibleHud(dir / "sshot");
}

}  // namespace
