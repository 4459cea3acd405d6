// The software pipeline's golden scenes drawn through the back end: each frame is held against
// the software frame of the same scene within a tolerance, and against a checksum of its own
// where the driver is the one the checksums were taken with (llvmpipe's rounding is its own).
// QUELMAR_GOLDEN_UPDATE=1 prints the checksums and the differences.
#include <gtest/gtest.h>

#include "backendgolden.h"
#include "tests/engine/golden/scenes.h"

namespace {

using golden::BackendGolden;
using golden::kFiltered;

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
