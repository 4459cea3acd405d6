// The room passes of the demo set: which bucket each part lands in and the shading type each
// bucket is drawn with, material by material, and the sky pass without a sky model.
#include <gtest/gtest.h>

#include <string>

#include "core/world/portalset.h"
#include "calllog.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "drawfixture.h"
#include "scenefixture.h"
#include "softframe.h"

namespace {


class RoomDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gRenderApi;
    drawfixture::writeSolidTexture("WHITE", 0xFFFFFFFFu);
    setfix::loadSet(tools::makeDemoSet());
    // Every room in view, looking down the row of rooms from the hall.
    setfixture::lookFrom(CVector(3, 5, 10), 1.5707964f, 0.08f);
    gPortalSet.visibleRoomCount = gPortalSet.roomCount;
    for (int r = 0; r < gPortalSet.roomCount; r++) gPortalSet.visibleRooms[r] = r;
  }
  void TearDown() override {
    gRenderApi = saved_;
    gPortalSet.freeMemory();
    gPortalSet.frustumOnly = 0;  // the room passes turn it on
  }
  CRoom::CRenderPart& part(int room, int index) { return gPortalSet.rooms[room]->renderParts[index]; }
  void startLog() { calllog::start(); }
  std::string log() { return calllog::text(); }

  setfix::SceneFiles files_;
  testutil::SoftFrame frame_{640, 480};
  SRenderApi saved_;
};

TEST_F(RoomDraw, BucketsAndShadingTypesPerMaterial) {
  ASSERT_EQ(gPortalSet.roomCount, 3);
  ASSERT_EQ(gPortalSet.rooms[1]->renderPartCount, 9);
  ASSERT_EQ(gPortalSet.rooms[2]->renderPartCount, 5);
  // Only the parts below take part: the demo set's own kinds are drawn in the world pass test.
  for (int r = 0; r < 3; r++)
    for (int p = 0; p < gPortalSet.rooms[r]->renderPartCount; p++) part(r, p).flags = kPartHidden;
  gPortalSet.materialCount = 3;
  for (int m = 1; m < 3; m++) gPortalSet.materials[m] = gPortalSet.materials[0];
  gPortalSet.materials[2].kind = 8;  // translucent
  struct {
    int room, index, material, flags;
  } parts[] = {
      {0, 0, 0, 0},                // bucket 0
      {1, 0, 0, 0x2000},           // bucket 1
      {1, 1, 1, 0x0004},           // bucket 3
      {1, 2, 1, 0x8004},           // bucket 3 as well, not 5
      {1, 3, 1, 0x8000},           // bucket 5: unlit
      {2, 0, 2, 0},                // translucent, bucket 0
      {2, 1, 0, kPartHidden},      // never drawn
      {2, 2, 0, 0x0002},           // bucket 2: placed, identity matrix
  };
  for (const auto& p : parts) {
    part(p.room, p.index).material = p.material;
    part(p.room, p.index).flags = p.flags;
    part(p.room, p.index).position = gPortalSet.rooms[p.room]->origin;
  }
  const int stackDepth = CMini3D::stackDepth;
  startLog();
  gPortalSet.renderRooms();
  // Material 0: bucket 1 (18), bucket 0 (9), the placed part (0); material 1: bucket 3 as one
  // list of two (24), then the unlit list with lighting off; material 2 waits for its pass.
  EXPECT_EQ(log(), "L1 s18 D s9 D s0 D s24 D D L0 s0 s0 D L1 s0 L1 s0 ");
  EXPECT_EQ(CMini3D::stackDepth, stackDepth);
  EXPECT_GT(gPortalSet.roomPolygonsDrawn, 0);
  startLog();
  gPortalSet.renderTranslucentRooms();
  EXPECT_EQ(log(), "s9 D s0 L1 s0 ");
  for (int r = 0; r < 3; r++) EXPECT_EQ(part(r, 0).room, r);
}

TEST_F(RoomDraw, AKindTwoMaterialFirstHidesTheOpaqueOnes) {
  gPortalSet.materialCount = 2;
  gPortalSet.materials[1] = gPortalSet.materials[0];
  gPortalSet.materials[0].kind = 2;
  for (int r = 0; r < 3; r++)
    for (int p = 0; p < gPortalSet.rooms[r]->renderPartCount; p++) {
      part(r, p).material = 1;
      part(r, p).flags = 0;
    }
  const int drawn = CMini3D::statDrawCalls;
  gPortalSet.renderRooms();
  gPortalSet.renderTranslucentRooms();
  EXPECT_EQ(CMini3D::statDrawCalls, drawn);
}

TEST_F(RoomDraw, LightSplashesDrawOnlyThePartsTheLightReaches) {
  gPortalSet.renderRooms();
  const int fog = CMini3D::fog;
  struct Case {
    CVector at;
    float radius;
    bool drawn;
  } cases[] = {{CVector(10, 1, 10), 4, true}, {CVector(10, 500, 10), 4, false}};
  for (const Case& c : cases) {
    startLog();
    gPortalSet.splashLight(c.at, c.radius, 0xFFFFFF, true);
    const std::string text = log();
    EXPECT_EQ(text.find("s10 D") != std::string::npos, c.drawn) << text;
    EXPECT_EQ(CMini3D::alphaBlend, 0);
    EXPECT_EQ(CMini3D::destBlendMode, 0);
    EXPECT_EQ(CMini3D::fog, fog);
  }
}

TEST_F(RoomDraw, SkyPassWithoutASkyModelClearsOnlyToAllowedFog) {
  ASSERT_EQ(gPortalSet.skyModel, nullptr);
  gPortalSet.fogColour[0] = 0x40;
  gPortalSet.fogColour[1] = 0x20;
  gPortalSet.fogColour[2] = 0x10;
  for (int enabled = 0; enabled < 2; enabled++) {
    gPortalSet.fogEnabled = enabled;
    std::fill(frame_.pixels.begin(), frame_.pixels.end(), 0x123456u);
    gPortalSet.renderSky();
    EXPECT_EQ(frame_.at(10, 10) != 0x123456u, enabled == 1) << enabled;
  }
}

}  // namespace
