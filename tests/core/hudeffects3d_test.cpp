// The key lookup and the selection wheel's angle exactly; every HUD 3D drawing and every menu
// backdrop layer once through the back end, with the lights, camera and render state put back.
#include <gtest/gtest.h>

#include <cmath>

#include "core/hud/hudeffects3d.h"
#include "core/hud/hudtextures.h"
#include "core/hud/overlay.h"
#include "core/menus/menubackdrops.h"
#include "core/menus/menutextures.h"
#include "core/state/chudtimer.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "engine/draw/mini3d.h"
#include "engine/math/vector.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

TEST(HudEffects, InterpolateKeysBlendsWithinSegmentsAndHoldsPastTheLastKey) {
  const float values[4] = {0.0f, 10.0f, 30.0f, 20.0f};
  const float keys[3] = {1.0f, 2.0f, 4.0f};  // segments [0,1], [1,2], [2,4]
  struct Case {
    float x, expected;
  } cases[] = {
      {0.0f, 0.0f}, {0.5f, 5.0f}, {1.0f, 10.0f}, {1.25f, 15.0f}, {3.0f, 25.0f}, {4.0f, 20.0f},
      {9.0f, 20.0f},   // beyond the last key: the last value, not a read past the arrays
      {-1.0f, -10.0f}, // before 0 the first segment runs on
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(interpolateKeys(values, keys, c.x, 4), c.expected) << c.x;
  EXPECT_FLOAT_EQ(interpolateKeys(values, keys, 0.7f, 1), 0.0f);
  EXPECT_FLOAT_EQ(interpolateKeys(values, keys, 0.7f, 0), 0.0f);
}

float wrapped(float a) {
  const float twoPi = 2.0f * kPi;
  a = std::fmod(a, twoPi);
  return a < 0.0f ? a + twoPi : a;
}

float slot(int k) { return kPi / 2.0f + float(k) * 2.0f * kPi / 5.0f; }

TEST(HudEffects, WheelMovesOneSlotPerFifthOfASecondTheShortWay) {
  resetWheelAngle();
  gFrameTicks = 65536 / 16;  // 1/16 s: a step takes four frames, the fourth finishing it
  EXPECT_FLOAT_EQ(getWheelAngle(0, 0), -slot(0));
  // From 0 to 3 the short way is back through 4: two steps of four frames each.
  std::vector<float> angles;
  for (int i = 0; i < 8; i++) angles.push_back(getWheelAngle(0, 3));
  EXPECT_NEAR(wrapped(angles[0]), wrapped(-(slot(0) - 0.3125f * 2.0f * kPi / 5.0f)), 1e-3f);
  EXPECT_NEAR(wrapped(angles[3]), wrapped(-slot(4)), 1e-3f);
  EXPECT_NEAR(wrapped(angles[7]), wrapped(-slot(3)), 1e-3f);
  EXPECT_NEAR(wrapped(getWheelAngle(0, 3)), wrapped(-slot(3)), 1e-3f);  // at rest
  // The selection counts from the base: base 2, selected 3 is slot 1, one step forward from 3
  // the short way round is 3 -> 2 -> 1.
  for (int i = 0; i < 8; i++) getWheelAngle(2, 3);
  EXPECT_NEAR(wrapped(getWheelAngle(2, 3)), wrapped(-slot(1)), 1e-3f);
  resetWheelAngle();
}

// Every effect and backdrop drawn once on the back end over a plain scene.
class EffectsSmoke : public golden::BackendGolden {};

TEST_F(EffectsSmoke, EveryDrawingRunsOnceOnTheBackEnd) {
  // No ball model and no hero: those drawings draw nothing here.
  CModel* savedBall = gHudArt.ballModel;
  const SHeroTable savedHeroes = gHeroes;
  gHudArt.ballModel = nullptr;
  gHeroes = SHeroTable{};
  const std::vector<uint32_t> frame = hardware([] {
    golden::installWhite();
    for (const char* name : {"temp_CloudWrap2.tif", "temp_pentMain.tif", "temp_pentOver.tif", "temp_rays.tif",
                             "temp_haze4.tif", "temp_sphere_alph.tif", "temp_sphere_norm.tif", "GlowBlock2.tif",
                             "GlowBlockInv3.tif", "GlowFluff1.tif", "CircuitB1.tif", "CircuitG2.tif", "cloud2.tif",
                             "cloudInv2.tif", "speed.tif", "dustLight.tif", "dustLightInv.tif", "Level1Map.tif",
                             "saveSlotFrame2.tif"})
      golden::installTexture(name, golden::trueColourImage(8, [](int x, int y) {
                               return 0xFF000000u | uint32_t(30 * x) << 16 | uint32_t(30 * y) << 8 | 0x40u;
                             }));
    resetMenuTextureNames();
    gHud.levelStartTimer.set(0.0f, 1.0f, 1.0f, CHUDTimer::kOnce);
    gHud.levelStartTimer.value = 1.0f;
    gFrameTicks = 65536 / 30;
    const CVector camera{0.0f, 0.0f, -20.0f};
    const CEulerAngles view{0.0f, 0.0f, 0.0f};
    CMini3D::setCameraPosition(&camera);
    CMini3D::setCameraAngles(&view);
    CMini3D::setLightColour(0.3f, 0.4f, 0.5f, 1);
    CMini3D::setAmbientColour(0.2f, 0.2f, 0.2f);
    const CVector at{0.0f, -2.0f, 0.0f};
    const CEulerAngles flat{0.0f, 0.3f, 0.0f};
    drawCloudSwirl(at, flat);
    drawPentagramFlicker(at, flat);
    drawActorGlow(nullptr);
    drawRaysFan(at, flat, 0.25f, 0.5f, 2);
    drawPentagram(at, flat, 0.5f);
    drawHudBall(at, flat, 0.5f, 1);
    drawHudBall(at, flat, 0.5f, 2);
    drawGlassSphere(at, flat, 2.0f);
    drawLightTestCard();
    drawHazeRings(at, flat, 1.0f, 0.5f);
    drawHazeColumn(at, flat, 1.0f, 3.0f);
    drawHeroRays();
    drawModelInBox(10.0f, 10.0f, 40.0f, 40.0f, nullptr, 1.0f);
    for (int layer = 0; layer < kBackdropLayerCount; layer++) drawMenuBackdrop(layer);
    // Lights, camera, depth and blend modes as they were.
    float r, g, b;
    CMini3D::getLightColour(&r, &g, &b, 1);
    EXPECT_FLOAT_EQ(r, 0.3f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    CMini3D::getAmbientColour(&r, &g, &b);
    EXPECT_FLOAT_EQ(r, 0.2f);
    CVector position;
    CMini3D::getCameraPosition(&position);
    EXPECT_FLOAT_EQ(position.z, -20.0f);
    EXPECT_EQ(CMini3D::getZMode(), kDepthTestAndWrite);
    EXPECT_EQ(CMini3D::alphaBlend, 0);
    EXPECT_EQ(CMini3D::alpha, 1.0f);
    resetMenuBackdrops();
  });
  gHudArt.ballModel = savedBall;
  gHeroes = savedHeroes;
  // Something was drawn over the cleared frame.
  bool lit = false;
  for (uint32_t pixel : frame) lit = lit || (pixel & 0xFFFFFFu) != (frame[0] & 0xFFFFFFu);
  EXPECT_TRUE(lit);
}

}  // namespace
