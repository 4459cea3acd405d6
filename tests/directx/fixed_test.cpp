// The fixed-function pipe that render.ini can ask for: no shaders, the device's own transforms,
// lights and texture stages, and the draws that take another road there.
#include "d3dfixture.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/render/texture.h"
#include "workfolder.h"

using namespace d3dtest;

namespace {

const uint16_t kTri[3] = {0, 1, 2};

class BackendFixed : public Backend {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<testutil::WorkFolder>();
    std::filesystem::create_directories(*folder_ / "system");
    std::ofstream ini(*folder_ / "system/render.ini");
    ini << "[Graphics]\nuseFixedFunctionPipe=1\nrenderTextureCount=7\nrenderTextureSize=64\n"
           "dynamicTextureCount=2\ndynamicTextureSize=99999\nuseWBuffer=1\n";
    ini.close();
    Backend::SetUp();
    if (IsSkipped()) return;
    CVector eye(0, 0, 0);
    CMini3D::setCameraPosition(&eye);
    CEulerAngles none{0, 0, 0};
    CMini3D::setCameraAngles(&none);
    CMini3D::setPosition(&gZeroVector);
    whiteInSlot(0);
    gRenderApi.APIDLLbeginScene();
  }
  void TearDown() override {
    if (gD3D.sceneOpen) gRenderApi.APIDLLendScene();
    Backend::TearDown();
    gD3D.settings = SRenderSettings{};
    folder_.reset();
  }
  std::unique_ptr<testutil::WorkFolder> folder_;
};

TEST_F(BackendFixed, RenderIniIsReadAndTheForcedValuesWin) {
  const SRenderSettings& s = gD3D.settings;
  EXPECT_EQ(s.useFixedFunctionPipe, 1);
  EXPECT_EQ(s.renderTextureCount, 3);
  EXPECT_EQ(s.renderTextureSize, 256);
  EXPECT_EQ(s.dynamicTextureCount, 2);
  EXPECT_EQ(s.dynamicTextureSize, 128);  // beyond what any texture can be
  EXPECT_EQ(gD3DRes.dynamicTextureCount, 2);
  EXPECT_EQ(gDrawState.depthEnable, plat::gpu::kZUseW);
  for (const SVertexShaderEntry& e : gVertexShaders) EXPECT_EQ(e.handle, 0u);
  EXPECT_EQ(gRenderApi.APIDLLcanUseVertexBuffers(), 0);
  SVertexBuffer* buffer = reinterpret_cast<SVertexBuffer*>(1);
  SVertex v{};
  EXPECT_EQ(gRenderApi.APIDLLallocVertexBuffer(&v, 1, sizeof v, &buffer), 0);
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(BackendFixed, LitTrianglesAreLitByTheDeviceLights) {
  // Facing the camera, lit head-on by light 0 at full red with a quarter grey ambient.
  CVector toward(0, 0, 1);
  CMini3D::setLightDirection(&toward, 0);
  CMini3D::setLightColour(1, 0, 0, 0);
  CMini3D::setAmbientColour(0.25f, 0.25f, 0.25f);
  CMini3D::baseFlags = 0x205;
  CMini3D::setCullMode(kCullOff);
  SVertex v[3] = {{-4, -4, 4, 0, 0, -1, 0, 0}, {-4, 4, 4, 0, 0, -1, 0, 1}, {4, 4, 4, 0, 0, -1, 1, 1}};
  ASSERT_EQ(CMini3D::polyList(v, 3, kTri, 1), 1);
  gRenderApi.APIDLLendScene();
  uint32_t p = scene()[20 * kWidth + 20];
  EXPECT_NEAR(int((p >> 16) & 255), 255, 2);
  EXPECT_NEAR(int((p >> 8) & 255), 64, 3);
  EXPECT_NEAR(int(p & 255), 64, 3);
}

// The device comes back from a focus return with its lighting off; a lit draw turns it on again.
TEST_F(BackendFixed, LightingReachesTheDeviceAgainAfterAFocusReturn) {
  SVertex v[3] = {{-4, -4, 4, 0, 0, -1, 0, 0}, {-4, 4, 4, 0, 0, -1, 0, 1}, {4, 4, 4, 0, 0, -1, 1, 1}};
  CMini3D::setCullMode(kCullOff);
  CMini3D::setLighting(1);
  ASSERT_EQ(CMini3D::polyList(v, 3, kTri, 1), 1);
  ASSERT_EQ(plat::gpu::renderState(plat::gpu::kRsLighting), 1u);
  gRenderApi.APIDLLendScene();
  gRenderApi.APIDLLreleaseResources();
  gRenderApi.APIDLLrestoreResources();
  gRenderApi.APIDLLbeginScene();
  ASSERT_EQ(CMini3D::polyList(v, 3, kTri, 1), 1);
  EXPECT_EQ(plat::gpu::renderState(plat::gpu::kRsLighting), 1u);
}

TEST_F(BackendFixed, ShadingTypesTheDeviceCannotDoTakeOtherRoads) {
  SVertex v[3] = {{-4, -4, 4, 0, 0, -1, 0, 0}, {-4, 4, 4, 0, 0, -1, 0, 1}, {4, 4, 4, 0, 0, -1, 1, 1}};
  CMini3D::flushTransform();
  gRenderApi.APIDLLsetShaderType(kShadeEnvironment);
  EXPECT_EQ(gRenderApi.APIDLLdrawVertices(v, 3, kTri, 1, 0x1), 0);
  int64_t draws = plat::gpu::drawCallCount();
  gRenderApi.APIDLLsetShaderType(kShadeFlaggedPlaced);
  EXPECT_EQ(gRenderApi.APIDLLdrawVertices(v, 3, kTri, 1, 0x1), 1);
  EXPECT_EQ(plat::gpu::drawCallCount(), draws);
  // Point-lit: drawn as pre-lit vertices coloured by the light's reach.
  const float light[3] = {0, 0, 4};
  gRenderApi.APIDLLsetShaderLight(light, 10.0f, 0x00FF8000u);
  gRenderApi.APIDLLsetShaderType(kShadeAuraPoint);
  gRenderApi.APIDLLsetCullMode(2);
  EXPECT_EQ(gRenderApi.APIDLLdrawVertices(v, 3, kTri, 1, 0x1), 1);
  EXPECT_EQ(plat::gpu::drawCallCount(), draws + 1);
  gRenderApi.APIDLLsetShaderType(kShadePlain);
  gRenderApi.APIDLLendScene();
  EXPECT_EQ(rgb(scene()[20 * kWidth + 20]), 0xFF8000u);
}

}  // namespace

namespace {

// The draws whose shader has no fixed-function form of its own (a basis mesh such as the HUD's 3D
// parts, lit vertices under a projected texture such as a glass reflection, the flagged models'
// screen-projected shading) draw their records with the form of those records: the first level
// of the demo had ended the program at its first frame with "Set vertex shader".
TEST_F(BackendFixed, DrawsWithoutAFixedFormOfTheirOwnDrawTheirRecords) {
  CMini3D::setCullMode(kCullOff);
  CMini3D::setLighting(0);
  const uint16_t tri[3] = {0, 1, 2};
  const int64_t before = plat::gpu::drawCallCount();

  SVertexBasis basis[3] = {};
  const float corners[3][2] = {{-4, -4}, {-4, 4}, {4, 4}};
  for (int i = 0; i < 3; i++) {
    basis[i].x = corners[i][0];
    basis[i].y = corners[i][1];
    basis[i].z = 4;
    basis[i].nz = -1;
  }
  EXPECT_EQ(CMini3D::drawDynamicMesh(basis, 3, tri, 1), 1);

  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  CMini3D::setTextureProjection(identity, 1.0f, 64.0f);
  CMini3D::setZMode(kDepthProjected);
  const SDX8LVertex lit[3] = {{4, -4, 4, 0, 0xFF00FF00u, 0, 0, 0}, {-4, -4, 4, 0, 0xFF00FF00u, 0, 0, 1},
                              {4, 4, 4, 0, 0xFF00FF00u, 0, 1, 1}};
  EXPECT_EQ(CMini3D::polyList(lit, 3, tri, 1), 1);
  CMini3D::setZMode(kDepthOff);

  setShaderType(kShadeFlagged);
  SVertex flagged[3] = {{-4, -4, 4, 0, 0, -1, 0, 0}, {-4, 4, 4, 0, 0, -1, 0, 1}, {4, 4, 4, 0, 0, -1, 1, 1}};
  EXPECT_EQ(CMini3D::polyList(flagged, 3, tri, 1), 1);
  setShaderType(kShadePlain);

  EXPECT_EQ(plat::gpu::drawCallCount(), before + 3);
  gRenderApi.APIDLLendScene();
  // The basis triangle (upper left of the view) in white, the lit one (lower right) in its green.
  const std::vector<uint32_t> frame = scene();
  EXPECT_EQ(rgb(frame[14 * kWidth + 20]), 0xFFFFFFu);
  EXPECT_EQ(rgb(frame[34 * kWidth + 44]), 0x00FF00u);
}

}  // namespace
