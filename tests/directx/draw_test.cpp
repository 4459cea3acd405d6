// Immediate drawing: the dynamic buffers' cursor rule, the shared index cursor, points and lines
// in both spaces, the software path's clipped triangles, and the scene rule.
#include "d3dfixture.h"

#include <vector>

#include "engine/draw/osfont.h"

using namespace d3dtest;

namespace {

const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

// Each test starts inside an open scene that is cleared to black, with a white texture in slot 0,
// so vertex colours arrive unchanged and any pixel other than 0 was drawn by the test.
class BackendDraw : public Backend {
 protected:
  void SetUp() override {
    Backend::SetUp();
    // A skip in the base SetUp only returns from that function. Without this check the calls below
    // would run with no device and an empty render table.
    if (IsSkipped()) return;
    whiteInSlot(0);
    gRenderApi.APIDLLbeginScene();
    CMini3D::setColour(0);
    CMini3D::clear(0x11);
  }
  void TearDown() override {
    // A test may have ended the scene itself, so the flag is asked first. The scene has to end
    // before the base class closes the device.
    if (gD3D.sceneOpen) gRenderApi.APIDLLendScene();
    Backend::TearDown();
  }
  // Coordinates are passed on without the half-pixel shift that quad() applies. Depth is 0.5 for
  // every vertex, so tests of depth order have to vary rhw instead.
  static SD3DTLVertex tl(float x, float y, uint32_t colour, float rhw = 1.0f) {
    return SD3DTLVertex{x, y, 0.5f, rhw, colour, 0, 0, 0};
  }
};

// The cursor is the place of the next free vertex. A batch that fits goes behind the last one; a
// batch that does not fit starts again at 0. The steps below cover an ordinary batch, one that
// fills the buffer exactly, one that finds it full, and one larger than the whole buffer.
TEST_F(BackendDraw, BatchesGoBehindEachOtherAndRestartWhenTheyDoNotFit) {
  std::vector<SVertex> v(30000, SVertex{0, 0, 5, 0, 0, -1, 0, 0});
  // All indices are 0, so the ten triangles collapse into a point; the test is about the cursor
  // and not about pixels.
  std::vector<uint16_t> idx(30);
  int start = gD3DRes.cursor[kModelBuffer];
  ASSERT_EQ(gRenderApi.APIDLLdrawVertices(v.data(), int(v.size()), idx.data(), 10, 0), 1);
  int after = gD3DRes.cursor[kModelBuffer];
  // The start is read and not assumed, as earlier drawing may have moved it. From 0 the cursor
  // ends at 30000; from a place with less room than that the batch restarts and ends at 30000 as
  // well.
  EXPECT_EQ(after, (start + 30000 > kModelVertexCapacity ? 0 : start) + 30000);
  // Exactly the room that is left still fits behind.
  int room = kModelVertexCapacity - after;
  std::vector<SVertex> rest(size_t(room), SVertex{0, 0, 5, 0, 0, -1, 0, 0});
  ASSERT_EQ(gRenderApi.APIDLLdrawVertices(rest.data(), room, idx.data(), 10, 0), 1);
  EXPECT_EQ(gD3DRes.cursor[kModelBuffer], kModelVertexCapacity);
  // With the buffer full, even a single vertex restarts at 0 and leaves the cursor at 1. A batch
  // of no triangles still takes up its vertices.
  ASSERT_EQ(gRenderApi.APIDLLdrawVertices(v.data(), 1, idx.data(), 0, 0), 1);
  EXPECT_EQ(gD3DRes.cursor[kModelBuffer], 1);
  std::vector<SVertex> tooMany(kModelVertexCapacity + 1);
  // One vertex more than the capacity cannot fit even after a restart, so this ends the program.
  // It runs in a child process, which leaves the buffer here untouched.
  EXPECT_DEATH(gRenderApi.APIDLLdrawVertices(tooMany.data(), int(tooMany.size()), idx.data(), 1, 0),
               "Too many vertices!");
}

// The index cursor counts triangles, not indices: three batches of ten move it to 30, although 90
// indices were written.
TEST_F(BackendDraw, TriangleBatchesShareTheIndexCursor) {
  gD3DRes.indexCursor = 0;
  std::vector<SD3DTLVertex> v(30, tl(1, 1, 0xFFFFFFFFu));
  std::vector<uint16_t> idx(30, 0);
  for (int i = 0; i < 3; i++) gRenderApi.APIDLLdrawTLVertices(v.data(), 30, idx.data(), 10, 0);
  EXPECT_EQ(gD3DRes.indexCursor, 30);
  // Five triangles of room are left for a batch of ten, so it restarts at 0 and the cursor ends at
  // 10.
  gD3DRes.indexCursor = kIndexCapacity - 5;
  gRenderApi.APIDLLdrawTLVertices(v.data(), 30, idx.data(), 10, 0);
  EXPECT_EQ(gD3DRes.indexCursor, 10);
}

TEST_F(BackendDraw, LitLinesAsListsAndStripsAndPoints) {
  // The camera at the origin looking down +z; the entries are called directly, so the
  // transform is handed over first.
  CVector eye(0, 0, 0);
  CMini3D::setCameraPosition(&eye);
  CEulerAngles none{0, 0, 0};
  CMini3D::setCameraAngles(&none);
  CMini3D::setPosition(&gZeroVector);
  CMini3D::transformChanged = 1;
  CMini3D::flushTransform();
  std::vector<SDX8LVertex> v;
  // The points run from (-1, 0) to (0.5, 0.5) at a distance of 4, all in front of the camera.
  for (int i = 0; i < 6; i++) v.push_back(SDX8LVertex{-1.0f + 0.3f * i, 0.1f * i, 4, 0, 0xFFFF0000u, 0, 0, 0});
  int cursor = gD3DRes.indexCursor;
  ASSERT_EQ(gRenderApi.APIDLLdrawLitLines(v.data(), 6, 0, 0), 1);
  int64_t before = plat::gpu::drawCallCount();
  // Lines share the cursor that counts triangles, so their indices are rounded up to whole
  // triangles: six give (6 + 2) / 3 = 2, and four would take 2 as well. Rounding down would let
  // the next batch overwrite the last indices.
  EXPECT_EQ(gD3DRes.indexCursor, cursor + (6 + 2) / 3);
  ASSERT_EQ(gRenderApi.APIDLLdrawLitLines(v.data(), 6, 0, 1), 1);
  ASSERT_EQ(gRenderApi.APIDLLdrawLitPoints(v.data(), 6, 0), 1);
  // The count was taken after the list was drawn, so only the strip and the points add to it, with
  // one call each.
  EXPECT_EQ(plat::gpu::drawCallCount(), before + 2);
  std::vector<SDX8LVertex> many(1025, v[0]);
  EXPECT_EQ(gRenderApi.APIDLLdrawLitPoints(many.data(), 1025, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawLitLines(many.data(), 1025, 0, 1), 0);
  // The oversized batches are turned away before any drawing: they return 0 and the number of draw
  // calls stays the same.
  EXPECT_EQ(plat::gpu::drawCallCount(), before + 2);
  int lit = 0;
  for (uint32_t p : scene()) lit += rgb(p) != 0;
  EXPECT_GT(lit, 10);
}

// Whole-number coordinates name the pixel that is hit. The line along row 20 covers x = 20 and
// does not spill into row 21.
TEST_F(BackendDraw, ScreenPointsAndLinesLandOnTheirPixels) {
  SD3DTLVertex points[2] = {tl(5, 7, 0xFF00FF00u), tl(40, 30, 0xFF0000FFu)};
  ASSERT_EQ(gRenderApi.APIDLLdrawTLPoints(points, 2, 0), 1);
  SD3DTLVertex line[2] = {tl(10, 20, 0xFFFFFFFFu), tl(30, 20, 0xFFFFFFFFu)};
  ASSERT_EQ(gRenderApi.APIDLLdrawTLLines(line, 2, 0, 0), 1);
  auto s = scene();
  EXPECT_EQ(rgb(s[7 * kWidth + 5]), 0x00FF00u);
  EXPECT_EQ(rgb(s[30 * kWidth + 40]), 0x0000FFu);
  EXPECT_EQ(rgb(s[20 * kWidth + 20]), 0xFFFFFFu);
  EXPECT_EQ(rgb(s[21 * kWidth + 20]), 0u);
  std::vector<SD3DTLVertex> many(1025, points[0]);
  EXPECT_EQ(gRenderApi.APIDLLdrawTLPoints(many.data(), 1025, 0), 0);
}

TEST_F(BackendDraw, ScreenPointDepthComesFromRhwAndTheClipDistances) {
  gRenderApi.APIDLLsetViewport(0, 0, kWidth, kHeight, 1.0f, 6400.0f);
  gRenderApi.APIDLLsetDestBlend(0);
  // Written at depth 6400/6399 * 0.5 against a cleared 1.0 with less-or-equal: drawn; a
  // second point at rhw 0.25 lies behind it and is not.
  SD3DTLVertex near[1] = {tl(3, 3, 0xFFFF0000u, 0.5f)};
  SD3DTLVertex far[1] = {tl(3, 3, 0xFF00FF00u, 0.25f)};
  // The nearer point goes first, so the farther one can only stay hidden by failing the depth
  // test. Depth works out as 6400/6399 * (1 - rhw), about 0.5001 here and 0.7501 for the second.
  // The vertices' own z is 0.5 in both; were it used, the second would pass as equal and turn the
  // pixel green.
  gRenderApi.APIDLLdrawTLPoints(near, 1, 0xC0);
  gRenderApi.APIDLLdrawTLPoints(far, 1, 0xC0);
  EXPECT_EQ(rgb(scene()[3 * kWidth + 3]), 0xFF0000u);
}

// The corners are (0, 0), (20, 0) and (0, 20), and only alpha and red are set, so pixel (2, 2)
// lies well inside and has to be pure red. The same batch is refused with 0 under a bump shading
// type and drawn once the plain type is set.
TEST_F(BackendDraw, ClippedSoftwareTrianglesOnlyWithThePlainShadingType) {
  SVertexClip c[3] = {};
  for (SVertexClip& v : c) {
    v.rz = 1;
    v.alpha = v.red = 1;
  }
  c[1].sx = 20;
  c[2].sy = 20;
  const uint16_t tri[3] = {0, 1, 2};
  gRenderApi.APIDLLsetShaderType(kShadeBumpLight0);
  EXPECT_EQ(gRenderApi.APIDLLdrawTLVerticesUP(c, 3, tri, 1, 0), 0);
  gRenderApi.APIDLLsetShaderType(kShadePlain);
  gRenderApi.APIDLLsetCullMode(2);
  EXPECT_EQ(gRenderApi.APIDLLdrawTLVerticesUP(c, 3, tri, 1, 0), 1);
  EXPECT_EQ(rgb(scene()[2 * kWidth + 2]), 0xFF0000u);
}

TEST_F(BackendDraw, NothingDrawsOutsideAScene) {
  // Ends the scene that SetUp opened; TearDown sees the flag cleared and does not end it twice.
  gRenderApi.APIDLLendScene();
  SVertex v[3] = {};
  SDX8LVertex l[3] = {};
  SD3DTLVertex t[3] = {};
  SVertexStencil s[3] = {};
  SVertexBasis b[3] = {};
  SVertexClip c[3] = {};
  const uint16_t tri[3] = {0, 1, 2};
  EXPECT_EQ(gRenderApi.APIDLLdrawVertices(v, 3, tri, 1, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLfillBasisBuffer(b, 3), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawBasisBuffer(tri, 1, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawStencilVertices(s, 3, tri, 1, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawLitVertices(l, 3, tri, 1, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawTLVertices(t, 3, tri, 1, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawTLVerticesUP(c, 3, tri, 1, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawLitPoints(l, 3, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawLitLines(l, 3, 0, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawSkinnedVertices(nullptr, 0, nullptr, 0, nullptr, 0, 0), 0);
  // Unlike the entries above, screen-space points and lines answer 1 here too, so their result
  // does not tell a caller whether a scene is open.
  EXPECT_EQ(gRenderApi.APIDLLdrawTLPoints(t, 3, 0), 1);
  EXPECT_EQ(gRenderApi.APIDLLdrawTLLines(t, 2, 0, 0), 1);
}

// Filling and drawing are separate steps: the fill stores the vertices and moves the cursor, the
// draw refers back to basisFirst and leaves the cursor alone.
TEST_F(BackendDraw, BasisBatchesDrawOverTheirFill) {
  std::vector<SVertexBasis> b(3);
  const float pos[3][2] = {{-1, -1}, {-1, 1}, {1, 1}};
  for (int i = 0; i < 3; i++) {
    b[size_t(i)] = SVertexBasis{};
    b[size_t(i)].x = pos[i][0];
    b[size_t(i)].y = pos[i][1];
    b[size_t(i)].z = 3;
    b[size_t(i)].nz = -1;
  }
  ASSERT_EQ(gRenderApi.APIDLLfillBasisBuffer(b.data(), 3), 1);
  int first = gImmediate.basisFirst, cursor = gD3DRes.cursor[kBasisBuffer];
  // basisFirst is where the fill really began, so this holds whether or not the buffer restarted.
  EXPECT_EQ(cursor, first + 3);
  const uint16_t tri[3] = {0, 1, 2};
  CMini3D::flushTransform();
  ASSERT_EQ(gRenderApi.APIDLLdrawBasisBuffer(tri, 1, 0xC0), 1);
  EXPECT_EQ(gD3DRes.cursor[kBasisBuffer], cursor);
}

}  // namespace

namespace {

// Texts of a system font put in between the drawing of a scene: they reach the presented frame
// in their colour, and what the scene draws afterwards is drawn too.
TEST_F(BackendDraw, SystemFontTextsReachThePresentedFrameAndTheSceneGoesOn) {
  CWinFont font("DejaVu Sans", 14);
  if (!font.font) GTEST_SKIP() << "no system font face";
  constexpr uint32_t kInk = 0xFF20C040u;
  // One quad is drawn before the text and one after it, both to the right of the area the text may
  // cover, so neither can hide the other's result.
  quad(40, 30, 47, 40, 0xFFFF8000u);
  // The text is only queued here; flush() is what draws it, in the middle of the open scene.
  font.queueText("Ab", 2, 2, kInk, 0);
  font.flush();
  // Text drawing must hand the renderer back ready, or the quad that follows would be lost.
  EXPECT_EQ(gRenderReady, 1);
  quad(52, 30, 60, 40, 0xFF0080FFu);
  gRenderApi.APIDLLendScene();
  gRenderApi.APIDLLpresent();
  const std::vector<uint32_t> p = presented();
  int ink = 0, outside = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      // Only pixels of exactly the ink colour count. Those blended at the edge of a letter have
      // other values and are passed over.
      if (rgb(p[size_t(y * kWidth + x)]) != (kInk & 0xFFFFFF)) continue;
      // The text starts at (2, 2) and may fill columns 2 to 39 and rows 2 to 21; ink anywhere else
      // means it was misplaced.
      if (x >= 2 && x < 40 && y >= 2 && y < 22)
        ink++;
      else
        outside++;
    }
  EXPECT_GT(ink, 10);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(rgb(p[35 * kWidth + 44]), 0xFF8000u);
  EXPECT_EQ(rgb(p[35 * kWidth + 56]), 0x0080FFu) << "drawn after the texts";
  // A pixel away from the text and both quads is still black, so the text did not disturb the
  // background.
  EXPECT_EQ(rgb(p[45 * kWidth + 30]), 0u);
}

}  // namespace
