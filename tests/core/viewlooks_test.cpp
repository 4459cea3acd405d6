// The radial looks on the back end bound on a headless device: the world copied into render
// texture 0 and stretched outward by nine draws of a ring whose texture coordinates stay put, and
// the rage view's flickering wash.
#include <cmath>
#include <vector>

#include "core/world/auraview.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/viewlooks.h"
#include "drawfixture.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "scenefixture.h"
#include "tests/directx/d3dfixture.h"

using namespace d3dtest;

namespace {

std::vector<std::vector<SD3DTLVertex>> gScreenDraws;
std::vector<const void*> gStage0;  // the texture on stage 0 at each screen draw
decltype(SRenderApi::APIDLLdrawTLVertices) gRealDraw = nullptr;

int recordScreenDraw(const SD3DTLVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                     int flags) {
  gScreenDraws.emplace_back(vertices, vertices + vertexCount);
  gStage0.push_back(gDrawState.slots[0]);
  return gRealDraw(vertices, vertexCount, indices, triangleCount, flags);
}

class RadialView : public Backend {
 protected:
  void SetUp() override {
    Backend::SetUp();
    if (IsSkipped()) return;
    drawfixture::startWithWhiteTexture();
    setfix::loadSet(setfix::floorSet(-20));
    gOrvexSet.setViewport(0, 0, float(kWidth), float(kHeight));
    gOrvexSet.setCamera(CVector(0, 6, 0), CEulerAngles{0.5f, 0, 0}, 18, nullptr);
    gRealDraw = gRenderApi.APIDLLdrawTLVertices;
    gRenderApi.APIDLLdrawTLVertices = recordScreenDraw;
    gScreenDraws.clear();
    gStage0.clear();
    seedRandom(7);
  }
  void TearDown() override {
    if (gRealDraw) gRenderApi.APIDLLdrawTLVertices = gRealDraw;
    gPortalSet.freeMemory();
    gPortalSet.frustumOnly = 0;  // the room passes turn it on
    gOrvexSet.dynamicLightCount = 0;
    Backend::TearDown();
  }
  // The ring's draws: the screen draws of 34 vertices.
  std::vector<std::vector<SD3DTLVertex>> ringDraws() {
    std::vector<std::vector<SD3DTLVertex>> out;
    for (const auto& d : gScreenDraws)
      if (d.size() == 34) out.push_back(d);
    return out;
  }
  setfix::SceneFiles files_;
};

TEST_F(RadialView, TheSlowMotionRingStretchesWithFixedTextureCoordinates) {
  EXPECT_FALSE(renderRadialView(&gOrvexSet, 2));
  EXPECT_FALSE(renderRadialView(&gOrvexSet, 0));
  EXPECT_TRUE(gScreenDraws.empty());

  ASSERT_TRUE(renderRadialView(&gOrvexSet, 4));
  CMini3D::endScene();
  EXPECT_EQ(gDrawState.slots[0], gD3DRes.renderTextures[0]);
  const auto rings = ringDraws();
  ASSERT_EQ(rings.size(), 9u);
  const float w = float(gDisplay.width), h = float(gDisplay.height);
  for (size_t d = 0; d < rings.size(); d++) {
    for (int i = 0; i < 34; i++) {
      const SD3DTLVertex& v = rings[d][i];
      const SD3DTLVertex& first = rings[0][i];
      EXPECT_EQ(v.u, first.u);
      EXPECT_EQ(v.v, first.v);
      const float dx = v.x - w / 2, dy = v.y - h / 2;
      const float radius = std::sqrt(dx * dx + dy * dy);
      // Inner edge at 0.35 H, fading in; outer edge from 1.1 W outward by 16 a draw.
      EXPECT_NEAR(radius, i % 2 ? 1.1f * w + 16.0f * float(d) : 0.35f * h, 1e-2f) << d << " " << i;
      EXPECT_EQ(v.colour, i % 2 ? 0xFF9B9B9Bu : 0x00FFFFFFu);
    }
  }
  // The picture fills the top three quarters of the texture.
  EXPECT_NEAR(rings[0][0].v, 0.75f * 0.5f, 1e-5f);
  EXPECT_NEAR(rings[0][0].u, 0.5f + 0.35f * h / w, 1e-5f);
}

TEST_F(RadialView, TheRageViewWashesTheScreenRedFirst) {
  ASSERT_TRUE(renderRadialView(&gOrvexSet, 6));
  CMini3D::endScene();
  ASSERT_FALSE(gScreenDraws.empty());
  const auto& wash = gScreenDraws[0];
  ASSERT_EQ(wash.size(), 4u);
  const uint32_t c = wash[0].colour;
  EXPECT_GE(c >> 24, 47u);
  EXPECT_LE(c >> 24, 53u);
  EXPECT_EQ((c >> 16) & 0xFF, 0xFFu);
  EXPECT_GE((c >> 8) & 0xFF, 25u);
  EXPECT_LE((c >> 8) & 0xFF, 35u);
  const auto rings = ringDraws();
  ASSERT_EQ(rings.size(), 9u);
  EXPECT_EQ(rings[0][0].colour, 0x00FF1E1Eu);
  EXPECT_NEAR(rings[8][1].x - gDisplay.width / 2.0f, 1.1f * gDisplay.width + 8 * 32.0f, 1e-2f);
}

TEST_F(RadialView, AuraViewAWritesTheNextTextureOfTheRingAndAddsAllSix) {
  gAuraTextureIndex = 1;
  for (int frame = 1; frame <= 7; frame++) {
    gScreenDraws.clear();
    gStage0.clear();
    renderAuraView(&gOrvexSet);
    CMini3D::endScene();
    // Textures 2..6, then 1 again on the seventh frame.
    const int written = frame % kAuraTextureCount + 1;
    ASSERT_EQ(gAuraTextureIndex, written) << frame;
    // The trail: six quads, newest first, each inset by a further 1/128.
    ASSERT_GE(gScreenDraws.size(), 6u);
    const size_t first = gScreenDraws.size() - 6;
    for (int k = 0; k < 6; k++) {
      const auto& quad = gScreenDraws[first + k];
      ASSERT_EQ(quad.size(), 4u);
      const float s = float(k) / 128.0f;
      EXPECT_FLOAT_EQ(quad[0].u, s);
      EXPECT_FLOAT_EQ(quad[2].u, 1 - s);
      EXPECT_FLOAT_EQ(quad[2].v, 0.75f - s);
      EXPECT_EQ(quad[0].colour, 0x3F3F3FFFu);
      EXPECT_EQ(gStage0[first + k], gD3DRes.renderTextures[(written - 1 + k) % 6 + 1]) << frame << " " << k;
    }
  }
}

}  // namespace
