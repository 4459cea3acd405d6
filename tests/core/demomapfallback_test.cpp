// A level whose root has no map file of its own, over the demo's data: the map falls back to the
// first area's file and pictures, and the demo holds them, so binding the halves finds both
// instead of stopping the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/hud/levelmap.h"
#include "core/startup/podmain.h"
#include "core/state/mission.h"
#include "engine/render/texture.h"
#include "scenefixture.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

TEST(DemoMapFallback, ALevelWithoutAMapShowsTheFirstAreasMap) {
  testutil::WorkFolder dir;
  ASSERT_EQ(testutil::run(dir.path(), std::string(MKDEMO_EXE) + " .").exitCode, 0);
  testing::internal::CaptureStdout();
  gPod.mountDefaultPodFiles();
  testing::internal::GetCapturedStdout();
  if (textureCacheCapacity() == 0) initTextureCache(64);
  char savedRoot[sizeof gMission.rootName];
  snprintf(savedRoot, sizeof savedRoot, "%s", gMission.rootName);
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "4_no_map");

  CLevelMap map;
  map.load();
  // The first area's calibration (the demo's rooms, 60 units along x), not the built-in defaults.
  EXPECT_EQ(map.worldXMax, 60.0f);
  // Bound as the level's texture caching binds them; a picture the data lacks stops the game here.
  for (STextureRef* half : {&map.leftHalf, &map.rightHalf}) {
    setfix::LogCapture log;
    setTexture(half, 0);
    EXPECT_NE(log.text().find(std::string("TEXTURE: Loading '") + half->name + "'"), std::string::npos) << log.text();
    unloadTexture(half);
  }
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot);
  gPod.dismountAll();
}

}  // namespace
