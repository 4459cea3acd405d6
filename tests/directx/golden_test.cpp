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

}  // namespace
