// Stencil shadow volumes: the drawing layer's volume of a plain triangle list, and the
// shadow-volume meshes with their welded positions, edges, silhouettes and caps.
#include "d3dfixture.h"

#include <vector>

#include "engine/draw/manifold.h"

using namespace d3dtest;

namespace {

const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

class BackendShadow : public Backend {
 protected:
  void SetUp() override {
    Backend::SetUp();
    if (IsSkipped()) return;
    CVector eye(0, 0, 0);
    CMini3D::setCameraPosition(&eye);
    CEulerAngles none{0, 0, 0};
    CMini3D::setCameraAngles(&none);
    CMini3D::setPosition(&gZeroVector);
    CVector slant(1, 0, 1);  // the light shines to the right, away from the camera
    CMini3D::setLightDirection(&slant, 0);
    CMini3D::zMode = kDepthTestAndWrite;
    ASSERT_EQ(gRenderApi.APIDLLbeginScene(), 1);
    CMini3D::clear(0x13);
    // A wall at depth 10 fills the depth buffer.
    whiteInSlot(0);
    CMini3D::baseFlags = 0x204;
    SDX8LVertex wall[4] = {{-20, -20, 10, 0, 0xFF808080u, 0, 0, 0}, {-20, 20, 10, 0, 0xFF808080u, 0, 0, 0},
                           {20, 20, 10, 0, 0xFF808080u, 0, 0, 0},   {20, -20, 10, 0, 0xFF808080u, 0, 0, 0}};
    CMini3D::polyList(wall, 4, kQuad, 2);
  }
  void TearDown() override {
    if (gD3D.sceneOpen) gRenderApi.APIDLLendScene();
    Backend::TearDown();
  }

  std::vector<uint8_t> stencil() {
    std::vector<uint8_t> s(size_t(kWidth) * kHeight);
    plat::gpu::readStencil(plat::gpu::autoDepthStencil(), kWidth, kHeight, s.data());
    return s;
  }
  // The screen rectangle of the rectangle left..right, -1..1 at a depth.
  void wallRect(float left, float right, int* x0, int* y0, int* x1, int* y1, float depth = 10) {
    SVertexClip a, b;
    CVector p(left, 1, depth), q(right, -1, depth);
    CMini3D::projectPoint(&p, &a);
    CMini3D::projectPoint(&q, &b);
    *x0 = int(a.sx + 0.5f), *y0 = int(a.sy + 0.5f), *x1 = int(b.sx - 0.5f), *y1 = int(b.sy - 0.5f);
  }
  // Every pixel of the rectangle is marked and none outside it, with one pixel of slack at its
  // edges; over the occluder itself (ox0..oy1), where the volume's sides start at its own depth,
  // the count is not looked at.
  void expectShadow(const std::vector<uint8_t>& s, int x0, int y0, int x1, int y1, int ox0 = 0, int oy0 = 0,
                    int ox1 = -1, int oy1 = -1) {
    if (getenv("SHADOW_DUMP")) {
      printf("rect %d %d %d %d\n", x0, y0, x1, y1);
      auto f = scene();
      for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) printf("%c", s[size_t(y) * kWidth + x] ? '0' + s[size_t(y) * kWidth + x] % 10 : ((f[size_t(y) * kWidth + x] & 0xFF) ? '.' : ' '));
        printf("\n");
      }
    }
    int inside = 0, outside = 0, missing = 0;
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++) {
        bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
        bool edge = (x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1 && !in) ||
                    (x >= ox0 - 1 && x <= ox1 + 1 && y >= oy0 - 1 && y <= oy1 + 1);
        bool marked = s[size_t(y) * kWidth + x] != 0;
        if (in && marked) inside++;
        if (in && !marked) missing++;
        if (!in && !edge && marked) outside++;
      }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(outside, 0);
  }
};

// A square at depth 5 whose face is turned away from the light (and so from the camera), drawn
// into the depth buffer from both sides as the scene's own geometry would be.
std::vector<SVertex> occluder() {
  std::vector<SVertex> v = {
      {-1, -1, 5, 0, 0, 0, 0, 0}, {1, -1, 5, 0, 0, 0, 0, 0}, {1, 1, 5, 0, 0, 0, 0, 0}, {-1, 1, 5, 0, 0, 0, 0, 0}};
  SDX8LVertex lit[4];
  for (int i = 0; i < 4; i++) lit[i] = SDX8LVertex{v[size_t(i)].x, v[size_t(i)].y, v[size_t(i)].z, 0, 0xFFFFFFFFu, 0, 0, 0};
  CMini3D::setCullMode(kCullOff);
  CMini3D::polyList(lit, 4, kQuad, 2);
  CMini3D::setCullMode(kCullCounterClockwise);
  return v;
}

int (*gPassDestBlend)(int) = nullptr;
int gShadowModeSeen = -1;
int recordShadowMode(int mode) {
  if (gShadowModeSeen < 1) gShadowModeSeen = gShadowVolumeMode;
  return gPassDestBlend(mode);
}

TEST_F(BackendShadow, TriangleListVolumeMarksExactlyTheShadowOnTheWall) {
  auto v = occluder();
  // The shadow-volume flag is up while the volume is drawn, and down again afterwards.
  gPassDestBlend = gRenderApi.APIDLLsetDestBlend;
  ASSERT_NE(gPassDestBlend, nullptr);
  gRenderApi.APIDLLsetDestBlend = recordShadowMode;
  EXPECT_EQ(gShadowVolumeMode, 0);
  int before = CMini3D::statTriangles;
  CMini3D::renderShadowVolume(v.data(), 4, kQuad, 2, 100.0f);
  gRenderApi.APIDLLsetDestBlend = gPassDestBlend;
  EXPECT_EQ(gShadowModeSeen, 1);
  EXPECT_EQ(gShadowVolumeMode, 0);
  EXPECT_EQ(CMini3D::statTriangles - before, 2 * 12);  // six side triangles per face, two passes
  int x0, y0, x1, y1, ox0, oy0, ox1, oy1;
  wallRect(4, 6, &x0, &y0, &x1, &y1);
  wallRect(-1, 1, &ox0, &oy0, &ox1, &oy1, 5);
  expectShadow(stencil(), x0, y0, x1, y1, ox0, oy0, ox1, oy1);
  EXPECT_EQ(CMini3D::cullMode, 0);
  EXPECT_EQ(CMini3D::destBlendMode, 0);
  EXPECT_EQ(gDrawState.stencilMode, 0);

  // The shadow pass: a half-black screen quad where the count is 1 or more darkens exactly the
  // shadow.
  CMini3D::setStencilEnable(1);
  CMini3D::setStencilFunc(0);
  CMini3D::enableAlphaBlend();
  quad(0, 0, kWidth - 1, kHeight - 1, 0x80000000u);
  CMini3D::disableAlphaBlend();
  CMini3D::setStencilEnable(0);
  auto f = scene();
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      uint32_t p = f[size_t(y) * kWidth + x] & 0xFF;
      bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
      bool slack = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
      bool overOccluder = x >= ox0 - 1 && x <= ox1 + 1 && y >= oy0 - 1 && y <= oy1 + 1;
      if (in) {
        EXPECT_NEAR(int(p), 0x40, 1) << x << "," << y;
      } else if (!slack && !overOccluder) {
        EXPECT_EQ(p, 0x80u) << x << "," << y;
      }
    }
}

TEST_F(BackendShadow, FacesTowardTheLightCastNothingAndTouchNoState) {
  std::vector<SVertex> v = occluder();
  CVector back(0, 0, -1);
  CMini3D::setLightDirection(&back, 0);
  CMini3D::setBlendMode(kBlendModeInvModulate);
  int before = CMini3D::statDrawCalls;
  // Short enough that the extrusion stays beyond the near plane: no caps.
  CMini3D::renderShadowVolume(v.data(), 4, kQuad, 2, 2.0f);
  EXPECT_EQ(CMini3D::statDrawCalls, before);
  EXPECT_EQ(CMini3D::destBlendMode, 3);
  CMini3D::setBlendMode(kBlendModeAlpha);
}

TEST_F(BackendShadow, NearPlaneInsideTheVolumeCapsIt) {
  // The occluder straddles the camera: one cap per face joins the sides, and the passes count
  // behind the scene instead of in front of it.
  std::vector<SVertex> v = {{-1, -1, -1, 0, 0, 0, 0, 0}, {-1, 1, 3, 0, 0, 0, 0, 0}, {1, 1, 3, 0, 0, 0, 0, 0}};
  const uint16_t tri[3] = {0, 2, 1};
  int before = CMini3D::statTriangles;
  CMini3D::renderShadowVolume(v.data(), 3, tri, 1, 100.0f);
  EXPECT_EQ(CMini3D::statTriangles - before, 2 * 7);
  // The last pass counted with kind 2.
  EXPECT_EQ(gDrawState.renderStates[plat::gpu::kRsStencilPass], plat::gpu::kStencilIncr);
}

TEST(ManifoldMesh, SharedEdgesCloseAndPositionsWeld) {
  // Two triangles sharing the edge 0-2; vertex 3 repeats vertex 0's position with other
  // texture coordinates.
  SVertex v[5] = {{0, 0, 0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0}, {1, 1, 0, 0, 0, 1, 0, 0},
                  {0, 0, 0, 0, 0, 1, 0.5f, 0.5f}, {0, 1, 0, 0, 0, 1, 0, 0}};
  const uint16_t idx[6] = {0, 1, 2, 3, 2, 4};
  CManifoldMesh mesh;
  mesh.clear();
  mesh.create(v, sizeof(SVertex), 3, 5, idx, 2);
  EXPECT_EQ(mesh.weldedCount, 4);
  EXPECT_EQ(mesh.triangles[3], mesh.triangles[0]);
  EXPECT_EQ(mesh.edgeCount, 5);
  int closed = 0;
  for (int i = 0; i < mesh.edgeCount; i++)
    if (mesh.edges[i].secondFace != kOpenFace) {
      closed++;
      EXPECT_EQ(mesh.edges[i].firstFace, 0);
      EXPECT_EQ(mesh.edges[i].secondFace, 1);
    }
  EXPECT_EQ(closed, 1);
  EXPECT_FLOAT_EQ(mesh.box[3], 1.0f);
  EXPECT_FLOAT_EQ(mesh.box[2], 0.0f);

  // Weld mode 8 compares whole vertices: vertex 3 stays apart, and no box is kept.
  CManifoldMesh exact;
  exact.clear();
  exact.create(v, sizeof(SVertex), 8, 5, idx, 2);
  EXPECT_EQ(exact.weldedCount, 0);
  EXPECT_EQ(exact.triangles[3], 3);
  EXPECT_GT(exact.box[0], exact.box[3]);
}

// A closed box of half-size 1 around (0, 0, 5), every face wound clockwise from outside.
void boxMesh(std::vector<SVertexStencil>* v, std::vector<uint16_t>* idx) {
  const float faces[6][3][3] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const auto& f : faces) {
    auto base = uint16_t(v->size());
    for (const auto& c : corners)
      v->push_back(SVertexStencil{f[0][0] + c[0] * f[1][0] + c[1] * f[2][0],
                                  f[0][1] + c[0] * f[1][1] + c[1] * f[2][1],
                                  5 + f[0][2] + c[0] * f[1][2] + c[1] * f[2][2]});
    for (uint16_t i : kQuad) idx->push_back(uint16_t(base + i));
  }
}

TEST_F(BackendShadow, ClosedMeshCastsFromItsSilhouetteOnly) {
  std::vector<SVertexStencil> v;
  std::vector<uint16_t> idx;
  boxMesh(&v, &idx);
  std::vector<SDX8LVertex> lit;
  for (const SVertexStencil& p : v) lit.push_back(SDX8LVertex{p.x, p.y, p.z, 0, 0xFFFFFFFFu, 0, 0, 0});
  CMini3D::polyList(lit.data(), int(lit.size()), idx.data(), int(idx.size() / 3));
  CManifoldMesh mesh;
  mesh.clear();
  mesh.create(v.data(), sizeof(SVertexStencil), 3, int(v.size()), idx.data(), int(idx.size() / 3));
  EXPECT_EQ(mesh.weldedCount, 8);
  EXPECT_EQ(mesh.edgeCount, 18);  // 12 cube edges and the 6 face diagonals, all closed
  int before = CMini3D::statTriangles;
  mesh.renderShadowVolume(v.data(), sizeof(SVertexStencil), 100.0f, nullptr);
  // Lit from the left and the front: the silhouette is six edges, two triangles each.
  EXPECT_EQ(CMini3D::statTriangles - before, 2 * 12);
  int x0, y0, x1, y1, ox0, oy0, ox1, oy1;
  wallRect(3, 7, &x0, &y0, &x1, &y1);
  wallRect(-1, 1, &ox0, &oy0, &ox1, &oy1, 4);
  expectShadow(stencil(), x0, y0, x1, y1, ox0, oy0, ox1, oy1);
  EXPECT_EQ(CMini3D::cullMode, 0);
  EXPECT_EQ(gDrawState.stencilMode, 0);
}

TEST_F(BackendShadow, MeshBeyondTheViewOrTooLargeDrawsNothing) {
  std::vector<SVertexStencil> v;
  std::vector<uint16_t> idx;
  boxMesh(&v, &idx);
  for (SVertexStencil& p : v) p.x -= 200;  // far to the left, and so is its extrusion
  CManifoldMesh mesh;
  mesh.clear();
  mesh.create(v.data(), sizeof(SVertexStencil), 3, int(v.size()), idx.data(), int(idx.size() / 3));
  int before = CMini3D::statDrawCalls;
  mesh.renderShadowVolume(v.data(), sizeof(SVertexStencil), 100.0f, nullptr);
  EXPECT_EQ(CMini3D::statDrawCalls, before);

  CManifoldMesh big;
  big.clear();
  big.vertexCount = 5001;
  testing::internal::CaptureStdout();
  big.renderShadowVolume(v.data(), sizeof(SVertexStencil), 100.0f, nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("CManifoldMesh::renderShadowVolume - Too many vertices"),
            std::string::npos);
}

}  // namespace
