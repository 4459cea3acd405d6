// The developer's collision view of the demo set: collision geometry in place of the render parts,
// one batch a room, tinted per room in view 2 with the light put back after each room.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calllog.h"
#include "core/world/collisionview.h"
#include "core/world/portalset.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "scenefixture.h"
#include "softframe.h"

namespace {

std::vector<std::array<float, 3>> gLight0;

int recordLight(float r, float g, float b, int light) {
  if (light == 0) gLight0.push_back({r * 255.0f, g * 255.0f, b * 255.0f});
  return 1;
}

class CollisionView : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gRenderApi;
    drawfixture::writeSolidTexture("WHITE", 0xFFFFFFFFu);
    setfix::loadSet(tools::makeDemoSet());
    setfixture::lookFrom(CVector(3, 5, 10), 1.5707964f, 0.08f);
    gPortalSet.visibleRoomCount = gPortalSet.roomCount;
    for (int r = 0; r < gPortalSet.roomCount; r++) gPortalSet.visibleRooms[r] = r;
  }
  void TearDown() override {
    gRenderApi = saved_;
    gCollisionViewMode = 0;
    gPortalSet.freeMemory();
    gPortalSet.frustumOnly = 0;
    gLight0.clear();
  }
  // The log of one opaque room pass and the triangles it handed on.
  std::string pass(int mode, int* triangles) {
    gCollisionViewMode = mode;
    calllog::start();
    gRenderApi.APIDLLsetLightColor = recordLight;
    const int before = CMini3D::statTriangles;
    gPortalSet.renderRooms();
    *triangles = CMini3D::statTriangles - before;
    return calllog::text();
  }

  setfix::SceneFiles files_;
  testutil::SoftFrame frame_{640, 480};
  SRenderApi saved_;
};

TEST_F(CollisionView, DrawsTheCollisionPartsInPlaceOfTheRooms) {
  int triangles = 0;
  const std::string normal = pass(0, &triangles);
  EXPECT_NE(normal.find("s9"), std::string::npos) << normal;

  // Hall and yard: floor and ceiling; the store adds its window. No shading type is chosen.
  EXPECT_EQ(pass(1, &triangles), "L1 D D D ");
  EXPECT_EQ(triangles, 4 + 6 + 4);
  // A hidden part is left out.
  gPortalSet.rooms[1]->collisionParts[2].flags |= kPartHidden;
  pass(1, &triangles);
  EXPECT_EQ(triangles, 12);
}

TEST_F(CollisionView, ViewTwoTintsEachRoomAndPutsTheLightBack) {
  int triangles = 0;
  pass(1, &triangles);
  // View 1 leaves the light as the room pass set it: black, once.
  ASSERT_EQ(gLight0.size(), 1u);
  gLight0.clear();
  EXPECT_EQ(pass(2, &triangles), "L1 D D D ");
  const float expected[3][3] = {{0, 45, 110}, {35, 90, 37}, {70, 7, 92}};
  ASSERT_EQ(gLight0.size(), 1u + 2 * 3);
  for (int r = 0; r < 3; r++) {
    for (int c = 0; c < 3; c++) {
      EXPECT_NEAR(gLight0[1 + 2 * r][c], expected[r][c], 1e-3f) << "room " << r;
      EXPECT_EQ(gLight0[2 + 2 * r][c], 0.0f) << "room " << r;
    }
  }
}

}  // namespace
