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

// Bone space copies of a mesh made with exact transforms, so the skinned positions equal the
// authored ones to the bit.
TEST_F(Golden, SkinnedMeshEqualsItsPreSkinnedTwin) {
  // Bone 0 moves by (1, 0, 0); bone 1 turns a quarter about z and moves by (0, 2, 0).
  CXform bones[2] = {};
  bones[0].m[0][0] = bones[0].m[1][1] = bones[0].m[2][2] = 1;
  bones[0].m[0][3] = 1;
  bones[1].m[0][1] = -1;
  bones[1].m[1][0] = 1;
  bones[1].m[2][2] = 1;
  bones[1].m[1][3] = 2;
  auto toBone0 = [](const float* p, float* out) { out[0] = p[0] - 1, out[1] = p[1], out[2] = p[2]; };
  auto toBone1 = [](const float* p, float* out) { out[0] = p[1] - 2, out[1] = -p[0], out[2] = p[2]; };

  // A bent strip: the lower half on bone 0, the middle shared, the top on bone 1.
  std::vector<SVertex> twin;
  std::vector<SVertexBone> skinned;
  std::vector<uint16_t> idx;
  for (int row = 0; row <= 4; row++) {
    for (int col = 0; col <= 3; col++) {
      SVertex v{};
      v.x = -1.5f + col;
      v.y = -2.0f + row;
      v.z = 6.0f + 0.5f * float(col * col) - float(row);
      v.nz = -1;
      v.u = float(col);
      v.v = float(row);
      twin.push_back(v);
      SVertexBone b{};
      const float p[3] = {v.x, v.y, v.z};
      toBone0(p, b.position[0]);
      toBone1(p, b.position[1]);
      // Normals rotate with the bones: the twin's normal in each bone's frame is the same (0, 0, -1).
      b.nz = -1;
      b.u = v.u;
      b.v = v.v;
      if (row < 2) {
        b.boneCount = 1;
        b.weight[0] = 0.3f;  // not read for one bone
      } else if (row == 2) {
        b.boneCount = 2;
        b.weight[0] = b.weight[1] = 0.5f;
        b.boneIndex[1] = 1;
      } else {
        b.boneCount = 1;
        b.boneIndex[0] = 1;
        memcpy(b.position[0], b.position[1], sizeof b.position[0]);
      }
      skinned.push_back(b);
    }
  }
  for (int row = 0; row < 4; row++)
    for (int col = 0; col < 3; col++) {
      auto a = uint16_t(row * 4 + col);
      for (uint16_t i : {a, uint16_t(a + 4), uint16_t(a + 5), a, uint16_t(a + 5), uint16_t(a + 1)}) idx.push_back(i);
    }
  CMini3D::setCullMode(2);
  CMini3D::baseFlags = 0x204;
  CMini3D::polyList(skinned.data(), int(skinned.size()), idx.data(), int(idx.size() / 3), bones, 2);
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
