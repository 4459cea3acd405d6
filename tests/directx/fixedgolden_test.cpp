// The software pipeline's golden scenes drawn through the fixed-function pipe that render.ini can
// ask for: its pixel program is written out for each texture stage setup, and every frame must be
// the one the general program drew (checksums on the driver they were taken with, and the
// software frame within a tolerance).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backendgolden.h"
#include "tests/engine/golden/scenes.h"
#include "workfolder.h"

namespace {

using golden::kFiltered;

class FixedPipeGolden : public golden::BackendGolden {
 protected:
  void SetUp() override {
    BackendGolden::SetUp();
    if (IsSkipped()) return;
    folder_ = std::make_unique<testutil::WorkFolder>();
    std::filesystem::create_directories(*folder_ / "system");
    std::ofstream ini(*folder_ / "system/render.ini");
    ini << "[Graphics]\nuseFixedFunctionPipe=1\n";
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<testutil::WorkFolder> folder_;
};

TEST_F(FixedPipeGolden, LitTexturedCubeCrossingTheNearPlane) {
  compare("fixed_lit_textured_cube", [] { golden::litTexturedCubeScene(); }, 0x71a77da4ec771e7full, kFiltered);
}

TEST_F(FixedPipeGolden, BlendedAndAdditiveQuads) {
  compare("fixed_blended_quads", [] { golden::blendedQuadsScene(); }, 0x9c3764e0f432019bull);
}

TEST_F(FixedPipeGolden, FogRamp) {
  compare("fixed_fog_ramp", [] { golden::fogRampScene(); }, 0xcec7b1badd76979full);
}

TEST_F(FixedPipeGolden, Rectangles2DAndPoints) {
  compare("fixed_rects_points", [] { golden::rectsAndPointsScene(); }, 0x7e0cf46bb615432bull);
}

}  // namespace
