// Screen quads on a recording renderer: the corners each alignment gives, a quarter turn, the
// clip test, the blend state around each blend type, what is bound, and the bad-alignment error.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/hud/chudpoly.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

// Draws screen quads into a recording renderer and checks the corners, picture coordinates, blend
// state and bound texture that result. recordQuad() takes the place of the renderer's draw call
// and copies what it is given into gQuadDraws; recordRenderTexture() notes render targets in
// gRenderTextureBinds. The fixture empties both lists and sets a known blend state and clip
// rectangle before each test, and loops over several cases empty gQuadDraws again for each one.
// The blend state and clip rectangle belong to the drawing layer and are shared by all quads, so a
// test that changes them sets them before it draws.
struct SQuadDraw {
  std::vector<SD3DTLVertex> vertices;
  std::vector<uint16_t> indices;
  int blending, destMode, sourceFactor;  // the drawing layer's state while drawing
};
std::vector<SQuadDraw> gQuadDraws;
std::vector<int> gRenderTextureBinds;

// The vertices and indices are copied because the pointers are only good for the length of the
// call. The blend state has to be read here too: draw() changes it back before it returns, so a
// test could not see it afterwards.
int recordQuad(const SD3DTLVertex* v, int count, const uint16_t* indices, int triangles, int) {
  gQuadDraws.push_back({std::vector<SD3DTLVertex>(v, v + count), std::vector<uint16_t>(indices, indices + 3 * triangles),
                        CMini3D::isAlphaBlendEnabled(), CMini3D::state.destBlendMode, CMini3D::state.srcBlendMode});
  return 1;
}

int recordRenderTexture(int target, int stage) {
  if (stage == 0) gRenderTextureBinds.push_back(target);
  return 1;
}

// One picture belongs to the quad under test, the other is bound beforehand. The name left in
// stage 0 then tells whether the quad bound its own texture.
STextureRef gQuadPicture{13, 0, "QUADPIC.TIF"};
STextureRef gOtherPicture{13, 0, "OTHERPIC.TIF"};

class HUDPoly : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"QUADPIC.TIF", "OTHERPIC.TIF"})
      golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
    gQuadDraws.clear();
    gRenderTextureBinds.clear();
    CMini3D::setAlphaBlendEnabled(0);
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::setSourceBlend(kSourceBlendAlpha);
    // The clip rectangle is shared by the whole process, so it is saved before the test's own is
    // set, and TearDown() copies it back.
    memcpy(savedClip_, CMini3D::clipRect, sizeof savedClip_);
    setClip(0, 0, 639, 479);
  }
  void TearDown() override { memcpy(CMini3D::clipRect, savedClip_, sizeof savedClip_); }

  // Edges are given as the last pixel inside, so 639 and 479 cover a 640 by 480 screen.
  static void setClip(int left, int top, int right, int bottom) {
    CMini3D::clipRect[0] = left;
    CMini3D::clipRect[1] = top;
    CMini3D::clipRect[2] = right;
    CMini3D::clipRect[3] = bottom;
  }
  // Draws with the recorder in place of the renderer.
  static void draw(CHUDPoly& q, int blend) {
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawTLVertices = recordQuad;
    gRenderApi.APIDLLsetRenderTexture = recordRenderTexture;
    q.draw(blend);
  }
  static const char* boundName() { return getStageTexture(0)->name; }

 private:
  int savedClip_[4];
};

CHUDPoly quad(float x, float y, float w, float h, int align) {
  CHUDPoly q;
  q.x = x;
  q.y = y;
  q.width = w;
  q.height = h;
  q.align = align;
  // The four picture coordinates all differ, so a mirrored or swapped corner shows up in the
  // comparison.
  q.uLeft = 0.1f;
  q.vTop = 0.2f;
  q.uRight = 0.9f;
  q.vBottom = 0.8f;
  return q;
}

// A new quad is white and shows the whole picture, but with width 0 it draws nothing until it is
// given a size. A renderTexture of -1 means none.
TEST_F(HUDPoly, Defaults) {
  CHUDPoly q;
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.width, 0.0f);
  EXPECT_EQ(q.uRight, 1.0f);
  EXPECT_EQ(q.vBottom, 1.0f);
  EXPECT_EQ(q.depth, 1.0f);
  EXPECT_EQ(q.angle, 0.0f);
  EXPECT_EQ(q.colour, 0xFFFFFFFFu);
  EXPECT_EQ(q.align, kPolyAlignCentre);
  EXPECT_EQ(q.texture, nullptr);
  EXPECT_EQ(q.renderTexture, -1);
}

// The point (100, 200) with size 20 by 40 gives x 90 to 110 and y 180 to 220 when centred. The
// bottom-left form lists its corners from the bottom left upwards, while the other two start at
// the top left; all three run clockwise on the screen.
TEST_F(HUDPoly, CornersPerAlignment) {
  struct Corner {
    float x, y, u, v;
  };
  struct Case {
    int align;
    Corner corners[4];
  } cases[] = {
      {kPolyAlignCentre, {{90, 180, 0.1f, 0.2f}, {110, 180, 0.9f, 0.2f}, {110, 220, 0.9f, 0.8f}, {90, 220, 0.1f, 0.8f}}},
      {kPolyAlignTopLeft, {{100, 200, 0.1f, 0.2f}, {120, 200, 0.9f, 0.2f}, {120, 240, 0.9f, 0.8f}, {100, 240, 0.1f, 0.8f}}},
      // Above the point, and the picture's top still at the top.
      {kPolyAlignBottomLeft, {{100, 200, 0.1f, 0.8f}, {100, 160, 0.1f, 0.2f}, {120, 160, 0.9f, 0.2f}, {120, 200, 0.9f, 0.8f}}},
  };
  for (const Case& c : cases) {
    CHUDPoly q = quad(100, 200, 20, 40, c.align);
    // A depth other than 1 keeps z and rhw apart: z is the depth itself and rhw its reciprocal, 1
    // / 2 = 0.5.
    q.depth = 2.0f;
    q.colour = 0x80112233u;
    gQuadDraws.clear();
    draw(q, kHUDBlendOpaque);
    ASSERT_EQ(gQuadDraws.size(), 1u) << c.align;
    const SQuadDraw& d = gQuadDraws[0];
    ASSERT_EQ(d.vertices.size(), 4u);
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    for (int i = 0; i < 4; i++) {
      const SD3DTLVertex& v = d.vertices[i];
      EXPECT_FLOAT_EQ(v.x, c.corners[i].x) << c.align << " corner " << i;
      EXPECT_FLOAT_EQ(v.y, c.corners[i].y) << c.align << " corner " << i;
      EXPECT_FLOAT_EQ(v.u, c.corners[i].u) << c.align << " corner " << i;
      EXPECT_FLOAT_EQ(v.v, c.corners[i].v) << c.align << " corner " << i;
      EXPECT_EQ(v.z, 2.0f);
      EXPECT_EQ(v.rhw, 0.5f);
      EXPECT_EQ(v.colour, 0x80112233u);
      EXPECT_EQ(v.specular, 0u);
    }
  }
}

// The turn is about the centre (100, 200). The top-left corner lies at (-10, -20) from it, which
// turns to (20, -10) and so lands on (120, 190). The comparison allows a small error because the
// cosine of a float quarter turn is not exactly zero.
TEST_F(HUDPoly, QuarterTurnSwapsWidthAndHeight) {
  CHUDPoly q = quad(100, 200, 20, 40, kPolyAlignCentre);
  q.angle = kHalfPi;
  draw(q, kHUDBlendOpaque);
  ASSERT_EQ(gQuadDraws.size(), 1u);
  const auto& v = gQuadDraws[0].vertices;
  // Clockwise on the screen: the top-left corner goes to the top-right.
  const float expected[4][2] = {{120, 190}, {120, 210}, {80, 210}, {80, 190}};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(v[i].x, expected[i][0], 1e-4f) << i;
    EXPECT_NEAR(v[i].y, expected[i][1], 1e-4f) << i;
  }
  CHUDPoly negativeZero = quad(100, 200, 20, 40, kPolyAlignTopLeft);
  // Negative zero compares equal to zero, so corner 2 must come out at exactly 100 + 20 = 120.
  negativeZero.angle = -0.0f;
  draw(negativeZero, kHUDBlendOpaque);
  EXPECT_EQ(gQuadDraws.back().vertices[2].x, 120.0f);
}

// Touching an edge counts as inside. The quad at x 10 with width 20 reaches x 30, so it is drawn
// with the left edge at 30 and dropped with it at 40.
TEST_F(HUDPoly, ClipTest) {
  struct Case {
    const char* what;
    float x, y, w, h;
    int clip[4];
    bool drawn;
  } cases[] = {
      {"inside", 10, 10, 20, 20, {0, 0, 639, 479}, true},
      {"wholly left", 10, 10, 20, 20, {40, 0, 639, 479}, false},
      {"wholly above", 10, 10, 20, 20, {0, 40, 639, 479}, false},
      {"wholly right", 650, 10, 20, 20, {0, 0, 639, 479}, false},
      {"wholly below", 10, 490, 20, 20, {0, 0, 639, 479}, false},
      {"one pixel on the left edge", 10, 10, 20, 20, {30, 0, 639, 479}, true},
      {"one pixel on the right edge", 639, 10, 20, 20, {0, 0, 639, 479}, true},
      // The largest x starts from 0, so a quad left of x 0 reaches a left edge at 0.
      {"all negative x, left edge 0", -50, 10, 20, 20, {0, 0, 639, 479}, true},
      {"all negative x, left edge 1", -50, 10, 20, 20, {1, 0, 639, 479}, false},
  };
  for (const Case& c : cases) {
    setTexture(&gOtherPicture, 0);
    setClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
    CHUDPoly q = quad(c.x, c.y, c.w, c.h, kPolyAlignTopLeft);
    q.texture = &gQuadPicture;
    gQuadDraws.clear();
    draw(q, kHUDBlendAlpha);
    EXPECT_EQ(gQuadDraws.size(), c.drawn ? 1u : 0u) << c.what;
    // A quad that is clipped away must leave stage 0 as it was, so the clip test has to come
    // before the texture is bound.
    EXPECT_STREQ(boundName(), c.drawn ? "QUADPIC.TIF" : "OTHERPIC.TIF") << c.what;
  }
}

// The opaque type turns blending off for the draw and then puts the switch back as it was. The
// other known types turn it on and leave it off, even when it was on before, as the add row shows.
// After each of them the modes are back at alpha. Type 5 is unknown: it draws nothing and leaves
// the blend state alone, yet the texture is still bound.
TEST_F(HUDPoly, BlendStateAroundEachType) {
  struct Case {
    int type;
    int blendingBefore;
    size_t draws;
    int blending, destMode, sourceFactor;  // while drawing
    int blendingAfter, destAfter, sourceAfter;
  } cases[] = {
      {kHUDBlendOpaque, 1, 1, 0, kBlendModeAlpha, kSourceBlendAlpha, 1, kBlendModeAlpha, kSourceBlendAlpha},
      {kHUDBlendOpaque, 0, 1, 0, kBlendModeAlpha, kSourceBlendAlpha, 0, kBlendModeAlpha, kSourceBlendAlpha},
      {kHUDBlendAlpha, 0, 1, 1, kBlendModeAlpha, kSourceBlendAlpha, 0, kBlendModeAlpha, kSourceBlendAlpha},
      {kHUDBlendAdd, 1, 1, 1, kBlendModeAdd, kSourceBlendOne, 0, kBlendModeAlpha, kSourceBlendAlpha},
      {kHUDBlendSubtract, 0, 1, 1, kBlendModeSubtract, kSourceBlendOne, 0, kBlendModeAlpha, kSourceBlendAlpha},
      {kHUDBlendMultiply, 0, 1, 1, kBlendModeModulate, kSourceBlendZero, 0, kBlendModeAlpha, kSourceBlendAlpha},
      {5, 1, 0, 0, 0, 0, 1, kBlendModeAlpha, kSourceBlendAlpha},
  };
  for (const Case& c : cases) {
    setTexture(&gOtherPicture, 0);
    // Set again for each case, because an earlier blend type may have left the switch changed.
    CMini3D::setAlphaBlendEnabled(c.blendingBefore);
    CHUDPoly q = quad(10, 10, 20, 20, kPolyAlignTopLeft);
    q.texture = &gQuadPicture;
    gQuadDraws.clear();
    draw(q, c.type);
    ASSERT_EQ(gQuadDraws.size(), c.draws) << c.type;
    // With no draw recorded there is no first element to look at; the three middle columns of that
    // row are fillers.
    if (c.draws) {
      EXPECT_EQ(gQuadDraws[0].blending, c.blending) << c.type;
      EXPECT_EQ(gQuadDraws[0].destMode, c.destMode) << c.type;
      EXPECT_EQ(gQuadDraws[0].sourceFactor, c.sourceFactor) << c.type;
    }
    EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), c.blendingAfter) << c.type;
    EXPECT_EQ(CMini3D::state.destBlendMode, c.destAfter) << c.type;
    EXPECT_EQ(CMini3D::state.srcBlendMode, c.sourceAfter) << c.type;
    EXPECT_STREQ(boundName(), "QUADPIC.TIF") << "bound even by type " << c.type;
  }
}

TEST_F(HUDPoly, WhatIsBound) {
  // Width 0: nothing drawn, nothing bound. Height 0: drawn, degenerate.
  setTexture(&gOtherPicture, 0);
  CHUDPoly flat = quad(10, 10, 0, 20, kPolyAlignTopLeft);
  flat.texture = &gQuadPicture;
  draw(flat, kHUDBlendOpaque);
  flat.width = -5;
  draw(flat, kHUDBlendOpaque);
  EXPECT_TRUE(gQuadDraws.empty());
  EXPECT_STREQ(boundName(), "OTHERPIC.TIF");
  flat.width = 20;
  flat.height = 0;
  draw(flat, kHUDBlendOpaque);
  // gQuadDraws is not emptied within this test, so the counts run on: one here and two more below
  // make the final three.
  EXPECT_EQ(gQuadDraws.size(), 1u);

  // A render texture wins over the picture; with neither, the last binding stays.
  setTexture(&gOtherPicture, 0);
  CHUDPoly q = quad(10, 10, 20, 20, kPolyAlignTopLeft);
  q.texture = &gQuadPicture;
  q.renderTexture = 1;
  draw(q, kHUDBlendOpaque);
  EXPECT_EQ(gRenderTextureBinds, std::vector<int>{1});
  // The render target goes through its own renderer entry, so the picture in stage 0 stays the one
  // bound before.
  EXPECT_STREQ(boundName(), "OTHERPIC.TIF");
  q.texture = nullptr;
  q.renderTexture = -1;
  draw(q, kHUDBlendOpaque);
  EXPECT_STREQ(boundName(), "OTHERPIC.TIF");
  EXPECT_EQ(gQuadDraws.size(), 3u);
}

// This form moves the quad's position around a pivot for one draw and then restores x and y
// exactly. Unlike draw(), it keeps the blend switch on for the opaque type, and it uses neither
// the render texture nor the clip rectangle.
TEST_F(HUDPoly, DrawAtOrbitsAndPutsThePositionBack) {
  CHUDPoly q = quad(110, 100, 20, 10, kPolyAlignCentre);
  q.texture = &gQuadPicture;
  q.renderTexture = 1;  // not used by this form
  setClip(500, 500, 639, 479);  // nor is the clip rectangle
  CMini3D::setAlphaBlendEnabled(1);
  {
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawTLVertices = recordQuad;
    gRenderApi.APIDLLsetRenderTexture = recordRenderTexture;
    q.drawAt(100, 100, kHalfPi, kHUDBlendOpaque);  // a quarter turn about (100, 100) puts it at (100, 110)
    q.drawAt(100, 100, 0, kHUDBlendMultiply);      // no multiply in this form
  }
  EXPECT_EQ(q.x, 110.0f);
  EXPECT_EQ(q.y, 100.0f);
  ASSERT_EQ(gQuadDraws.size(), 1u);
  EXPECT_EQ(gQuadDraws[0].blending, 1) << "the opaque type leaves the switch alone";
  // Only the position orbits; the quad itself stays upright. Its centre is at (100, 110) and its
  // size 20 by 10, so corner 0 is (100 - 10, 110 - 5) = (90, 105).
  EXPECT_NEAR(gQuadDraws[0].vertices[0].x, 90.0f, 1e-4f);
  EXPECT_NEAR(gQuadDraws[0].vertices[0].y, 105.0f, 1e-4f);
  EXPECT_TRUE(gRenderTextureBinds.empty());
  EXPECT_STREQ(boundName(), "QUADPIC.TIF");
}

// The death test runs the draw in a child process, so the fatal error ends only that child and the
// test program goes on.
TEST_F(HUDPoly, BadAlignmentIsFatal) {
  CHUDPoly q = quad(10, 10, 20, 20, 3);
  EXPECT_DEATH(draw(q, kHUDBlendOpaque), "Invalid EPolyAlign in your CHUDPoly");
}

}  // namespace
