// Lighting samples by the set's point and spot lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"
#include "engine/render/material.h"
#include "engine/render/renderapi.h"
#include "setfixture.h"
#include "tools/lib/demoset.h"

namespace {

CPortalLight pointLight(float range) {
  CPortalLight l;
  l.position = CVector(0, 0, 0);
  l.range = range;
  l.colour = 0x00C86432;  // 200, 100, 50
  l.updateTransform();
  return l;
}

struct SCase {
  const char* what;
  CVector at, normal;
  float marker;
  float expectedRed;
};

TEST(PortalLight, PointLightContributions) {
  CPortalLight light = pointLight(100);
  const SCase cases[] = {
      {"facing head-on at half range", {50, 0, 0}, {-1, 0, 0}, 0, 100},
      {"no normal", {50, 0, 0}, {0, 0, 0}, 0, 100},
      {"at the range", {100, 0, 0}, {-1, 0, 0}, 0, 0},
      {"beyond the range", {101, 0, 0}, {-1, 0, 0}, 0, 0},
      {"behind the surface", {50, 0, 0}, {1, 0, 0}, 0, 0},
      {"at a slant, full facing by marker", {50, 0, 0}, {-0.6f, 0.8f, 0}, -20000, 100},
      {"at a slant", {50, 0, 0}, {-0.6f, 0.8f, 0}, 0, 60},
      {"at the light itself", {0, 0, 0}, {0, 1, 0}, 0, 200},
  };
  for (const SCase& c : cases) {
    float r = 0, g = 0, b = 0;
    light.addContribution(SLightSample{c.at, c.normal, c.marker}, &r, &g, &b);
    EXPECT_NEAR(r, c.expectedRed, 1e-3f) << c.what;
    EXPECT_FALSE(std::isnan(r) || std::isnan(g) || std::isnan(b)) << c.what;
  }
  for (float range : {0.0f, -5.0f}) {
    CPortalLight none = pointLight(range);
    float r = 0, g = 0, b = 0;
    none.addContribution(SLightSample{{0, 0, 0}, {0, 0, 0}, 0}, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0) << range;
  }
}

TEST(PortalLight, SpotLightLooksAlongItsAxis) {
  CPortalLight spot = pointLight(100);
  spot.omni = 0;  // the identity orientation looks along +z
  spot.updateTransform();
  float r = 0, g = 0, b = 0;
  spot.addContribution(SLightSample{{0, 0, 50}, {0, 0, 0}, 0}, &r, &g, &b);
  EXPECT_NEAR(r, 100, 1e-3f);
  r = 0;
  spot.addContribution(SLightSample{{0, 0, -50}, {0, 0, 0}, 0}, &r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(spot.isSphereInFrustum({0, 0, 50}, 1));
  EXPECT_FALSE(spot.isSphereInFrustum({0, 0, -50}, 1));
  EXPECT_TRUE(spot.isBoxInFrustum({-1, -1, 40}, {1, 1, 60}));
  EXPECT_FALSE(spot.isBoxInFrustum({-1, -1, 140}, {1, 1, 160}));
}

TEST(PortalLight, OutsideEveryRoomTakesAmbientAndSunOnly) {
  gPortalSet.freeMemory();
  gPortalSet.ambient = 2.0f;  // past white on purpose: not clamped outside the rooms
  float r, g, b;
  gPortalSet.lightPoint(SLightSample{{0, 0, 0}, {0, 0, 0}, 0}, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 510);
  gPortalSet.ambient = 0.25f;
}

// A renderer that writes down the calls a light projection makes instead of drawing.
std::vector<std::string>& calls() {
  static std::vector<std::string> list;
  return list;
}

void note(const char* format, double a, double b = 0) {
  char line[64];
  snprintf(line, sizeof line, format, a, b);
  calls().push_back(line);
}

class RecordedProjection : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::SBstSet set = setfixture::demoSetSeenFromTheHall();
    CMaterial blended;
    blended.kind = 1;
    set.materials.push_back(blended);
    set.rooms[1].renderParts[1].material = int32_t(set.materials.size()) - 1;  // the crate stack: not a plain lit surface
    setfixture::loadSet(set);
    for (int m = 0; m < gPortalSet.materialCount; m++) {  // no textures to load
      gPortalSet.materials[m].base.name[0] = 0;
      gPortalSet.materials[m].bump.name[0] = 0;
      gPortalSet.materials[m].specular.name[0] = 0;
    }
    setfixture::lookFrom({5, 5, 10}, 1.5707964f);
    gPortalSet.updateVisibility(nullptr);

    savedApi_ = gRenderApi;
    savedSpecular_ = gSpecularLayerOn;
    gSpecularLayerOn = 0;
    gRenderApi = SRenderApi{};
    gRenderApi.APIDLLsetTextureAddress = [](int mode, int stage) { return note("address %g %g", mode, stage), 1; };
    gRenderApi.APIDLLsetTextureProjection = [](const float*, float nearZ, float farZ) {
      return note("projection %g %g", nearZ, farZ), 1;
    };
    gRenderApi.APIDLLsetShaderType = [](int type) { return note("shader %g", type), 1; };
    gRenderApi.APIDLLsetLighting = [](int on) { return note("lighting %g", on), 1; };
    gRenderApi.APIDLLdrawVertices = [](const SVertex*, int, const uint16_t*, int triangles, int) {
      return note("draw %g", triangles), 1;
    };
    gRenderApi.APIDLLsetFog = [](float, float, float, float, float) { return 1; };
    gRenderReady = 1;
    calls().clear();
  }
  void TearDown() override {
    gRenderReady = 0;
    gRenderApi = savedApi_;
    gSpecularLayerOn = savedSpecular_;
    CMini3D::resetAllState();
    gPortalSet.freeMemory();
  }
  SRenderApi savedApi_{};
  int32_t savedSpecular_ = 0;
};

TEST_F(RecordedProjection, PlainModeDrawsTheLitPartsInTheLightsFrustum) {
  CPortalLight* spot = &gPortalSet.lights[1];  // over the first doorway, looking down, range 30
  CMini3D::enableFog();
  gPortalSet.projectLight(spot);
  // The hall's and the store's floors; the yard lies outside the frustum, the crate stack's
  // material is blended and its other looks are hidden.
  const std::vector<std::string> expected = {"address 3 0", "lighting 0", "shader 8", "projection 1 30",
                                             "draw 2", "draw 2", "lighting 1", "shader 0"};
  EXPECT_EQ(calls(), expected);
  EXPECT_TRUE(CMini3D::isFogEnabled());
  EXPECT_FLOAT_EQ(CMini3D::alpha, 1.0f);

  // The yard's light reaches only the yard, which is in view too.
  calls().clear();
  gPortalSet.projectLight(&gPortalSet.lights[3]);
  // The floor, the grass and the placed brush (the crate's body) under its placement.
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "draw 2"), 2) << testing::PrintToString(calls());
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "draw 12"), 1) << testing::PrintToString(calls());

  // Nothing of the yard is seen from the hall looking back.
  setfixture::lookFrom({5, 5, 10}, -1.5707964f);
  gPortalSet.updateVisibility(nullptr);
  calls().clear();
  CMini3D::disableFog();
  gPortalSet.projectLight(&gPortalSet.lights[3]);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "draw 2"), 0);
  EXPECT_FALSE(CMini3D::isFogEnabled());

  // A freed set has nothing in view to project onto.
  gPortalSet.freeMemory();
  EXPECT_EQ(gPortalSet.visibleRoomCount, 0);
  EXPECT_STREQ(gPortalSet.getCurrentRoomName(), "(Outside all rooms)");
  CPortalLight lone;
  calls().clear();
  gPortalSet.projectLight(&lone);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "draw 2"), 0);
}

TEST_F(RecordedProjection, ProjectorModeSetsUpOnceAndAppliesMaterials) {
  CPortalLight* spot = &gPortalSet.lights[1];
  spot->projectorMode = 2;
  gPortalSet.projectLight(spot);
  // Set up once for the pass; every part in the frustum applies its material (the address mode
  // of stage 0) before it is drawn, the blended crate stack too.
  const std::vector<std::string> expected = {"address 3 3", "projection 1 30", "address 0 0", "draw 2",
                                             "address 0 0", "draw 2",          "address 0 0", "draw 12"};  // the crates: a block
  EXPECT_EQ(calls(), expected);
}

TEST_F(RecordedProjection, ProjectorModeProjectsWhereTheRoomMeshesLie) {
  // Room meshes lie in world coordinates whatever their room's origin (the store's is (20, 0, 0)):
  // every part is drawn under the light's projection as set up at the world origin.
  static float current[16];
  static std::vector<std::vector<float>> drawnWith;
  drawnWith.clear();
  gRenderApi.APIDLLsetTextureProjection = [](const float* m, float, float) {
    std::copy(m, m + 16, current);
    return 1;
  };
  gRenderApi.APIDLLdrawVertices = [](const SVertex*, int, const uint16_t*, int, int) {
    drawnWith.emplace_back(current, current + 16);
    return 1;
  };
  CPortalLight* spot = &gPortalSet.lights[1];
  ASSERT_NE(gPortalSet.rooms[1]->origin.x, 0.0f);
  CMini3D::setPosition(&gZeroVector);
  spot->setupProjection();
  const std::vector<float> atWorldOrigin(current, current + 16);

  spot->projectorMode = 2;
  gPortalSet.projectLight(spot);
  ASSERT_EQ(drawnWith.size(), 3u);  // the hall's floor, the store's floor and its crate stack
  for (const std::vector<float>& m : drawnWith)
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[size_t(i)], atWorldOrigin[size_t(i)], 1e-4f) << "element " << i;
}

TEST_F(RecordedProjection, SetupPointsLightZeroAlongTheView) {
  CPortalLight* spot = &gPortalSet.lights[1];
  spot->nearDistance = 2;
  spot->setupProjection();
  EXPECT_EQ(calls(), (std::vector<std::string>{"projection 2 30"}));
  CVector direction;
  float length;
  CMini3D::getLightDirection(&direction, &length, 0);
  EXPECT_NEAR(direction.y, -1, 1e-5f);  // looking down
  EXPECT_FALSE(CMini3D::isLightActive(1));
  EXPECT_FALSE(CMini3D::isLightActive(2));
  EXPECT_FLOAT_EQ(CMini3D::getAmbientLevel(), 0);
  float r, g, b;
  CMini3D::getLightColour(&r, &g, &b, 0);
  EXPECT_FLOAT_EQ(r + g + b, 3);

  spot->setCameraToLight();
  CVector at;
  CMini3D::getCameraPosition(&at);
  EXPECT_FLOAT_EQ(at.x, 20);
  EXPECT_FLOAT_EQ(CMini3D::getZoomScaled(), 28);
  CEulerAngles angles;
  CMini3D::getCameraAngles(&angles);
  EXPECT_NEAR(angles.pitch, 1.5707964f, 1e-4f);
}

TEST_F(RecordedProjection, TheFacadesProjectorsFadeTowardTheFogsEnd) {
  static std::vector<float> alphas;
  alphas.clear();
  gRenderApi.APIDLLsetDestBlend = [](int mode) { return note("blend %g", mode), 1; };
  gRenderApi.APIDLLsetAlpha = [](float a) { return alphas.push_back(a), 1; };
  gPortalSet.updateActiveRooms();
  gOrvexSet.clearFrameLights();
  const CVector eye(5, 5, 10);
  gOrvexSet.setCamera(eye, CEulerAngles{0, 1.5707964f, 0}, 1, nullptr);
  const CEulerAngles down{1.5707964f, 0, 0};
  const CVector nearSpot(20, 9, 10), farSpot(50, 9, 10);
  gOrvexSet.addDirectionalLight(nearSpot, down, 28, nullptr, kBlendModeSubtract, nullptr);
  gOrvexSet.addDirectionalLight(farSpot, down, 28, nullptr, kBlendModeModulate, nullptr);  // 45 away: past the fog
  ASSERT_EQ(gOrvexSet.directionalLightCount, 2);
  CMini3D::setFog(0, 0, 0, 0, 40);
  calls().clear();
  gOrvexSet.renderProjectorLights();
  // The near one alone: its blend mode and its alpha, then one projection pass.
  ASSERT_FALSE(calls().empty());
  EXPECT_EQ(calls()[0], "blend 5");
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "projection 1 255"), 1) << testing::PrintToString(calls());
  const float d = std::sqrt(nearSpot.distanceSquared(eye));
  ASSERT_GE(alphas.size(), 2u);
  EXPECT_NEAR(alphas[0], (40 - d) / 40, 1e-5f);
  EXPECT_FLOAT_EQ(alphas.back(), 1.0f);  // the pass puts it back

  // Without fog distance nothing is near enough, and nothing divides by it.
  CMini3D::setFog(0, 0, 0, 0, 0);
  calls().clear();
  gOrvexSet.renderProjectorLights();
  EXPECT_TRUE(calls().empty()) << testing::PrintToString(calls());
  gOrvexSet.clearFrameLights();
}

TEST(PortalLight, SpinningSpotLightsTurnAndWrap) {
  gPortalSet.freeMemory();
  gPortalSet.allocLightMemory(2);
  CPortalLight& spot = gPortalSet.lights[0];
  spot.omni = 0;
  spot.spinRate = 3.14159265f;
  spot.orientation.heading = 3.1f;
  spot.projector = 1;
  gPortalSet.lights[1].spinRate = 1;  // omni: left alone
  gPortalSet.lights[1].projector = 1;
  static int queued;
  queued = 0;
  gPortalSet.stepLights(0.1f, [](CPortalLight*) { queued++; });
  EXPECT_NEAR(spot.orientation.heading, 3.1f + 0.314159f - 2 * 3.14159265f, 1e-4f);
  EXPECT_EQ(gPortalSet.lights[1].orientation.heading, 0);
  EXPECT_EQ(queued, 1);
  // The light space follows the turn: straight ahead is on the axis again.
  CVector ahead;
  eulerToVector(ahead, spot.orientation);
  CVector l = spot.toLightSpace(spot.position.add(ahead.scaled(10)));
  EXPECT_NEAR(l.x, 0, 1e-4f);
  EXPECT_NEAR(l.z, 10, 1e-4f);
  gPortalSet.stepLights(0.1f, nullptr);
  gPortalSet.freeMemory();
}

TEST(PortalLightDeathTest, MoreLightsNamedByRoomsThanTheActiveList) {
  // Five rooms naming 128 lights each; 512 distinct ones load, 513 do not.
  for (int total : {512, 513}) {
    tools::SBstSet set = tools::makeDemoSet();
    set.rooms.push_back(set.rooms[0]);
    set.rooms.push_back(set.rooms[0]);
    set.rooms[3].name = "Annex";
    set.rooms[4].name = "Loft";
    set.lights.assign(size_t(total), tools::SBstLight{});
    for (auto& room : set.rooms) room.lights.clear();
    for (int i = 0; i < total; i++) set.rooms[size_t(i / 128)].lights.push_back(i);
    set.rooms[4].lights.push_back(0);  // named twice, counted once
    if (total == 512) {
      setfixture::loadSet(set);
      gPortalSet.updateActiveRooms();
      EXPECT_EQ(gPortalSet.activeLightCount, 512);
      gPortalSet.freeMemory();
    } else {
      EXPECT_DEATH(setfixture::loadSet(set), "test.bst: room light lists: 513 lights named, more than 512");
    }
  }
}

TEST(PortalLight, PointsInActiveRooms) {
  setfixture::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  EXPECT_TRUE(gPortalSet.isPointInActiveRoom({30, 1, 10}));
  gPortalSet.activeRoomCount = 1;  // the hall alone
  EXPECT_TRUE(gPortalSet.isPointInActiveRoom({10, 1, 10}));
  EXPECT_FALSE(gPortalSet.isPointInActiveRoom({30, 1, 10}));
  gPortalSet.freeMemory();
  EXPECT_FALSE(gPortalSet.isPointInActiveRoom({10, 1, 10}));
}

}  // namespace
