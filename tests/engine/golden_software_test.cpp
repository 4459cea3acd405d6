// Golden frames of the software path: small deterministic scenes compared by checksum. After an
// intended change, run with QUELMAR_GOLDEN_UPDATE=1 to print the new checksums (the frames are
// written as TGA files beside them) and paste them here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "golden/scenes.h"
#include "golden/softframe_fixture.h"

namespace {

class Golden : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    open(96, 72);
    lookForward();
  }
};

TEST_F(Golden, LitTexturedCubeCrossingTheNearPlane) {
  golden::litTexturedCubeScene();
  EXPECT_NE(at(40, 20), 0u);
  EXPECT_EQ(at(56, 44), 0u);  // where the near plane cut the corner off
  expectFrame("lit_textured_cube", 0xdc0fa2387bd6e99dull);
}

TEST_F(Golden, BlendedAndAdditiveQuads) {
  golden::blendedQuadsScene();
  expectFrame("blended_quads", 0x20788f876762debfull);
}

TEST_F(Golden, FogRamp) {
  golden::fogRampScene();
  expectFrame("fog_ramp", 0x9f3722b268c4d92cull);
}

TEST_F(Golden, Rectangles2DAndPoints) {
  golden::rectsAndPointsScene();
  EXPECT_EQ(at(20, 65), 0xFFFFFFFFu);
  EXPECT_EQ(at(95, 71), 0u);  // the clip rectangle's last column and row are not plotted
  expectFrame("rects_points", 0x6a451621f85cde1eull);
}

TEST_F(Golden, SkinnedMeshEqualsItsPreSkinnedTwin) {
  std::vector<SVertex> twin;
  std::vector<uint16_t> idx;
  golden::skinnedStripScene(&twin, &idx);
  std::vector<uint32_t> skinnedFrame = colour;
  std::vector<int32_t> skinnedDepth = depth;
  std::fill(colour.begin(), colour.end(), 0u);
  std::fill(depth.begin(), depth.end(), 0);
  CMini3D::polyList(twin.data(), int(twin.size()), idx.data(), int(idx.size() / 3));
  EXPECT_EQ(skinnedFrame, colour);
  EXPECT_EQ(skinnedDepth, depth);
  EXPECT_NE(at(48, 36), 0u);
  expectFrame("skinned_strip", 0x1b800b229127857dull);
}

}  // namespace
