// Menu frames and bars on a recording renderer: the 4 x 4 grid and its corners, the passes and
// their colours and blend modes per style, the glow following the highlight ramp, the bar's caps
// and flip, and the state both leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/menus/menuframe.h"
#include "core/state/chudtimer.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

// One captured draw call. The vertices and indices are copied because the caller's arrays need not
// outlive the call, and the render state is kept beside them because by the time a test looks, the
// drawing has already put that state back.
struct SPass {
  std::vector<SD3DTLVertex> vertices;
  std::vector<uint16_t> indices;
  std::string texture;
  int blending, blendMode, zMode, cullMode;
};
// Grows by one entry per draw call and is shared by the whole fixture, so a test that draws in a
// loop clears it before each case.
std::vector<SPass> gPasses;

// Takes the place of the renderer's draw entry. The fourth argument counts triangles, not indices,
// so three times as many indices are copied: the frame's 18 triangles give 54.
int recordPass(const SD3DTLVertex* v, int count, const uint16_t* indices, int triangles, int) {
  // The states are read here, in the middle of the drawing, as this is the one moment the pass's
  // own blend, depth and cull settings can be seen. With no texture on stage 0 the name is empty.
  gPasses.push_back({std::vector<SD3DTLVertex>(v, v + count), std::vector<uint16_t>(indices, indices + 3 * triangles),
                     getStageTexture(0) ? getStageTexture(0)->name : "", CMini3D::isAlphaBlendEnabled(),
                     CMini3D::state.destBlendMode, CMini3D::getZMode(), CMini3D::state.cullMode});
  return 1;
}

// The draw helpers open a renderer scope, install the recorder inside it and then draw, so the
// passes land in gPasses. The expectations run after the scope has closed.
class MenuFrame : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"menuFrameBack.tif", "menuFrameLo.tif", "menuFrameHi.tif", "backFrameSub.tif", "flexBar.tif"})
      golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
    gPasses.clear();
    savedWidth_ = gDisplay.width;
    // The layout scale s is width / 640, so tests that leave the width alone work at s = 1.
    gDisplay.width = 640;
    CMini3D::setAlphaBlendEnabled(0);
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::setCullMode(kCullCounterClockwise);  // the frames draw both faces whatever an earlier drawing left
    highlight_.set(0.0f, 1.0f, 1.0f, CHUDTimer::kPingPong);
    // The global points into this fixture object, which lives for one test only; TearDown must
    // null it or it would dangle. Tests set highlight_.value directly instead of letting the timer
    // run.
    gMenuFrames.highlight = &highlight_;
  }
  void TearDown() override {
    gDisplay.width = savedWidth_;
    gMenuFrames.highlight = nullptr;
  }
  // Takes a mutable reference because drawMenuFrame writes the colour of its last pass back into
  // the record; the bar is only read.
  void draw(SMenuFrame& frame) {
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawTLVertices = recordPass;
    drawMenuFrame(&frame);
  }
  void draw(const SMenuBar& bar) {
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawTLVertices = recordPass;
    drawMenuBar(&bar);
  }
  // Blending, the add or subtract mode and the bar's switched-off depth must all be undone, so
  // that whatever is drawn next does not inherit them.
  static void expectLeftClean() {
    EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
    EXPECT_EQ(CMini3D::state.destBlendMode, kBlendModeAlpha);
    EXPECT_EQ(CMini3D::getZMode(), kDepthTestAndWrite);
    EXPECT_EQ(CMini3D::state.cullMode, 0);
  }

  CHUDTimer highlight_;

 private:
  int savedWidth_ = 640;
};

// Centred at (320, 240) at any screen width; the position is not scaled, so the 1280 case has the
// same centre.
SMenuFrame frame(float width, float height, int32_t style, int32_t glow = 1, float alpha = 1.0f) {
  return SMenuFrame{width, height, 320.0f, 240.0f, glow, 0xFFFFFFFFu, alpha, style};
}

TEST_F(MenuFrame, GridColumnsRowsAndTexture) {
  struct Case {
    int width;
    float w, h;
    // Grid lines from left to right and top to bottom. At s = 2 and width 200 the inner half
    // extent is (200 - 16) / 2 = 92, giving 228 and 412; the corners reach 32 either side of
    // those, giving 196, 260, 380 and 444.
    float xs[4], ys[4];
  } cases[] = {
      // Inner half extents (w - 8s) / 2: 96 and 46; corners 16s either side.
      {640, 200, 100, {208, 240, 400, 432}, {178, 210, 270, 302}},
      // Narrower than 40s: the inner rectangle stays 32s across and the corners touch.
      {640, 30, 20, {288, 320, 320, 352}, {208, 240, 240, 272}},
      // Twice the screen: s = 2.
      {1280, 200, 100, {196, 260, 380, 444}, {166, 230, 250, 314}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    gDisplay.width = c.width;
    gPasses.clear();
    SMenuFrame f = frame(c.w, c.h, kMenuFrameLayered);
    draw(f);
    ASSERT_EQ(gPasses.size(), 3u);
    const SPass& p = gPasses[0];
    ASSERT_EQ(p.vertices.size(), 16u);
    ASSERT_EQ(p.indices.size(), 54u);
    // The two inner lines share 0.5, so the middle cells stretch the centre of the texture while
    // the corners show its four quarters.
    const float uv[4] = {0.01f, 0.5f, 0.5f, 0.99f};
    for (int row = 0; row < 4; row++)
      for (int col = 0; col < 4; col++) {
        const SD3DTLVertex& v = p.vertices[row * 4 + col];
        EXPECT_FLOAT_EQ(v.x, c.xs[col]);
        EXPECT_FLOAT_EQ(v.y, c.ys[row]);
        EXPECT_FLOAT_EQ(v.u, uv[col]);
        EXPECT_FLOAT_EQ(v.v, uv[row]);
        EXPECT_EQ(v.z, 1.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.specular, 0u);
      }
  }
  // The first cell, then the middle one: two triangles each over the grid.
  const std::vector<uint16_t>& idx = gPasses[0].indices;
  EXPECT_EQ(std::vector<uint16_t>(idx.begin(), idx.begin() + 6), (std::vector<uint16_t>{0, 1, 5, 0, 5, 4}));
  // Cell 4 of the 3 x 3 starts at index 4 * 6 = 24, and its top left vertex is 1 * 4 + 1 = 5.
  EXPECT_EQ(std::vector<uint16_t>(idx.begin() + 24, idx.begin() + 30), (std::vector<uint16_t>{5, 6, 10, 5, 10, 9}));
}

TEST_F(MenuFrame, PassesPerStyle) {
  // The glow byte is cut off, not rounded: 255 * 0.5 gives 0x7F, and at half strength 255 * 0.5 *
  // 0.5 = 63.75 gives 0x3F.
  highlight_.value = 0.5f;
  struct Pass {
    const char* texture;
    uint32_t colour;
    int blendMode;
  };
  // The subtracting passes carry their strength in the grey, since that is what gets taken away:
  // 0x96 (150) becomes 0x4B (75) at half strength, while the layered back pass keeps its alpha
  // byte at 0xFF. An unknown style has no passes and leaves the record untouched.
  struct Case {
    const char* what;
    SMenuFrame f;
    std::vector<Pass> passes;
  } cases[] = {
      {"layered, full strength",
       frame(200, 100, kMenuFrameLayered),
       {{"menuFrameBack.tif", 0xFF969696u, kBlendModeSubtract},
        {"menuFrameLo.tif", 0xFFFFFFFFu, kBlendModeAlpha},
        {"menuFrameHi.tif", 0x7F7F7F7Fu, kBlendModeAlpha}}},
      {"layered, half strength",
       frame(200, 100, kMenuFrameLayered, 1, 0.5f),
       {{"menuFrameBack.tif", 0xFF4B4B4Bu, kBlendModeSubtract},
        {"menuFrameLo.tif", 0x7F7F7F7Fu, kBlendModeAlpha},
        {"menuFrameHi.tif", 0x3F3F3F3Fu, kBlendModeAlpha}}},
      {"no glow: a dark bright layer",
       frame(200, 100, kMenuFrameLayered, 0),
       {{"menuFrameBack.tif", 0xFF969696u, kBlendModeSubtract},
        {"menuFrameLo.tif", 0xFFFFFFFFu, kBlendModeAlpha},
        {"menuFrameHi.tif", 0u, kBlendModeAlpha}}},
      {"sub-frame", frame(200, 100, kMenuFrameSub, 1, 0.5f), {{"backFrameSub.tif", 0x7F3C3C3Cu, kBlendModeSubtract}}},
      {"style 2", frame(200, 100, 2), {}},
      {"style -1", frame(200, 100, -1), {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    gPasses.clear();
    draw(c.f);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(gPasses.size(), c.passes.size());
    for (size_t i = 0; i < c.passes.size(); i++) {
      EXPECT_EQ(gPasses[i].texture, c.passes[i].texture) << i;
      EXPECT_EQ(gPasses[i].blendMode, c.passes[i].blendMode) << i;
      EXPECT_EQ(gPasses[i].blending, 1) << i;
      EXPECT_EQ(gPasses[i].zMode, kDepthTestAndWrite) << i;
      for (const SD3DTLVertex& v : gPasses[i].vertices) EXPECT_EQ(v.colour, c.passes[i].colour) << i;
    }
    // The record keeps the last pass's colour, and nothing else changes.
    if (!c.passes.empty()) EXPECT_EQ(c.f.colour, c.passes.back().colour);
    else EXPECT_EQ(c.f.colour, 0xFFFFFFFFu);
    EXPECT_EQ(c.f.width, 200.0f);
    expectLeftClean();
  }
}

TEST_F(MenuFrame, GlowFollowsTheHighlightRamp) {
  for (float value : {0.0f, 0.45f, 1.0f}) {
    highlight_.value = value;
    gPasses.clear();
    SMenuFrame f = frame(200, 100, kMenuFrameLayered);
    draw(f);
    ASSERT_EQ(gPasses.size(), 3u);
    // The multiplication copies the byte into all four channels: 0.45 gives 114.75, cut to 0x72,
    // hence 0x72727272.
    const uint32_t g = uint32_t(255.0f * value);
    EXPECT_EQ(gPasses[2].vertices[0].colour, g * 0x01010101u) << value;
  }
  // Without a ramp to follow the bright layer stays dark.
  gMenuFrames.highlight = nullptr;
  gPasses.clear();
  SMenuFrame f = frame(200, 100, kMenuFrameLayered);
  draw(f);
  EXPECT_EQ(gPasses[2].vertices[0].colour, 0u);
}

// Strength 3 would make the alpha 765, too big for a byte and able to spill into its neighbour
// when packed. Each channel stops at 0xFF instead, the grey included, as 120 * 3 is also over 255.
TEST_F(MenuFrame, OutOfRangeAlphaStaysInItsChannel) {
  SMenuFrame f = frame(200, 100, kMenuFrameSub, 1, 3.0f);
  draw(f);
  ASSERT_EQ(gPasses.size(), 1u);
  EXPECT_EQ(gPasses[0].vertices[0].colour, 0xFFFFFFFFu);
}

TEST_F(MenuFrame, BarCapsMiddleAndFlip) {
  // A cap is 32 wide and the bar 64 high, both times the bar's scale: at 0.5, x runs 170 to 470
  // with 16 wide caps, and y is 100 plus or minus 16. In the narrow case the inner lines cross,
  // 112 before 88. Flipping swaps only v, not the positions.
  struct Case {
    const char* what;
    SMenuBar bar;
    float xs[4];
    float top, bottom, vTop, vBottom;
  } cases[] = {
      {"plain", {320, 100, 300, 0.5f, 0, 0x80FF8040u}, {170, 186, 454, 470}, 84, 116, 0.0f, 0.99f},
      {"flipped", {320, 100, 300, 0.5f, 1, 0x80FF8040u}, {170, 186, 454, 470}, 84, 116, 0.99f, 0.0f},
      // Narrower than two caps: the caps overlap.
      {"narrow", {100, 50, 40, 1.0f, 0, 0xFFFFFFFFu}, {80, 112, 88, 120}, 18, 82, 0.0f, 0.99f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gPasses.clear();
    // Set again for each case, so that none depends on the culling the previous bar left behind.
    CMini3D::setCullMode(kCullCounterClockwise);
    draw(c.bar);
    ASSERT_EQ(gPasses.size(), 1u);
    const SPass& p = gPasses[0];
    EXPECT_EQ(p.texture, "flexBar.tif");
    EXPECT_EQ(p.blending, 1);
    EXPECT_EQ(p.blendMode, kBlendModeAdd);
    EXPECT_EQ(p.zMode, kDepthOff);
    EXPECT_EQ(p.cullMode, 2);
    ASSERT_EQ(p.vertices.size(), 8u);
    // Vertices 0 to 3 are the top edge and 4 to 7 the bottom, so the three cells share their inner
    // lines and each splits into two triangles.
    EXPECT_EQ(p.indices, (std::vector<uint16_t>{0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6}));
    const float us[4] = {0.0f, 0.5f, 0.5f, 0.99f};
    for (int i = 0; i < 4; i++) {
      const SD3DTLVertex &t = p.vertices[i], &b = p.vertices[4 + i];
      EXPECT_FLOAT_EQ(t.x, c.xs[i]);
      EXPECT_FLOAT_EQ(b.x, c.xs[i]);
      EXPECT_FLOAT_EQ(t.y, c.top);
      EXPECT_FLOAT_EQ(b.y, c.bottom);
      EXPECT_FLOAT_EQ(t.u, us[i]);
      EXPECT_FLOAT_EQ(b.u, us[i]);
      EXPECT_FLOAT_EQ(t.v, c.vTop);
      EXPECT_FLOAT_EQ(b.v, c.vBottom);
      // The colour goes through whole, its 0x80 alpha byte included, unlike a frame's, which is
      // worked out for each pass.
      EXPECT_EQ(t.colour, c.bar.colour);
      EXPECT_EQ(b.colour, c.bar.colour);
    }
    expectLeftClean();
  }
}

}  // namespace
