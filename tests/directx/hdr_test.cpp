// The exposure and film-grain post effect through the back end: what each setting draws, and
// that the glow adds only what lies above the exposure.
#include "d3dfixture.h"

#include <cstdlib>

#include "engine/render/hdr.h"
#include "engine/render/texture.h"
#include "engine/base/settings.h"

using namespace d3dtest;

namespace {

class BackendHdr : public Backend {
 protected:
  void SetUp() override {
    Backend::SetUp();
    if (IsSkipped()) return;
    if (textureCacheCapacity() == 0) initTextureCache(64);
    STextureRef grain{13, 0, "grain.tif"};
    if (!isTextureLoaded(&grain)) {
      auto* texels = static_cast<uint32_t*>(malloc(16 * 16 * 4));
      for (int i = 0; i < 256; i++) texels[i] = (i * 37) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
      makeMemoryTexture32(&grain, 16, texels, false);
    }
    if (!isTextureLoaded(&gWhiteTexture)) {
      auto* white = static_cast<uint32_t*>(malloc(4 * 4 * 4));
      for (int i = 0; i < 16; i++) white[i] = 0xFFFFFFFFu;
      makeMemoryTexture32(&gWhiteTexture, 4, white, false);
    }
    reloadTextures();
    saved_ = gHDR;
    gHDR.enableFilmGrain = 0;
    gRenderApi.APIDLLbeginScene();
  }
  void TearDown() override {
    if (!IsSkipped()) gHDR = saved_;
    if (gD3D.sceneOpen) gRenderApi.APIDLLendScene();
    Backend::TearDown();
  }
  int drawsOf() {
    int before = CMini3D::statDrawCalls;
    gHDR.render(0, 0, kWidth, kHeight);
    return CMini3D::statDrawCalls - before;
  }
  void fillScene(uint32_t colour) {
    CMini3D::setColour(colour);
    CMini3D::clear(0x11);
  }
  CHDR saved_;
};

TEST_F(BackendHdr, SettingsDecideWhatIsDrawn) {
  gBumpMapFlag = 1;
  gHDR.enableHDR = 0;
  EXPECT_EQ(drawsOf(), 0);
  EXPECT_EQ(gBumpMapFlag, 1);
  gHDR.enableFilmGrain = 1;
  EXPECT_EQ(drawsOf(), 2 * 48);  // lighten and darken layers, 8 x 6 tiles each
  gHDR.grainSize = 0.1f;
  EXPECT_EQ(drawsOf(), 0);
  gHDR.enableFilmGrain = 0;
  gHDR.enableHDR = 1;
  gHDR.hdrType = 0;
  gHDR.blurRadius = 4;
  EXPECT_EQ(drawsOf(), 1 + 9 + 9 + 1);  // bright pass, two blurs of 9 samples, the glow
  gHDR.hdrType = 3;
  EXPECT_EQ(drawsOf(), 1 + 33 + 1);
  gHDR.darkFilter = 0.5f;
  EXPECT_EQ(drawsOf(), 1 + 33 + 2);
  EXPECT_EQ(gBumpMapFlag, 1);
  gBumpMapFlag = 0;
}

TEST_F(BackendHdr, NothingAboveTheExposureAddsNothing) {
  fillScene(0x606060);
  gHDR.exposure = 1.0f;
  gHDR.render(0, 0, kWidth, kHeight);
  EXPECT_EQ(rgb(scene()[24 * kWidth + 32]), 0x606060u);
}

// The effects drawn just before the pass leave the world's fog on; the pass's screen quads carry
// no fog factor, so a fogged glow would add the fog's colour over the whole frame.
TEST_F(BackendHdr, TheWorldsFogStaysOutOfTheGlow) {
  CMini3D::setFog(70, 80, 100, 30.0f, 160.0f);
  CMini3D::enableFog();
  fillScene(0x303030);
  gHDR.exposure = 0.7f;
  for (int type : {0, 1}) {
    gHDR.hdrType = type;
    gHDR.render(0, 0, kWidth, kHeight);
    EXPECT_EQ(rgb(scene()[24 * kWidth + 32]), 0x303030u) << "pattern " << type;
  }
  EXPECT_EQ(CMini3D::isFogEnabled(), 1);
  CMini3D::disableFog();
}

TEST_F(BackendHdr, BrightFramesGlow) {
  fillScene(0xE0E0E0);
  gHDR.exposure = 0.5f;
  gHDR.hdrType = 1;
  gHDR.render(0, 0, kWidth, kHeight);
  uint32_t p = scene()[24 * kWidth + 32];
  EXPECT_GT(int(p & 255), 0xE0);
  // The pass leaves the back end drawing into the window again.
  EXPECT_FALSE(gD3D.renderingToTarget);
  EXPECT_EQ(gRenderingToTexture, 0);
}

}  // namespace
