// Lighting samples by the set's point and spot lights.
#include <gtest/gtest.h>

#include <cmath>

#include "core/world/portalset.h"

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

}  // namespace
