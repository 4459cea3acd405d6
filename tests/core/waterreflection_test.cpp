// The set water's reflection on the back end bound on a headless device: the mirrored world goes
// into render texture 0, which stays bound for the water, and the player's bump-mapping setting
// survives the pass.
#include <vector>

#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/water.h"
#include "drawfixture.h"
#include "engine/base/settings.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "scenefixture.h"
#include "tests/directx/d3dfixture.h"

using namespace d3dtest;

namespace {

class WaterReflection : public Backend {
 protected:
  void SetUp() override {
    Backend::SetUp();
    if (IsSkipped()) return;
    drawfixture::startWithWhiteTexture();
    tools::SBstSet set = setfix::floorSet(-20);
    set.fogColour[0] = 0, set.fogColour[1] = 0, set.fogColour[2] = 255;
    set.fogNear = 100, set.fogFar = 2000;
    setfix::loadSet(set);
    gPortalSet.visibleRoomCount = 0;  // the reflection shows the cleared sky alone
    seedRandom(4);
    const int32_t colour[3] = {255, 255, 255};
    startSetWater(0, colour, 1.0f);
    gOrvexSet.setViewport(0, 0, float(kWidth), float(kHeight));
    gOrvexSet.setCamera(CVector(0, 6, 0), CEulerAngles{0.5f, 0, 0}, 18, nullptr);
  }
  void TearDown() override {
    endSetWater();
    gPortalSet.freeMemory();
    gReflectionFlag = 0;
    gBumpMapFlag = 0;
    Backend::TearDown();
  }
  void drawWater() {
    gOrvexSet.applyCamera();
    CMini3D::beginScene();
    CMini3D::setColour(0);
    CMini3D::clear(0x13);
    gSetWater.water.render();
    CMini3D::endScene();
  }
  setfix::SceneFiles files_;
};

TEST_F(WaterReflection, TheWaterSamplesTheMirroredSky) {
  gReflectionFlag = 1;
  drawWater();
  // The reflection was cleared to the fog colour and is still bound for the water.
  std::vector<uint32_t> rt(256 * 256);
  ASSERT_TRUE(plat::gpu::readTarget(plat::gpu::textureLevel(gD3DRes.renderTextures[0], 0), rt.data()));
  EXPECT_EQ(rgb(rt[128 * 256 + 128]), 0x0000FFu);
  EXPECT_EQ(gDrawState.slots[0], gD3DRes.renderTextures[0]);
  // The water below the horizon shows it: blue, not the grey of the white texture.
  const std::vector<uint32_t> s = scene();
  const uint32_t p = s[40 * kWidth + 32];
  EXPECT_GT(p & 0xFF, 0x40u) << std::hex << p;
  EXPECT_LT((p >> 16) & 0xFF, 0x20u) << std::hex << p;
}

TEST_F(WaterReflection, BumpMappingSurvivesTheReflection) {
  gReflectionFlag = 1;
  gBumpMapFlag = 1;
  drawWater();
  EXPECT_EQ(gBumpMapFlag, 1);
  // Without the reflection the water is lit white over the white texture.
  gReflectionFlag = 0;
  gBumpMapFlag = 0;
  drawWater();
  const uint32_t p = scene()[40 * kWidth + 32];
  EXPECT_GT((p >> 16) & 0xFF, 0x40u) << std::hex << p;
}

}  // namespace
