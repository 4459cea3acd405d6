// Drawing models with the set's lighting: the passes each entry point makes, in order, and the
// state each leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/world/orvexset.h"
#include "core/world/setmodeldraw.h"
#include "engine/base/kvstream.h"
#include "engine/base/settings.h"
#include "calllog.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/render/material.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "softframe.h"
#include "tools/lib/files.h"
#include "tools/lib/smbcrate.h"
#include "workfolder.h"

namespace {

// The calls that show a pass: shading types, lighting and blend switches, and the draws between.

class SetMeshDraw : public ::testing::Test {
 protected:
  // The whole render table is copied before any entry is replaced, so TearDown can put it back in
  // one assignment whichever entries a test overwrites.
  void SetUp() override {
    saved_ = gRenderApi;
    if (textureCacheCapacity() == 0) initTextureCache(64);
    ASSERT_TRUE(tools::makeFolders(work_ / "art"));
    for (const char* name : {"specnoise", "env", "auraTexture00", "projector"})
      drawfixture::writeSolidTexture(name, 0xFF808080u);
    CMini3D::resetAllState();
    // The view has the size of the frame, 64 by 48, and the eye stands at the origin looking level
    // along +z.
    CMini3D::setViewport(0, 0, 64, 48);
    CMini3D::setZoom(1);
    CVector eye(0, 0, 0);
    CEulerAngles level(0, 0, 0);
    CMini3D::setCameraPosition(&eye);
    CMini3D::setCameraAngles(&level);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::buildSmb(tools::makeCrateModel(1), &bytes, &error)) << error;
    CInStreamMemory in(bytes.data(), int(bytes.size()));
    crate.loadHeader(&in, "crate.smb");
    crate.loadData(&in, "crate.smb");
    CVector at(0, 0, 6);
    CMini3D::setPosition(&at);
    // A zero direction leaves light 1 off, so the bump passes have to skip it between lights 0 and
    // 2.
    CVector down(0, -1, 0), none(0, 0, 0);
    CMini3D::setLightDirection(&down, 0);
    CMini3D::setLightDirection(&none, 1);
    CMini3D::setLightDirection(&down, 2);
    // Started last, so that nothing called by the setup gets into the strings the tests compare.
    startLog();
  }
  void TearDown() override {
    // SetUp does not set these switches, so a value left behind would change the passes the next
    // test sees.
    gRenderApi = saved_;
    gBumpMapFlag = 0;
    gThirdTextureEnabled = 1;
    gOrvexSet.renderToTexture = 0;
    gShadowVolumeMode = 0;
    gOrvexSet.sceneActive = 0;
    // A test's projector entry points at a light on that test's stack, which is gone by now; with
    // the count at 0 no later draw follows the pointer.
    gOrvexSet.projectorCount = 0;
    CMini3D::resetAllState();  // no fog or view left for the next test
  }
  void startLog() { calllog::start(); }
  // The calls as tokens in the order made: L0 or L1 switches lighting, s with a number sets that
  // shading type, D is a draw.
  std::string log() { return calllog::text(); }

  testutil::WorkFolder work_;
  testutil::SoftFrame frame{64, 48};
  SRenderApi saved_;
  CModel crate;
  // googletest builds a new fixture for each test, so names and flags written into these materials
  // need no undoing.
  CMaterial plain, unlit, bumped, flagged;
};

TEST_F(SetMeshDraw, MeshPartsPassesPerMaterial) {
  unlit.flags = 1;
  flagged.flags = 2;
  std::strcpy(bumped.bump.name, "bump.tif");
  CMesh* a = crate.meshes[0];
  CMesh* b = crate.meshes[1];
  // The numbers bump and third go into gBumpMapFlag and gThirdTextureEnabled. Clearing third takes
  // s2, s16 and the closing s11 overlay out of the bump case; clearing bump makes the same
  // material draw like a plain one, although its bump name is still set.
  struct Case {
    const char* what;
    std::vector<CMaterial*> materials;
    int bump, third;
    const char* expected;
  } cases[] = {
      // A repeated material is applied once; the overlay draws every part again.
      {"repeat", {&plain, &plain}, 0, 1, "L1 D D L1 s11 D D s0 "},
      {"unlit then lit", {&unlit, &plain}, 0, 0, "L0 D L1 D L1 "},
      {"flagged", {&flagged}, 0, 0, "L1 s24 D s0 L1 "},
      // Lights 0 and 2 are on; each gets its light pass and, with the third stage, its second pass.
      {"bump", {&bumped}, 1, 1, "L1 s29 D s1 D s2 D s26 D s16 D s0 L1 s11 D s0 "},
      {"bump, no third stage", {&bumped}, 1, 0, "L1 s29 D s1 D s26 D s0 L1 "},
      {"bump setting off", {&bumped}, 0, 0, "L1 D L1 "},
  };
  for (const Case& c : cases) {
    gBumpMapFlag = c.bump;
    gThirdTextureEnabled = c.third;
    std::vector<CMesh*> meshes = {a, b};
    // One mesh per material, so the cases with a single material draw only the first mesh.
    meshes.resize(c.materials.size());
    startLog();
    // The case is const, so its vector yields pointers to const pointers; the cast drops only that
    // const, and the materials themselves were never const.
    gOrvexSet.renderMeshParts(meshes.data(), const_cast<CMaterial**>(c.materials.data()), int(meshes.size()),
                              nullptr);
    EXPECT_EQ(log(), c.expected) << c.what;
    // Whatever passes were made, blending must end off and lighting on, also after an unlit
    // material.
    EXPECT_EQ(CMini3D::alphaBlend, 0) << c.what;
    EXPECT_EQ(CMini3D::destBlendMode, 0) << c.what;
    EXPECT_EQ(CMini3D::lighting, 1) << c.what;
  }
}

// Bump mapping is on and the material has a bump name, yet each of the two entry points makes one
// draw with no lighting or shading call around it.
TEST_F(SetMeshDraw, TextureRenderDrawsBareGeometryOnce) {
  std::strcpy(bumped.bump.name, "bump.tif");
  gBumpMapFlag = 1;
  gOrvexSet.renderToTexture = 1;
  CMesh* mesh = crate.meshes[0];
  CMaterial* material = &bumped;
  gOrvexSet.renderMeshParts(&mesh, &material, 1, nullptr);
  const SVertex v[3] = {};
  const uint16_t tri[3] = {0, 1, 2};
  gOrvexSet.renderMesh(&plain.base, v, 3, tri, 1);
  EXPECT_EQ(log(), "D D ");
  EXPECT_EQ(gOrvexSet.isRenderingToTexture(), 1);
}

TEST_F(SetMeshDraw, WholeModelsAreBoundedAndShadowModeIsRefused) {
  gThirdTextureEnabled = 0;
  gOrvexSet.renderMesh(&crate);
  EXPECT_EQ(log(), "L1 D L1 D L1 ");
  int parts = crate.partCount;
  // The count is raised in this process, while the death test runs the call in a child, so the
  // real count has to be put back before the crate is used or destroyed again.
  crate.partCount = kMaxRenderMeshParts + 1;
  EXPECT_DEATH(gOrvexSet.renderMesh(&crate), "COrvexSet::renderMesh - CModel has too many parts");
  crate.partCount = parts;
  gShadowVolumeMode = 1;
  const SVertex v[3] = {};
  const uint16_t tri[3] = {0, 1, 2};
  EXPECT_DEATH(gOrvexSet.renderMesh(&plain.base, v, 3, tri, 1), "Called from shadow mode!");
}

// The alpha in force when the blend mode goes back to 0, right after the projector's draw.
std::vector<float> gAlphas;
// Takes the place of the table's blend entry and so reads the alpha at the moment of the switch.
// Modes other than 0 are passed over, which leaves one value for one projector.
int logAlpha(int mode) {
  if (mode == 0) gAlphas.push_back(CMini3D::alpha);
  return 1;
}

TEST_F(SetMeshDraw, ProjectorAlphaFadesWithFog) {
  CPortalLight light;
  light.intensity = 0.5f;
  gOrvexSet.projectorCount = 1;
  gOrvexSet.projectors[0] = {&light, &light.projectorTexture, kBlendModeAdd};
  gRenderApi.APIDLLsetDestBlend = logAlpha;
  const SVertex v[3] = {};
  const uint16_t tri[3] = {0, 1, 2};
  // The drawing origin is 6 units deep. Fog from 100 to 200 has not begun there, so the light's
  // intensity of 0.5 stays whole; fog from 0 to 1 is complete there and leaves 0.
  struct Case {
    float fogStart, fogEnd, alpha;
  } cases[] = {{100, 200, 0.5f}, {0, 1, 0.0f}};  // clear air, then deep in fog
  for (const Case& c : cases) {
    CMini3D::setFog(0, 0, 0, c.fogStart, c.fogEnd);
    CMini3D::enableFog();
    gAlphas.clear();
    int drawn = CMini3D::statDrawCalls;
    gOrvexSet.renderMesh(&plain.base, v, 3, tri, 1);
    // One draw for the mesh itself and one for the projector over it.
    EXPECT_EQ(CMini3D::statDrawCalls - drawn, 2);
    ASSERT_EQ(gAlphas.size(), 1u);
    EXPECT_NEAR(gAlphas[0], c.alpha, 1e-5f);
    EXPECT_EQ(CMini3D::alpha, 1.0f);
    EXPECT_EQ(CMini3D::zMode, kDepthTestAndWrite);
    EXPECT_EQ(CMini3D::fog, 1);
    EXPECT_EQ(CMini3D::alphaBlend, 0);
  }
}

TEST_F(SetMeshDraw, PacketPassesInAndOutOfAScene) {
  std::strcpy(bumped.bump.name, "bump.tif");
  std::strcpy(bumped.specular.name, "env.tif");
  unlit.flags = 1;
  CRenderPacket* packets[1] = {&crate.meshes[0]->packet};
  // Depth decides the bump passes in a scene: they are made at 6 and left out at 30. The far case
  // also clears third, since otherwise the s11 overlay would follow its single draw.
  struct Case {
    const char* what;
    CMaterial* material;
    int scene, bump, third;
    float depth;  // of the drawing origin
    const char* expected;
  } cases[] = {
      {"scene, unlit", &unlit, 1, 0, 1, 6, "L0 D L1 "},
      {"scene, near bump", &bumped, 1, 1, 1, 6, "s29 D s1 D s2 D s0 s26 D s16 D s0 s0 "},
      {"scene, far bump", &bumped, 1, 1, 0, 30, "D "},
      {"scene, overlay", &plain, 1, 0, 1, 6, "D s11 D s0 "},
      {"menu, bump", &bumped, 0, 1, 1, 6, "s29 D s0 s1 D s2 D s0 "},
      {"menu, environment", &bumped, 0, 0, 1, 6, "s29 D s0 D s11 D s0 "},
      {"menu, plain", &plain, 0, 0, 1, 6, "s29 D s0 D s0 "},
  };
  for (const Case& c : cases) {
    gOrvexSet.sceneActive = c.scene;
    gBumpMapFlag = c.bump;
    gThirdTextureEnabled = c.third;
    CVector at(0, 0, c.depth);
    CMini3D::setPosition(&at);
    startLog();
    gOrvexSet.renderPackets(c.material, nullptr, 0, packets, 1);
    EXPECT_EQ(log(), c.expected) << c.what;
    EXPECT_EQ(CMini3D::alphaBlend, 0) << c.what;
  }
}

// The packets' bump passes and a projector's fog fade go by how deep the placement the model is
// drawn in lies in the view, wherever that placement stands and however it is turned: a level is
// built far from the world's origin, and characters face along the level, turned from the view.
TEST_F(SetMeshDraw, BumpAndProjectorFogGoByTheDepthOfThePlacementWhereverItStands) {
  std::strcpy(bumped.bump.name, "bump.tif");
  std::strcpy(bumped.specular.name, "env.tif");
  CRenderPacket* packets[1] = {&crate.meshes[0]->packet};
  CPortalLight light;
  light.intensity = 0.5f;
  gRenderApi.APIDLLsetDestBlend = logAlpha;
  const SVertex v[3] = {};
  const uint16_t tri[3] = {0, 1, 2};
  gOrvexSet.sceneActive = 1;
  gBumpMapFlag = 1;
  const CEulerAngles view{0.1f, 0.7f, 0};
  CMatrix axes;
  axes.fromEuler(view);
  // The third column of the rotation is the view's forward axis in world space, so a point moved
  // along it from the eye by some distance has exactly that depth.
  const CVector ahead(axes.m[0][2], axes.m[1][2], axes.m[2][2]);
  for (const CVector& eye : {CVector(0, 0, 0), CVector(-3517.25f, -40, 2210.5f)}) {
    for (float heading : {0.0f, 1.5707964f, 2.5f}) {
      // With fog from 10 to 50, depth 20 leaves (50 - 20) / 40 = 0.75 of the light, and 0.75 * 0.5
      // = 0.375; depth 30 leaves half, 0.25; depth 6 lies before the fog.
      const struct {
        float depth;
        int third;
        const char* passes;
        float alpha;  // fog from 10 to 50: clear at 10, gone at 50; half the light's intensity
      } cases[] = {{6, 1, "s29 D s1 D s2 D s0 s26 D s16 D s0 s0 ", 0.5f},
                   {20, 1, "s29 D s1 D s2 D s0 s26 D s16 D s0 s0 ", 0.375f},
                   {30, 0, "D ", 0.25f}};
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << eye.x << " heading " << heading << " depth " << c.depth);
        CMini3D::setCameraPosition(&eye);
        CMini3D::setCameraAngles(&view);
        // Clears the offset of 6 units from SetUp, so the pushed matrix alone places the model.
        CMini3D::setPosition(&gZeroVector);
        const CVector at = eye.add(ahead.scaled(c.depth));
        const CEulerAngles turn{0, heading, 0};
        CMini3D::pushMatrix(&turn, &at);
        gThirdTextureEnabled = c.third;
        startLog();
        gOrvexSet.renderPackets(&bumped, nullptr, 0, packets, 1);
        EXPECT_EQ(log(), c.passes);
        CMini3D::setFog(0, 0, 0, 10, 50);
        CMini3D::enableFog();
        gOrvexSet.projectorCount = 1;
        gOrvexSet.projectors[0] = {&light, &light.projectorTexture, kBlendModeAdd};
        gAlphas.clear();
        gOrvexSet.renderMesh(&plain.base, v, 3, tri, 1);
        // The projector and the fog are on for renderMesh only; left on, they would reach the next
        // case's renderPackets and its logged passes.
        gOrvexSet.projectorCount = 0;
        ASSERT_EQ(gAlphas.size(), 1u);
        EXPECT_NEAR(gAlphas[0], c.alpha, 1e-3f);
        CMini3D::disableFog();
        CMini3D::popMatrix();
      }
    }
  }
}

// Boxes are in the frame of the drawing origin, 6 units ahead of the eye.
TEST_F(SetMeshDraw, ProjectedHeightAndBoxVisibility) {
  // Both faces lie at the eye's height, so every corner projects to the same row and the height is
  // 0.
  const float flatMin[3] = {-1, 0, 9}, flatMax[3] = {1, 0, 11};
  EXPECT_EQ(gOrvexSet.getProjectedHeight(flatMin, flatMax), 0.0f);
  const float tallMin[3] = {-1, -1, 9}, tallMax[3] = {1, 1, 11};
  EXPECT_GT(gOrvexSet.getProjectedHeight(tallMin, tallMax), 0.0f);
  // With the origin at 6 this box spans depths -0.5 to 0.5, across the eye's plane where
  // projection fails, and the answer is the full view height.
  const float nearMin[3] = {-1, -1, -6.5f}, nearMax[3] = {1, 1, -5.5f};
  EXPECT_EQ(gOrvexSet.getProjectedHeight(nearMin, nearMax), 48.0f);
  EXPECT_TRUE(gOrvexSet.isBoxVisible(tallMin, tallMax));
  // Depths -14 to -4 from the eye, wholly behind it.
  const float behindMin[3] = {-1, -1, -20}, behindMax[3] = {1, 1, -10};
  EXPECT_FALSE(gOrvexSet.isBoxVisible(behindMin, behindMax));
}

}  // namespace
