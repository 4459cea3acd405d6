// Skinning, the dynamic basis buffer and the tangent basis.
#include <gtest/gtest.h>

#include <cmath>

#include "golden/capture.h"
#include "golden/softframe_fixture.h"

namespace {

// An identity rotation with the offset in the fourth column of each row.
CXform moved(float x, float y, float z) {
  CXform b{};
  b.m[0][0] = b.m[1][1] = b.m[2][2] = 1;
  b.m[0][3] = x, b.m[1][3] = y, b.m[2][3] = z;
  return b;
}

// Each bone slot holds its own copy of the position, here the same (1, 2, 3). Bone index 0 stays
// zero from the initialiser, so the first two slots use bones 0 and 1.
SVertexBone boneVertex(int count, float w0, float w1) {
  SVertexBone v{};
  v.boneCount = count;
  for (auto& p : v.position) p[0] = 1, p[1] = 2, p[2] = 3;
  v.weight[0] = w0;
  v.weight[1] = w1;
  v.boneIndex[1] = 1;
  v.nz = 1;
  v.u = 0.25f;
  v.v = 0.75f;
  return v;
}

TEST(Skinning, WeightsAreUsedAsGiven) {
  // Both bones move by 10, so each contributes 1 + 10 = 11 and the result is 11 times the sum of
  // the weights.
  const CXform bones[2] = {moved(10, 0, 0), moved(10, 0, 0)};
  const struct {
    int count;
    float w0, w1;
    float x;
  } cases[] = {
      {1, 0.3f, 0.0f, 11.0f},   // one bone counts fully whatever its weight
      {2, 0.5f, 0.5f, 11.0f},   // the transformed position
      {2, 0.5f, 0.25f, 8.25f},  // three quarters of it: no renormalising
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.count << " bones, weights " << k.w0 << " " << k.w1);
    SVertexBone in = boneVertex(k.count, k.w0, k.w1);
    SVertex out;
    CMini3D::skinVertices(&out, &in, 1, bones);
    EXPECT_FLOAT_EQ(out.x, k.x) << k.count << " " << k.w1;
    EXPECT_EQ(out.u, 0.25f);
    SVertexStencil position;
    CMini3D::skinPositions(&position, &in, 1, bones);
    // Compared exactly: the three skinning routines have to agree to the last bit, not just
    // closely.
    EXPECT_EQ(position.x, out.x);
    SVertexBasis basis{};
    // Set beforehand to show that skinning leaves the colour in the output vertex alone.
    basis.colour = 0x12345678;
    CMini3D::skinBasisVertices(&basis, &in, 1, bones);
    EXPECT_EQ(basis.x, out.x);
    EXPECT_EQ(basis.nz, out.nz);
    EXPECT_EQ(basis.colour, 0x12345678u);
  }
}

TEST(Skinning, BoneCountOutsideOneToThreeMeansFour) {
  const CXform bones[4] = {moved(1, 0, 0), moved(2, 0, 0), moved(3, 0, 0), moved(4, 0, 0)};
  // A count of 9 is out of range and is read as four bones, so all four weights and indices are
  // filled in.
  SVertexBone in = boneVertex(9, 0.25f, 0.25f);
  in.weight[2] = in.weight[3] = 0.25f;
  in.boneIndex[2] = 2;
  in.boneIndex[3] = 3;
  SVertex out;
  CMini3D::skinVertices(&out, &in, 1, bones);
  // The original x of 1 plus the mean of the offsets 1, 2, 3 and 4.
  EXPECT_FLOAT_EQ(out.x, 1.0f + 2.5f);
}

class SkinDraw : public golden::SoftFrame {};

TEST_F(SkinDraw, BadBoneIndexStopsWithAClearMessage) {
  lookForward();
  const CXform bones[2] = {moved(0, 0, 0), moved(0, 0, 0)};
  SVertexBone v[3] = {boneVertex(1, 1, 0), boneVertex(1, 1, 0), boneVertex(1, 1, 0)};
  // Only the last vertex is bad, so the check has to look at the whole list. Index 5 is tested
  // against the bone count of 2 passed with the call.
  v[2].boneIndex[0] = 5;
  const uint16_t idx[3] = {0, 1, 2};
  EXPECT_DEATH(CMini3D::polyList(v, 3, idx, 1, bones, 2), "Bone index 5 out of range");
}

// The normal faces the viewer, and the texture coordinates grow with x and y, so a side of 10
// spans the texture once.
SVertexBasis basisVertex(float x, float y, float z) {
  SVertexBasis v{};
  v.x = x, v.y = y, v.z = z;
  v.nz = -1;
  v.u = x * 0.1f;
  v.v = y * 0.1f;
  return v;
}

int gFilled = 0, gDrawn = 0;
int fillBasis(const SVertexBasis*, int count) { return gFilled = count; }
int drawBasis(const uint16_t*, int triangles, int) { return gDrawn = triangles; }

TEST_F(SkinDraw, DynamicMeshUsesTheBasisBufferOrDrawsPlainWithoutIt) {
  lookForward();
  CMini3D::baseFlags = 0x204;
  CMini3D::setCullMode(kCullOff);
  const SVertexBasis v[3] = {basisVertex(-1, -1, 5), basisVertex(1, -1, 5), basisVertex(0, 1, 5)};
  const uint16_t idx[3] = {0, 1, 2};
  // No renderer is set yet, so the mesh is drawn by the software path and shows at the centre of
  // the frame.
  CMini3D::drawDynamicMesh(v, 3, idx, 1);
  EXPECT_NE(at(32, 24), 0u);

  gRenderApi.APIDLLfillBasisBuffer = fillBasis;
  gRenderApi.APIDLLdrawBasisBuffer = drawBasis;
  gRenderReady = 1;
  // One call fills the buffer with 3 vertices and then draws it; the result is the draw's 1, not
  // the fill's 3.
  EXPECT_EQ(CMini3D::drawDynamicMesh(v, 3, idx, 1), 1);
  EXPECT_EQ(gFilled, 3);
  EXPECT_EQ(CMini3D::createDynamicMesh(v, 3), 3);
  // The vertex pointer may be null because the buffer was filled by createDynamicMesh just before.
  EXPECT_EQ(CMini3D::renderDynamicMesh(nullptr, 3, idx, 1), 1);
  // The entries stay set and only the ready flag drops. Unlike drawDynamicMesh, the separate
  // create and render calls have no software path to turn to and stop the program.
  gRenderReady = 0;
  EXPECT_DEATH(CMini3D::createDynamicMesh(v, 3), "CMini3D::createDynamicMesh - No hardware support found");
  EXPECT_DEATH(CMini3D::renderDynamicMesh(nullptr, 3, idx, 1),
               "CMini3D::renderDynamicMesh - No hardware support found");
}

TEST_F(SkinDraw, StencilListNeedsTheRenderer) {
  lookForward();
  const SVertexStencil v[3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
  const uint16_t idx[3] = {0, 1, 2};
  // The expected text is a regular expression, so the brackets and the star are escaped.
  EXPECT_DEATH(CMini3D::polyList(v, 3, idx, 1), "CMini3D::polyList\\(SVertexStencil\\*\\) - No hardware support found");
}

TEST(TangentBasis, FollowsTheTextureAxes) {
  // A quad in the xy plane with u along x and v along y.
  SVertexBasis v[4] = {basisVertex(0, 0, 0), basisVertex(10, 0, 0), basisVertex(10, 10, 0), basisVertex(0, 10, 0)};
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  CMini3D::fillTangentBasis(v, 4, idx, 2, 1);
  for (const SVertexBasis& b : v) {
    // Only the axis is checked, not its sign.
    EXPECT_NEAR(std::fabs(b.basisS[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(b.basisT[1]), 1.0f, 1e-5f);
    EXPECT_NEAR(b.basisS[2], 0.0f, 1e-5f);
  }
}

TEST(TangentBasis, EqualTextureCoordinatesGiveNoBasis) {
  // With u and v the same at all corners there is no texture direction to solve for and the
  // divisor is zero; the result has to be zero vectors rather than infinities.
  SVertex v[3] = {{0, 0, 0, 0, 0, 1, 0.5f, 0.5f}, {1, 0, 0, 0, 0, 1, 0.5f, 0.5f}, {0, 1, 0, 0, 0, 1, 0.5f, 0.5f}};
  const uint16_t idx[3] = {0, 1, 2};
  // Two vectors per vertex, with S in the even slots.
  CVector out[6];
  CMini3D::computeTangentBasis(v, 3, idx, 1, out);
  for (const CVector& c : out) EXPECT_EQ(c.length(), 0.0f);
}

TEST(TangentBasis, TangentAlongTheNormalIsRebuiltFromTheOther) {
  // u runs along z, the normal's own axis: S starts parallel to the normal.
  SVertex v[3] = {{0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 0, 1, 0, 1}};
  const uint16_t idx[3] = {0, 1, 2};
  CVector out[6];
  // S starts as (0, 0, 1), and taking out its part along the normal leaves nothing to normalise. T
  // runs along y and is still usable, so S has to come from T and the normal, which puts it along
  // x.
  CMini3D::computeTangentBasis(v, 3, idx, 1, out);
  for (int i = 0; i < 3; i++) {
    const CVector& s = out[2 * i];
    EXPECT_NEAR(s.z, 0.0f, 1e-5f);  // no longer along the normal
    EXPECT_NEAR(s.length(), 1.0f, 1e-5f);
  }
}

}  // namespace
