// A level whose root has no map file of its own, over the demo's data as the game mounts it: the
// map falls back to the first area's file and pictures, the level's texture caching finds every
// picture the map binds, and the HUD's mini-map is drawn from them. The game looks files up in its
// pods first and on disk after; the test puts the same two lookups in place while it runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/characters/mainchar.h"
#include "core/game/mission.h"
#include "core/hud/levelmap.h"
#include "core/startup/podmain.h"
#include "core/state/heroes.h"
#include "engine/base/dosio.h"
#include "engine/base/pod.h"
#include "engine/render/texture.h"
#include "renderentry.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

int gQuads = 0;
std::string gTargets;

TEST(DemoMapFallback, ALevelWithoutAMapDrawsTheFirstAreasMap) {
  testutil::WorkFolder dir;
  ASSERT_EQ(testutil::run(dir.path(), std::string(MKDEMO_EXE) + " .").exitCode, 0);
  addGetFileInfoHook(podGetFileInfoHook);
  addGetFileInfoHook(queryDiskFileInfo);
  testing::internal::CaptureStdout();
  gPod.mountDefaultPodFiles();
  testing::internal::GetCapturedStdout();
  if (textureCacheCapacity() == 0) initTextureCache(64);
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "4_no_map");

  CLevelMap map;
  map.load();
  // The first area's calibration (the demo's rooms, 60 units along x), not the built-in defaults.
  EXPECT_EQ(map.worldXMax, 60.0f);
  EXPECT_STREQ(map.leftHalf.name, "01_airlock_port_map_left.tif");
  EXPECT_STREQ(map.rightHalf.name, "01_airlock_port_map_right.tif");

  // A frame of the HUD's mini-map, the hero in the hall, drawn by a renderer that counts it.
  CRenderEntryScope renderer;
  gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex*, int, const uint16_t*, int, int) { return ++gQuads, 1; };
  gRenderApi.APIDLLbeginRenderTexture = [](int target) { return gTargets += "rt" + std::to_string(target) + " ", 1; };
  gRenderApi.APIDLLendRenderTexture = [] { return gTargets += "end ", 1; };
  CMainCharacter hero;
  hero.position = CVector(10.0f, 0.0f, 10.0f);
  const SHeroTable savedHeroes = gHeroes;
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  testing::internal::CaptureStdout();
  map.cacheTextures();  // a picture the data lacks stops the game here
  map.animate();
  map.renderMiniMap();
  const std::string log = testing::internal::GetCapturedStdout();
  gHeroes = savedHeroes;
  for (const char* half : {"01_airlock_port_map_left.tif", "01_airlock_port_map_right.tif"})
    EXPECT_NE(log.find(std::string("TEXTURE: Loading '") + half + "'"), std::string::npos) << log;
  EXPECT_EQ(gTargets, "rt1 end ");
  EXPECT_GT(gQuads, 0);

  resetTextureCache();
  gPod.dismountAll();
  removeGetFileInfoHook(queryDiskFileInfo);
  removeGetFileInfoHook(podGetFileInfoHook);
}

}  // namespace
