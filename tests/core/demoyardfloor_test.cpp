// The first mission's set as the demo writes it and the game loads it: a light is added once to
// each floor it reaches. A second surface lying on a floor takes the light's splash as well, and
// the floor glows at twice the light's strength around every blast.
#include <gtest/gtest.h>

#include <string>

#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "podfixture.h"
#include "setfixture.h"
#include "softframe.h"
#include "workfolder.h"

namespace {

TEST(DemoYardFloor, ALightJustOverEachRoomsOpenFloorLightsOneSurface) {
  testutil::WorkFolder dir;
  ASSERT_EQ(testutil::run(dir.path(), std::string(MKDEMO_EXE) + " .").exitCode, 0);
  testutil::PodHooks hooks;
  for (const char* pod : {"W32SET.POD", "W32ART.POD", "COMMON.POD"}) {
    std::string error;
    ASSERT_TRUE(hooks.mount(dir / pod, &error)) << pod << ": " << error;
  }
  testutil::SoftFrame frame(640, 480);
  if (textureCacheCapacity() == 0) initTextureCache(64);
  testing::internal::CaptureStdout();
  gPortalSet.load("DEMO");
  testing::internal::GetCapturedStdout();

  // Spots of open floor in the hall, the store, the yard and the arena, each seen from above.
  const CVector spots[] = {{10, 0, 2}, {35, 0, 2}, {55, 0, 2}, {65, 0, 4}};
  for (const CVector& spot : spots) {
    setfixture::lookFrom(CVector(spot.x, 6, spot.z - 4), 0, 0.8f);
    gPortalSet.visibleRoomCount = gPortalSet.roomCount;
    for (int r = 0; r < gPortalSet.roomCount; r++) gPortalSet.visibleRooms[r] = r;
    gPortalSet.renderRooms();
    const int32_t before = CMini3D::statTriangles;
    gPortalSet.splashLight(CVector(spot.x, 0.5f, spot.z), 1.0f, 0xFF8040, true);
    // The floor's quad: two triangles.
    EXPECT_EQ(CMini3D::statTriangles - before, 2) << "at x " << spot.x;
  }
  gPortalSet.freeMemory();
  gPortalSet.frustumOnly = 0;  // the room passes turn it on
}

}  // namespace
