// The software pipeline's golden scenes drawn through the back end: each frame is held against
// the software frame of the same scene within a tolerance, and against a checksum of its own
// where the driver is the one the checksums were taken with (llvmpipe's rounding is its own).
// QUELMAR_GOLDEN_UPDATE=1 prints the checksums and the differences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "directx/rendd3dlocal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"
#include "d3dfixture.h"
#include "tests/engine/golden/scenes.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

constexpr int kGoldenWidth = 96, kGoldenHeight = 72;
// The driver the stored checksums come from.
const char* const kChecksumRenderer = "llvmpipe (LLVM 15.0.6, 256 bits)";


// Tolerance: edges fall on other pixels and the fixed-point spans round otherwise, so a few
// pixels may differ a lot; the rest must be close. Textures are filtered bilinearly here and
// sampled at the nearest texel in software: magnified texels differ across their width.
constexpr int kNearLevels = 24;
struct STolerance {
  double farFraction;  // pixels differing by more than kNearLevels in a channel
  double mean;         // mean difference per channel, in levels
};
constexpr STolerance kUntextured{0.04, 4.0};
constexpr STolerance kFiltered{0.20, 12.0};

class BackendGolden : public testing::Test {
 protected:
  bool checksumDriver_ = false;

  void SetUp() override {
    if (!plat::gpu::openGLAvailable()) GTEST_SKIP() << "no OpenGL context on this machine";
  }

  void resetDrawing() {
    gDisplay = SDisplay{};
    gDisplay.width = kGoldenWidth;
    gDisplay.height = kGoldenHeight;
    gDisplay.bpp = 32;
    if (!CMini3D::getScratchVertices()) CMini3D::init();
    initReciprocalTable();
    CMini3D::resetAllState();
    CMini3D::resetState();
    CVector eye(0, 0, 0);
    CMini3D::setCameraPosition(&eye);
    CEulerAngles none{0, 0, 0};
    CMini3D::setCameraAngles(&none);
    CMini3D::setPosition(&gZeroVector);
    if (textureCacheCapacity() == 0) initTextureCache(64);
    resetTextureCache();
  }

  std::vector<uint32_t> software(const std::function<void()>& scene) {
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    std::vector<uint32_t> colour;
    std::vector<int32_t> depth;
    golden::attachRows(colour, depth, kGoldenWidth, kGoldenHeight);
    resetDrawing();
    memset(&gSoftwareTexture, 0, sizeof gSoftwareTexture);
    scene();
    golden::detachRows();
    memset(&gSoftwareTexture, 0, sizeof gSoftwareTexture);
    return colour;
  }

  // The back end bound on a fresh device of the golden size, drawing at its defaults.
  void openBackEnd() {
    golden::detachRows();
    d3dtest::resetBackEndState();
    setRenderBackEnd(fillRenderApi);
    EXPECT_EQ(bindRenderApi(nullptr), 1);
    gRenderApi.APIDLLsetWindow(nullptr, 1);
    gRenderApi.APIDLLsetVideoMode(kGoldenWidth, kGoldenHeight, 32, gFrameBufferRows, 0);
    gRenderReady = 1;
    resetDrawing();
  }

  // A surface's pixels without alpha.
  static std::vector<uint32_t> colourOf(plat::gpu::Surface* surface) {
    std::vector<uint32_t> colour(size_t(kGoldenWidth) * kGoldenHeight);
    plat::gpu::readTarget(surface, colour.data());
    for (uint32_t& p : colour) p &= 0xFFFFFFu;
    return colour;
  }

  static void closeBackEnd() {
    gRenderApi.APIDLLcloseDevice();
    gRenderReady = 0;
    unbindRenderApi();
  }

  std::vector<uint32_t> hardware(const std::function<void()>& scene) {
    openBackEnd();
    gRenderApi.APIDLLbeginScene();
    gRenderApi.APIDLLclear(3, 0);
    scene();
    gRenderApi.APIDLLendScene();
    std::vector<uint32_t> colour = colourOf(windowFrameTarget(0));
    closeBackEnd();
    return colour;
  }

  // Several frames through the back end in a row, each presented; the presented back buffer of
  // every frame. Only the first frame's setup runs before the loop: textures bound during a frame
  // must still be bound for the next.
  std::vector<std::vector<uint32_t>> hardwareFrames(const std::function<void()>& setup,
                                                    const std::function<void(int)>& frame, int frames) {
    openBackEnd();
    setup();
    std::vector<std::vector<uint32_t>> out;
    for (int k = 0; k < frames; k++) {
      gRenderApi.APIDLLbeginScene();
      gRenderApi.APIDLLclear(3, 0);
      frame(k);
      gRenderApi.APIDLLendScene();
      gRenderApi.APIDLLpresent();
      out.push_back(colourOf(plat::gpu::backBuffer()));
    }
    closeBackEnd();
    return out;
  }

  void compare(const char* name, const std::function<void()>& scene, uint64_t expected,
               STolerance tolerance = kUntextured) {
    std::vector<uint32_t> soft = software(scene);
    std::vector<uint32_t> hard = hardware(scene);
    check(name, soft, hard, expected, tolerance);
  }

  void check(const std::string& name, const std::vector<uint32_t>& soft, const std::vector<uint32_t>& hard,
             uint64_t expected, STolerance tolerance) {
    int far = 0;
    double total = 0;
    for (size_t i = 0; i < soft.size(); i++) {
      int worst = 0;
      for (int shift : {0, 8, 16}) {
        int d = std::abs(int((soft[i] >> shift) & 255) - int((hard[i] >> shift) & 255));
        worst = std::max(worst, d);
        total += d / 3.0;
      }
      if (worst > kNearLevels) far++;
    }
    double farFraction = double(far) / double(soft.size()), mean = total / double(soft.size());
    uint64_t actual = golden::checksum(hard);
    if (!checksumDriver_) checksumDriver_ = strcmp(plat::gpu::openGLRenderer(), kChecksumRenderer) == 0;
    if (const char* dump = getenv("QUELMAR_GOLDEN_DUMP")) {
      golden::writeTga(std::string(dump) + "/" + name + "_software.tga", kGoldenWidth, kGoldenHeight, soft);
      golden::writeTga(std::string(dump) + "/" + name + "_backend.tga", kGoldenWidth, kGoldenHeight, hard);
    }
    if (golden::updating())
      printf("golden back end %s 0x%016llxull: %.2f%% pixels beyond %d levels, mean difference %.2f\n", name.c_str(),
             static_cast<unsigned long long>(actual), 100.0 * farFraction, kNearLevels, mean);
    EXPECT_LE(farFraction, tolerance.farFraction) << name;
    EXPECT_LE(mean, tolerance.mean) << name;
    if (checksumDriver_ && !golden::updating()) {
      EXPECT_EQ(actual, expected) << name << ": checksum 0x" << std::hex << actual;
    }
  }
};

TEST_F(BackendGolden, LitTexturedCubeCrossingTheNearPlane) {
  compare("lit_textured_cube", [] { golden::litTexturedCubeScene(); }, 0x71a77da4ec771e7full, kFiltered);
}

TEST_F(BackendGolden, BlendedAndAdditiveQuads) {
  compare("blended_quads", [] { golden::blendedQuadsScene(); }, 0x9c3764e0f432019bull);
}

TEST_F(BackendGolden, FogRamp) {
  compare("fog_ramp", [] { golden::fogRampScene(); }, 0x8f1bab53dc8c26d9ull);
}

TEST_F(BackendGolden, Rectangles2DAndPoints) {
  compare("rects_points", [] { golden::rectsAndPointsScene(); }, 0x7e0cf46bb615432bull);
}

TEST_F(BackendGolden, SkinnedStrip) {
  compare("skinned_strip", [] {
    golden::installWhite();
    STextureRef white{13, 0, "WHITE.TIF"};
    setTexture(&white, 0);
    std::vector<SVertex> twin;
    std::vector<uint16_t> idx;
    golden::skinnedStripScene(&twin, &idx);
  }, 0x57a7913ef37e941eull);
}

// A textured wall filling the view and a textured cube turning in front of it, drawn three
// frames running. The wall's texture is bound before the first frame and again at the end of
// each frame, as the game binds what comes next: presenting must leave the slots as they were.
TEST_F(BackendGolden, ThreeTexturedFramesInARow) {
  STextureRef tiles{13, 0, "TILES.TIF"};
  STextureRef checker{13, 0, "CHECKER.TIF"};
  auto setup = [&] {
    // Wide tiles of about one texel a pixel: filtering touches only their edges.
    golden::installTexture("TILES.TIF", golden::trueColourImage(64, [](int x, int y) {
                             return ((x / 16 + y / 16) & 1) ? 0xFFE0A040u : 0xFF3060C0u;
                           }));
    golden::installTexture("CHECKER.TIF", golden::trueColourImage(64, [](int x, int y) {
                             return ((x / 32 + y / 32) & 1) ? 0xFFF0F0F0u : 0xFF802020u;
                           }));
    setTexture(&tiles, 0);
  };
  auto frame = [&](int k) {
    CMini3D::setAmbientColour(0.3f, 0.3f, 0.3f);
    const SDX8LVertex wall[4] = {{-9, -7, 8, 0, 0xFFC0C0C0u, 0, 0, 0}, {-9, 7, 8, 0, 0xFFC0C0C0u, 0, 0, 1.125f},
                                 {9, 7, 8, 0, 0xFFC0C0C0u, 0, 1.5f, 1.125f}, {9, -7, 8, 0, 0xFFC0C0C0u, 0, 1.5f, 0}};
    CMini3D::polyList(wall, 4, golden::kQuad, 2);
    setTexture(&checker, 0);
    std::vector<SVertex> v;
    std::vector<uint16_t> idx;
    golden::cubeMesh(&v, &idx);
    CEulerAngles turn{0.5f + 0.4f * float(k), 0.7f + 0.3f * float(k), 0.0f};
    CVector centre(0.2f, 0.1f, 4.0f);
    CMini3D::pushMatrix(&turn, &centre);
    CMini3D::polyList(v.data(), int(v.size()), idx.data(), int(idx.size() / 3));
    CMini3D::popMatrix();
    setTexture(&tiles, 0);
  };
  constexpr int kFrames = 3;
  const uint64_t expected[kFrames] = {0x565c0a88d9292d09ull, 0xcc605ef70d0137fbull, 0xc29f74af283e927cull};
  std::vector<std::vector<uint32_t>> soft;
  for (int k = 0; k < kFrames; k++)
    soft.push_back(software([&] {
      setup();
      frame(k);
    }));
  std::vector<std::vector<uint32_t>> hard = hardwareFrames(setup, frame, kFrames);
  ASSERT_EQ(hard.size(), size_t(kFrames));
  for (int k = 0; k < kFrames; k++)
    check("three_frames_" + std::to_string(k), soft[size_t(k)], hard[size_t(k)], expected[k], kFiltered);
}

}  // namespace
