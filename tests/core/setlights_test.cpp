// The frame's light lists and the choice of lights for actors and points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/characters/character.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "scenefixture.h"

namespace {

class CLitActor : public COrvexActor {
 public:
  SActorType* getActorType() override { return &gOrvexActorType; }
};

void expectLight(int i, const CVector& direction, float r, float g, float b) {
  CVector d;
  float length = 0;
  CMini3D::getLightDirection(&d, &length, i);
  if (direction.x == 0 && direction.y == 0 && direction.z == 0) {
    EXPECT_FLOAT_EQ(length, 0) << "light " << i;
  } else {
    EXPECT_NEAR(d.x, direction.x, 1e-4f) << "light " << i;
    EXPECT_NEAR(d.y, direction.y, 1e-4f) << "light " << i;
    EXPECT_NEAR(d.z, direction.z, 1e-4f) << "light " << i;
  }
  float cr, cg, cb;
  CMini3D::getLightColour(&cr, &cg, &cb, i);
  EXPECT_NEAR(cr, r, 1e-4f) << "light " << i;
  EXPECT_NEAR(cg, g, 1e-4f) << "light " << i;
  EXPECT_NEAR(cb, b, 1e-4f) << "light " << i;
}

class SetLights : public ::testing::Test {
 protected:
  void SetUp() override {
    setfix::loadSet(tools::makeDemoSet());
    gPortalSet.updateActiveRooms();
    gPortalSet.frameLightCount = 0;
    gPortalSet.sunColour[0] = gPortalSet.sunColour[1] = gPortalSet.sunColour[2] = 0;
    gOrvexSet.clearFrameLights();
    actor.position = CVector(10, 0, 10);
    CBoundingBox3D box = {{-0.5f, 0, -0.5f}, {0.5f, 8, 0.5f}};
    actor.setBounds(&box);
    actor.room = 0;
  }
  CLitActor actor;
  setfix::ScratchScope scratch;
};

TEST_F(SetLights, DynamicLightsNeedRadiusRoomAndSpace) {
  gOrvexSet.addDynamicLight(CVector(10, 4, 10), 0.005f, 0xFFFFFF, 0, 0, 0);
  EXPECT_EQ(gOrvexSet.dynamicLightCount, 0);
  gPortalSet.activeRoomCount = 2;  // the yard is not active
  gOrvexSet.addDynamicLight(CVector(50, 4, 10), 5, 0xFFFFFF, 0, 0, 0);
  EXPECT_EQ(gOrvexSet.dynamicLightCount, 0);
  for (int i = 0; i < 21; i++) gOrvexSet.addDynamicLight(CVector(10, 4, 10), 5, 0xFFFFFF, 0, 0, 0);
  EXPECT_EQ(gOrvexSet.dynamicLightCount, 20);
  gOrvexSet.beginFrameLights();
  EXPECT_EQ(gOrvexSet.dynamicLightCount, 0);
}

TEST_F(SetLights, BestThreeByWeightWithFlagsAndBoxTest) {
  gOrvexSet.addDynamicLight(CVector(10, 4, 12), 10, 0xFF0000, 0, 0, 0);  // d 2: weight 0.8
  gOrvexSet.addDynamicLight(CVector(10, 4, 15), 10, 0x00FF00, 0, 1, 0);  // d 5: weight 0.5
  gOrvexSet.addDynamicLight(CVector(10, 4, 11), 10, 0x0000FF, 1, 0, 0);  // lights no actor
  gOrvexSet.addDynamicLight(CVector(13, 4, 10), 2.9f, 0xFFFFFF, 0, 0, 0);  // misses the thin box
  gOrvexSet.addDynamicLight(CVector(10, 4, 18), 10, 0x808080, 0, 0, 0);  // d 8: weight 0.2
  gOrvexSet.addDynamicLight(CVector(10, 4, 19), 10, 0x404040, 0, 0, 0);  // d 9: cut by the maximum
  gOrvexSet.gatherActorLights(&actor, false, 3);
  ASSERT_EQ(gOrvexSet.candidateCount, 3);
  EXPECT_EQ(gOrvexSet.candidates[0].light->colour, 0xFF0000);
  EXPECT_FLOAT_EQ(gOrvexSet.candidates[0].weight, 0.8f);
  EXPECT_EQ(gOrvexSet.candidates[1].light->colour, 0x00FF00);
  EXPECT_EQ(gOrvexSet.candidates[2].light->colour, 0x808080);
  gOrvexSet.gatherActorLights(&actor, true, 3);
  ASSERT_EQ(gOrvexSet.candidateCount, 1);
  EXPECT_EQ(gOrvexSet.candidates[0].light->colour, 0x00FF00);

  gOrvexSet.applyActorLighting(&actor);
  // From each light towards (p.x, centre y, p.z), coloured by weight.
  expectLight(0, CVector(0, 0, -1), 0.8f, 0, 0);
  expectLight(1, CVector(0, 0, -1), 0, 0.5f, 0);
  expectLight(2, CVector(0, 0, -1), 0.2f * 128 / 255, 0.2f * 128 / 255, 0.2f * 128 / 255);
  EXPECT_FLOAT_EQ(CMini3D::getAmbientLevel(), gPortalSet.ambient);
}

TEST_F(SetLights, SelfLitNullAuraAndALightAtTheActor) {
  gOrvexSet.addDynamicLight(CVector(10, 4, 12), 10, 0xFF0000, 0, 0, 0);
  actor.selfIlluminated = 1;
  gOrvexSet.applyActorLighting(&actor);
  expectLight(0, CVector(0, -1, 0), 1, 1, 1);
  expectLight(1, CVector(0, 0, 0), 0, 0, 0);
  EXPECT_FLOAT_EQ(CMini3D::getAmbientLevel(), 1.0f);
  actor.selfIlluminated = 0;

  gOrvexSet.applyActorLighting(nullptr);
  expectLight(0, CVector(0, -1, 0), 1, 1, 1);
  EXPECT_EQ(gOrvexSet.candidateCount, 0);

  // A light exactly where the actor is drawn lights it from no direction but keeps its colour.
  gOrvexSet.clearFrameLights();
  gOrvexSet.addDynamicLight(CVector(10, 4, 10), 10, 0x00FF00, 0, 0, 0);
  gOrvexSet.applyActorLighting(&actor);
  expectLight(0, CVector(0, 0, 0), 0, 1, 0);
}

TEST_F(SetLights, ProjectorsSkipTheirOwner) {
  CLitActor other;
  other.position = CVector(14, 0, 10);
  CBoundingBox3D box = {{-0.5f, 0, -0.5f}, {0.5f, 8, 0.5f}};
  other.setBounds(&box);
  // A spot above both, looking down.
  gOrvexSet.addDirectionalLight(CVector(12, 9, 10), CEulerAngles{1.5707964f, 0, 0}, 60, nullptr, kBlendModeAdd, &actor);
  ASSERT_EQ(gOrvexSet.directionalLightCount, 1);
  gOrvexSet.applyActorLighting(&actor);
  EXPECT_EQ(gOrvexSet.projectorCount, 0);
  gOrvexSet.applyActorLighting(&other);
  EXPECT_EQ(gOrvexSet.projectorCount, 1);
  // The owner glows next: lit white, and the spot the other actor stood in is not projected on it.
  actor.selfIlluminated = 1;
  gOrvexSet.applyActorLighting(&actor);
  EXPECT_EQ(gOrvexSet.projectorCount, 0);
}

TEST_F(SetLights, PointListsAndTheSun) {
  // The hall's lamp (range 30, at 10, 8, 10) reaches a point in the hall; the spot is not omni.
  SLightList list;
  gPortalSet.lights[0].range = 0;  // a light without reach is no candidate
  gOrvexSet.findLightsAtPoint(&list, CVector(10, 2, 10), 1, 0, false);
  EXPECT_EQ(list.count, 0);
  gPortalSet.lights[0].range = 30;
  gOrvexSet.findLightsAtPoint(&list, CVector(10, 2, 10), 1, 0, true);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.lights[0], &gPortalSet.lights[0]);
  EXPECT_FLOAT_EQ(list.weights[0], 24.0f / 30.0f);

  SLightList three = {3, {&gPortalSet.lights[0], &gPortalSet.lights[2], &gPortalSet.lights[3]}, {1, 1, 1}};
  gPortalSet.sunDirection = CVector(0, -1, 0);
  gPortalSet.sunColour[0] = 255;
  // Under the hall's ceiling the sun test is blocked: light 2 stays the third light.
  gOrvexSet.applyLights(&three, CVector(10, 2, 10), 0, true);
  const float n = std::sqrt(40.0f * 40.0f + 7.0f * 7.0f);
  expectLight(2, CVector(-40 / n, -7 / n, 0), 1, 1, 160.0f / 255);
  gOrvexSet.applyLights(&three, CVector(10, 2, 10), 0, false);
  expectLight(2, CVector(0, -1, 0), 1, 0, 0);
}

TEST_F(SetLights, TheSetsOwnProjectorsAreQueuedByTheFrameStep) {
  CPortalLight& spot = gPortalSet.lights[1];  // the spot over the hall's doorway
  spot.projector = 1;
  snprintf(spot.projectorTexture.name, sizeof spot.projectorTexture.name, "%s", "grille.tif");
  gPortalSet.lights[0].projector = 1;  // a point light is never projected
  gOrvexSet.beginFrameLights();
  ASSERT_EQ(gOrvexSet.directionalLightCount, 1);
  const SDirectionalLight& d = gOrvexSet.directionalLights[0];
  EXPECT_EQ(d.blendMode, 5);
  EXPECT_EQ(d.owner, nullptr);
  EXPECT_STREQ(d.texture.name, "grille.tif");
  EXPECT_FLOAT_EQ(d.light.position.x, spot.position.x);
  EXPECT_FLOAT_EQ(d.light.orientation.pitch, spot.orientation.pitch);
  EXPECT_FLOAT_EQ(d.light.zoom, spot.zoom);
  EXPECT_FLOAT_EQ(d.light.range, 255);
  EXPECT_FLOAT_EQ(d.light.intensity, 1);
  // Every frame starts the list again; outside the active rooms the projector is dropped.
  gOrvexSet.beginFrameLights();
  EXPECT_EQ(gOrvexSet.directionalLightCount, 1);
  gPortalSet.activeRoomCount = 0;
  gOrvexSet.beginFrameLights();
  EXPECT_EQ(gOrvexSet.directionalLightCount, 0);
}

}  // namespace
