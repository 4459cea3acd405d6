// Decals: the rectangle and its bounds, the old blocks, the floating lily pad and what the second
// pass draws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/fx/decal.h"
#include "core/world/water.h"
#include "engine/draw/mini3d.h"
#include "renderentry.h"
#include "engine/render/texture.h"
#include "tests/engine/golden/softframe_fixture.h"

using namespace actortest;
using collide::expectVector;

namespace {

// The state is copied during the draw call because renderSecondPass() puts the alpha reference,
// lighting and blending back before it returns.
struct SDecalDraw {
  int triangles;
  std::vector<uint16_t> indices;
  int blendMode;  // the destination blend the mini 3D state holds while drawing
  int lighting;
  int alphaRef;
};
// Global because the recorder is a plain function put in the renderer's table and has no object to
// write to.
std::vector<SDecalDraw> gDecalDraws;

int recordDecal(const SVertex*, int, const uint16_t* indices, int triangles, int) {
  // Three indices make a triangle, so 3 x triangles entries are copied; the tests compare them
  // after the call is over.
  gDecalDraws.push_back({triangles, std::vector<uint16_t>(indices, indices + 3 * triangles),
                         CMini3D::state.destBlendMode, CMini3D::lighting, CMini3D::alphaRef});
  return 0;
}

class DecalTest : public testing::Test {
 protected:
  void SetUp() override {
    // Into the texture cache as it is now: other tests reset it.
    for (const char* name : {"HEADLITE.RAW", "SIGN.TIF", "LILLYPAD.TIF", "big_Lilly2.tif", "LILY.TIF"})
      golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return 0x80FFFFFFu; }));
    // The camera looks level along +z from height 2, the middle of a default decal's 4 units, so a
    // decal at the origin is in full view.
    CEulerAngles level{0, 0, 0};
    CMini3D::setCameraAngles(&level);
    CVector eye(0, 2, -10);
    CMini3D::setCameraPosition(&eye);
  }
  // Draws the decal with the recorder in place of the renderer.
  int draw(CDecal& d) {
    // Emptied first, so that a test sees just the calls of this one draw, and an empty list means
    // that the decal was skipped.
    gDecalDraws.clear();
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawVertices = recordDecal;
    return d.renderSecondPass();
  }
};

TEST_F(DecalTest, DefaultRectangleStandsOnItsOrigin) {
  CDecal d;
  d.setupOrDie();
  expectVector(d.localBoxMin, -2, 0, 0);
  expectVector(d.localBoxMax, 2, 4, 0);
  EXPECT_EQ(d.alwaysDraw, 1);
  EXPECT_EQ(d.dormant, 1);
  EXPECT_EQ(d.onWater, 0);
  // Corner 0 is the top at +x and corner 2 the bottom at -x. The normal points to -z, towards the
  // fixture's camera, and v is 1 at the bottom, so the texture runs downwards.
  expectVector(CVector(d.quad[0].x, d.quad[0].y, d.quad[0].z), 2, 4, 0);
  expectVector(CVector(d.quad[2].x, d.quad[2].y, d.quad[2].z), -2, 0, 0);
  expectVector(CVector(d.quad[1].nx, d.quad[1].ny, d.quad[1].nz), 0, 0, -1);
  EXPECT_EQ(d.quad[2].v, 1);

  // Turned a quarter: the vertices turn with it, the normal too.
  CDecal turned;
  // The heading has to be set before setupOrDie(), which builds the turned vertices. The expected
  // normal comes from the decal's own matrix, so the test does not fix the sense of the turn.
  turned.orientation.heading = kHalfPi;
  turned.setupOrDie();
  CVector n(turned.quad[0].nx, turned.quad[0].ny, turned.quad[0].nz);
  CVector expected;
  turned.matrix.transform(expected, CVector(0, 0, -1));
  expectVector(n, expected.x, expected.y, expected.z);
}

TEST_F(DecalTest, BlocksByVersionAndOpacityHeldToOne) {
  const std::string base =
      "{ CDecal \"sign\"\n\t0,1,2,3    // location\n\t0,0,0    // orient\n\t1    // enabled\n\t\"\"    // group\n"
      "\t0    // selfIlluminated\n\t0    // attachCount\n\t3,2,0.1    // DecalSize\n"
      "\t\"SIGN.TIF\"    // DecalTexture\n\t2    // opacity\n";
  // Each version adds one line to the block: version 1 ends with the opacity, 2 adds the
  // transparent flag and 3 the double-sided one. A flag the block lacks must come out as 0.
  struct Case {
    int version;
    std::string tail;
    int transparent, twoSided;
  } cases[] = {
      {1, "", 0, 0},
      {2, "\t1    // transparentFlag\n", 1, 0},
      {3, "\t1    // transparentFlag\n\t1    // doubleSided\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CDecal d;
    // The version belongs to the type and not to the decal, so it is put back at once; otherwise
    // later loads and saves would work with the old number.
    gDecalType.loadVersionValue = c.version;
    loadBlock(&d, base + c.tail + "} CDecal \"sign\"\n");
    gDecalType.loadVersionValue = kDecalLatestVersion;
    EXPECT_FLOAT_EQ(d.opacity, 1);
    EXPECT_STREQ(d.texture.name, "SIGN.TIF");
    EXPECT_EQ(d.getFlagA(), c.transparent);
    EXPECT_EQ(d.doubleSided, c.twoSided);
    if (c.version == 3) {
      std::string resaved = base + c.tail + "} CDecal \"sign\"\n";
      // The opacity of 2 was cut to 1 on loading, so the saved text differs from the source in
      // that one digit.
      resaved.replace(resaved.find("\t2    // opacity"), 3, "\t1 ");
      EXPECT_EQ(saveBlock(&d), resaved);
    }
  }
}

TEST_F(DecalTest, LilyFloatsOnTheWater) {
  CWater water;
  water.setHeight(3.0f, 0);
  // The grid points at a local object, so the old pointer must be restored before the test
  // returns.
  CWater* saved = gSetWater.grid;
  gSetWater.grid = &water;
  for (const char* name : {"LILLYPAD.TIF", "big_Lilly2.tif"}) {
    CDecal d;
    strcpy(d.texture.name, name);
    d.setupOrDie();
    EXPECT_EQ(d.onWater, 1);
    draw(d);
    // The expected height is asked of the water at the decal's place, not written as a constant.
    // The bounds must follow: their centre is half the 4-unit height above the position.
    EXPECT_NEAR(d.position.y, water.getHeight(d.position) + 0.15f, 1e-5f);
    EXPECT_NEAR(d.boundsCentre.y, d.position.y + 2, 1e-5f);
  }
  CDecal dry;
  strcpy(dry.texture.name, "LILY.TIF");  // one l: not a lily pad
  dry.setupOrDie();
  draw(dry);
  EXPECT_EQ(dry.position.y, 0);
  gSetWater.grid = saved;
}

TEST_F(DecalTest, SecondPassDraws) {
  struct Case {
    int twoSided, selfLit;
    // Two-sided doubles the triangles from 2 to 4, except on a self-lit decal, which stays at 2
    // and is drawn with lighting off and the other destination blend.
    int triangles, blend, lighting;
  } cases[] = {{0, 0, 2, 0, 1}, {1, 0, 4, 0, 1}, {1, 1, 2, 1, 0}, {0, 1, 2, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.twoSided << c.selfLit);
    CDecal d;
    d.doubleSided = c.twoSided;
    d.selfIlluminated = c.selfLit;
    d.setupOrDie();
    // An unusual value, different from the 32 used while drawing, so that the later check can tell
    // a restored reference from one merely reset.
    CMini3D::setAlphaRef(77);
    EXPECT_EQ(draw(d), 0);
    ASSERT_EQ(gDecalDraws.size(), 1u);
    EXPECT_EQ(gDecalDraws[0].triangles, c.triangles);
    // Both cases read the same index table from its start: 6 entries for one side, 12 for two.
    EXPECT_EQ(gDecalDraws[0].indices, std::vector<uint16_t>(kDecalIndices, kDecalIndices + 3 * c.triangles));
    EXPECT_EQ(gDecalDraws[0].blendMode, c.blend);
    EXPECT_EQ(gDecalDraws[0].lighting, c.lighting);
    EXPECT_EQ(gDecalDraws[0].alphaRef, 32);
    EXPECT_EQ(CMini3D::getAlphaRef(), 77);
    EXPECT_EQ(CMini3D::lighting, 1);
    EXPECT_FALSE(CMini3D::isAlphaBlendEnabled());
  }
  // Wholly behind the camera: nothing drawn, the shared out-code returned.
  CDecal behind;
  // The camera is at z = -10 looking towards +z, so z = -30 is 20 units behind it.
  behind.position = CVector(0, 0, -30);
  behind.setupOrDie();
  EXPECT_NE(draw(behind), 0);
  EXPECT_TRUE(gDecalDraws.empty());
}

}  // namespace
