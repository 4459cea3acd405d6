// The software rasteriser: edges, spans, depth, blending and the colour lanes.
#include <gtest/gtest.h>

#include "golden/softframe_fixture.h"

namespace {

// The set-up ends by composing the render flags from the current state. Tests that call
// fillPolygon or fillTriangle directly after changing the base flags, the depth mode, fog or
// blending compose them again first; tests that go through polyList do not need to.
class Raster : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    lookForward();
    CMini3D::setCullMode(kCullOff);
    CMini3D::composeRenderFlags();
  }
};

// Builds a vertex as the rasteriser takes it, already projected. The depth is derived from its
// reciprocal (rz 0.5 gives z 2), so rz must not be zero; texture coordinates and fog start at
// zero.
SVertexClip screenVertex(float sx, float sy, float rz = 0.5f, float red = 1, float green = 1, float blue = 1) {
  SVertexClip c{};
  c.sx = sx;
  c.sy = sy;
  c.z = 1.0f / rz;
  c.rz = rz;
  c.red = red;
  c.green = green;
  c.blue = blue;
  c.alpha = 1.0f;
  return c;
}

// Here the caller gives the depth and the reciprocal is derived, so z must not be zero.
SD3DTLVertex tl(float x, float y, float z, uint32_t colour) {
  return SD3DTLVertex{x, y, z, 1.0f / z, colour, 0, 0.0f, 0.0f};
}

TEST_F(Raster, SpanCoversFromRoundedLeftToBeforeRoundedRight) {
  CMini3D::baseFlags = 0x204;
  CMini3D::zMode = kDepthOff;
  CMini3D::setColour(0x123456);
  CMini3D::baseFlags = 0x4;  // flat colour
  CMini3D::composeRenderFlags();
  SEdge left{}, right{};
  // Edge positions are 16.16 fixed point, so one pixel is 65536.
  left.x = int32_t(10.4 * 65536);
  right.x = int32_t(15.9 * 65536);
  fillSpan(3, &left, &right);
  // The fractions are dropped: 10.4 starts the span at 10, and 15.9 counts as 15, which is itself
  // left out, so the last pixel is 14.
  for (int x = 0; x < width(); x++) EXPECT_EQ(at(x, 3), x >= 10 && x <= 14 ? 0x123456u : 0u) << x;
  // Equal edges make an empty span, not a span of one pixel.
  right.x = left.x;
  fillSpan(4, &left, &right);
  for (int x = 0; x < width(); x++) EXPECT_EQ(at(x, 4), 0u);
}

TEST_F(Raster, ShapeLessThanOneRowDrawsNothing) {
  // All three heights lie between 10 and 11, so the triangle crosses no row boundary and yields no
  // span.
  SVertexClip a = screenVertex(5, 10.2f), b = screenVertex(30, 10.3f), c = screenVertex(15, 10.9f);
  CMini3D::fillTriangle(&a, &b, &c);
  for (uint32_t p : colour) ASSERT_EQ(p, 0u);
}

// Tall frames fill every row, also those below the rows of the classic display modes.
TEST_F(Raster, TrianglesFillRowsOfTallFrames) {
  open(16, 2000);
  CMini3D::setColour(0xFFFFFF);
  // The first triangle starts above row 1445 and reaches past it; the second lies wholly below it.
  for (float top : {1430.0f, 1600.0f}) {
    std::fill(colour.begin(), colour.end(), 0u);
    SVertexClip a = screenVertex(1, top), b = screenVertex(14, top), c = screenVertex(1, top + 20);
    CMini3D::fillTriangle(&a, &b, &c);
    EXPECT_NE(at(3, int(top) + 5), 0u) << top;
    // Both branches come to 15 rows below the top, as 1430 + 15 = 1445. There the slanted edge is
    // at x = 1 + 13 * 5 / 20 = 4.25, so column 3 is still inside.
    EXPECT_NE(at(3, 1445 < top ? int(top) + 15 : 1445), 0u) << top;
  }
}

TEST_F(Raster, CullModesKeepOneWinding) {
  SVertexClip a = screenVertex(5, 5), b = screenVertex(30, 5), c = screenVertex(5, 30);  // clockwise on screen
  const struct {
    ECullMode mode;
    bool drawn;
  } cases[] = {{kCullCounterClockwise, true}, {kCullClockwise, false}, {kCullOff, true}, {ECullMode(7), true}};
  for (const auto& k : cases) {
    std::fill(colour.begin(), colour.end(), 0u);
    CMini3D::setCullMode(k.mode);
    CMini3D::fillTriangle(&a, &b, &c);
    EXPECT_EQ(at(8, 8) != 0, k.drawn) << k.mode;
    // The pixel of the first draw would otherwise hide that the second one was culled.
    std::fill(colour.begin(), colour.end(), 0u);
    // Swapping two corners reverses the winding.
    CMini3D::fillTriangle(&a, &c, &b);
    // Modes 0 and 1 each drop one winding, so the swapped triangle has the opposite outcome. The
    // other modes tried, off and the out-of-range 7, draw both.
    EXPECT_EQ(at(8, 8) != 0, k.mode != 0 && k.mode != 1 ? true : !k.drawn) << k.mode;
  }
}

TEST_F(Raster, TransparentTexelLeavesColourAndDepthWhenBlending) {
  // Left half transparent, right half opaque red.
  golden::installTexture("HALF.TIF", golden::trueColourImage(8, [](int x, int) {
                           // The transparent texels are white, so they would stand out if they
                           // were drawn.
                           return x < 4 ? 0x00FFFFFFu : 0xFFFF0000u;
                         }));
  STextureRef ref{13, 0, "HALF.TIF"};
  setTexture(&ref, 0);
  std::fill(colour.begin(), colour.end(), 0x00000080u);
  SVertexClip v[4] = {screenVertex(0, 0), screenVertex(64, 0), screenVertex(64, 48), screenVertex(0, 48)};
  // u runs from 0 to 1 over 64 pixels and 8 texels: x 10 falls in texel 1, the transparent half,
  // and x 50 in texel 6, the opaque half.
  v[1].u = v[2].u = 1.0f;
  v[2].v = v[3].v = 1.0f;
  CMini3D::enableAlphaBlend();
  CMini3D::composeRenderFlags();
  CMini3D::fillPolygon(v, 4);
  EXPECT_EQ(at(10, 20), 0x80u);
  EXPECT_EQ(depthAt(10, 20), 0);
  // Colour 254 (white vertex colour modulates to 254) at weight 254 over black.
  EXPECT_EQ(at(50, 20), 0xFC0000u);
  // Only the drawn half writes depth; a depth left by the transparent half would hide whatever is
  // drawn behind it later.
  EXPECT_NE(depthAt(50, 20), 0);

  // Without blending the texel is drawn whatever its alpha.
  CMini3D::disableAlphaBlend();
  CMini3D::composeRenderFlags();
  CMini3D::fillPolygon(v, 4);
  // The background is overwritten by the texel's white, with 254 in each lane after modulation.
  EXPECT_EQ(at(10, 20), 0xFEFEFEu);
}

TEST_F(Raster, AdditiveWhiteOverWhiteSaturates) {
  std::fill(colour.begin(), colour.end(), 0x00FFFFFFu);
  CMini3D::baseFlags = 0x204;
  CMini3D::zMode = kDepthOff;
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  const SD3DTLVertex q[4] = {tl(0, 0, 2, 0xFFFFFFFF), tl(64, 0, 2, 0xFFFFFFFF), tl(64, 48, 2, 0xFFFFFFFF),
                             tl(0, 48, 2, 0xFFFFFFFF)};
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  CMini3D::polyList(q, 4, idx, 2);
  // Each lane has to stop at 255. A plain sum would carry into the next lane, and from red into
  // the top byte, which must stay 0.
  EXPECT_EQ(at(20, 20), 0x00FFFFFFu);
}

TEST_F(Raster, EqualDepthPassesTheTest) {
  CMini3D::baseFlags = 0x204;
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  const SD3DTLVertex red[4] = {tl(0, 0, 4, 0xFFFF0000), tl(64, 0, 4, 0xFFFF0000), tl(64, 48, 4, 0xFFFF0000),
                               tl(0, 48, 4, 0xFFFF0000)};
  const SD3DTLVertex blue[4] = {tl(0, 0, 4, 0xFF0000FF), tl(64, 0, 4, 0xFF0000FF), tl(64, 48, 4, 0xFF0000FF),
                                tl(0, 48, 4, 0xFF0000FF)};
  const SD3DTLVertex farGreen[4] = {tl(0, 0, 8, 0xFF00FF00), tl(64, 0, 8, 0xFF00FF00), tl(64, 48, 8, 0xFF00FF00),
                                    tl(0, 48, 8, 0xFF00FF00)};
  CMini3D::polyList(red, 4, idx, 2);
  // Blue comes second at the same depth and replaces red, so a later surface wins a tie.
  CMini3D::polyList(blue, 4, idx, 2);
  EXPECT_EQ(at(30, 30), 0x0000FEu);
  // Stored depth is the reciprocal scaled by 2^31, so larger means nearer: z 8 gives 0.125 against
  // 0.25 for z 4, and green fails.
  CMini3D::polyList(farGreen, 4, idx, 2);
  EXPECT_EQ(at(30, 30), 0x0000FEu);
}

// Depth for z below 1 would not fit 32 bits: it saturates, so nearer stays nearer.
TEST_F(Raster, DepthNearerThanOneSaturates) {
  CMini3D::baseFlags = 0x204;
  // The near plane is moved to 0.1 so that the quad at z 0.25 is not clipped away.
  CMini3D::setClipPlanes(0.1f, 100.0f);
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  const SD3DTLVertex nearRed[4] = {tl(0, 0, 0.25f, 0xFFFF0000), tl(64, 0, 0.25f, 0xFFFF0000),
                                   tl(64, 48, 0.25f, 0xFFFF0000), tl(0, 48, 0.25f, 0xFFFF0000)};
  const SD3DTLVertex farBlue[4] = {tl(0, 0, 10, 0xFF0000FF), tl(64, 0, 10, 0xFF0000FF), tl(64, 48, 10, 0xFF0000FF),
                                   tl(0, 48, 10, 0xFF0000FF)};
  CMini3D::polyList(nearRed, 4, idx, 2);
  // The reciprocal of 0.25 is 4, and 4 * 2^31 is far above the largest 32-bit value, 2147483647.
  // Wrapped instead of saturated, it could compare as farther than the blue quad at z 10.
  EXPECT_GT(depthAt(30, 30), 2000000000);
  CMini3D::polyList(farBlue, 4, idx, 2);
  EXPECT_EQ(at(30, 30), 0xFE0000u);
}

TEST_F(Raster, ColourLanesNeverGoNegative) {
  CMini3D::baseFlags = 0x204;
  // Pure red, green and blue corners make the three weights add up to one everywhere, so the lane
  // sum stays near 255. A lane slightly below zero would wrap to about 255 and push the sum over
  // the limit.
  SVertexClip a = screenVertex(2, 2, 0.5f, 1, 0, 0), b = screenVertex(62, 4, 0.5f, 0, 1, 0),
              c = screenVertex(20, 46, 0.5f, 0, 0, 1);
  CMini3D::composeRenderFlags();
  CMini3D::fillTriangle(&a, &b, &c);
  int drawn = 0;
  for (uint32_t p : colour) {
    if (!p) continue;
    drawn++;
    int sum = int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF);
    ASSERT_GE(sum, 240) << std::hex << p;
    ASSERT_LE(sum, 256) << std::hex << p;
  }
  // Keeps the loop from passing on an empty frame; the triangle covers about 1300 pixels.
  EXPECT_GT(drawn, 500);
}

TEST_F(Raster, FogBlendsTowardTheFogColour) {
  CMini3D::baseFlags = 0x204;
  CMini3D::zMode = kDepthOff;
  CMini3D::setFog(0, 0, 255, 0.0f, 1.0f);
  CMini3D::enableFog();
  SVertexClip v[4] = {screenVertex(0, 0), screenVertex(64, 0), screenVertex(64, 48), screenVertex(0, 48)};
  // Fog is set by hand because fillPolygon takes vertices whose fog is already worked out.
  for (SVertexClip& c : v) c.fog = 1.0f;
  CMini3D::composeRenderFlags();
  CMini3D::fillPolygon(v, 4);
  // Full fog is weight 255 of 256: almost all fog colour.
  EXPECT_EQ(at(30, 30), 0x0000FEu);
}

TEST_F(Raster, DepthOnlyFlagsWriteDepthAndNoColour) {
  CMini3D::baseFlags = 0;
  CMini3D::zMode = kDepthWriteOnly;
  SVertexClip v[4] = {screenVertex(0, 0), screenVertex(64, 0), screenVertex(64, 48), screenVertex(0, 48)};
  CMini3D::composeRenderFlags();
  // The rest of the test is about this one flag value, so it stops here if the state composes to
  // another.
  ASSERT_EQ(CMini3D::renderFlags, 0x80);
  CMini3D::fillPolygon(v, 4);
  EXPECT_EQ(at(30, 30), 0u);
  // The reciprocal depth 0.5 times 2^31, which is 1073741824.
  EXPECT_EQ(depthAt(30, 30), int32_t(0.5 * 2147483648.0));
}

}  // namespace
