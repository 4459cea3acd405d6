/*
 * Checks that a CRenderStateSaver puts render switches back when its scope ends. The fixture plugs
 * two recorders into the render API table, a test changes the switches inside a saver's scope, and
 * then both CMini3D's fields and the recorded values are compared.
 */
#include <gtest/gtest.h>

#include "engine/draw/statesaver.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"

namespace {

// Last values the recorders received. SetUp does not clear them, so they carry over from test to
// test.
int gSentDestBlend = -1;
int gSentShade = -1;

class StateSaver : public testing::Test {
 protected:
  void SetUp() override {
    gRenderApi = SRenderApi{};
    gRenderApi.APIDLLsetDestBlend = [](int mode) { return gSentDestBlend = mode, 1; };
    gRenderApi.APIDLLsetShaderType = [](int type) { return gSentShade = type, 1; };
    gRenderReady = 0;
    CMini3D::resetAllState();
  }
  void TearDown() override {
    // The table is cleared first, so the reset below cannot reach the recorders any more.
    gRenderApi = SRenderApi{};
    CMini3D::resetAllState();
  }
};

void changeEverything() {
  CMini3D::setZMode(kDepthOff);
  CMini3D::enableAlphaBlend();
  CMini3D::disableFog();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setSourceBlend(kSourceBlendOne);
  CMini3D::setCullMode(kCullOff);
  CMini3D::setLighting(0);
  CMini3D::setAlpha(0.25f);
  CMini3D::setAlphaRef(32);
  setShaderType(kShadeEnvironment);
}

// The named switches come back, through the setters a renderer listens to; the others stay as
// the pass left them.
TEST_F(StateSaver, PutsBackOnlyTheNamedSwitches) {
  // These three start with values other than those changeEverything sets, so a switch that was not
  // restored would show.
  CMini3D::fog = 1;
  CMini3D::setBlendMode(kBlendModeSubtract);
  setShaderType(kShadeRoomLight);
  {
    CRenderStateSaver saver(kSaveDepthMode | kSaveFog | kSaveDestBlend | kSaveShadingType);
    changeEverything();
  }
  EXPECT_EQ(CMini3D::zMode, kDepthTestAndWrite);
  EXPECT_EQ(CMini3D::fog, 1);
  EXPECT_EQ(CMini3D::destBlendMode, kBlendModeSubtract);
  EXPECT_EQ(gSentDestBlend, kBlendModeSubtract);
  EXPECT_EQ(CMini3D::shadingType, kShadeRoomLight);
  EXPECT_EQ(gSentShade, kShadeRoomLight);
  EXPECT_EQ(CMini3D::alphaBlend, 1);
  EXPECT_EQ(CMini3D::srcBlendMode, kSourceBlendOne);
  EXPECT_EQ(CMini3D::cullMode, 2);
  EXPECT_EQ(CMini3D::lighting, 0);
  EXPECT_EQ(CMini3D::alphaRef, 32);
}

TEST_F(StateSaver, AllSwitchesByDefaultAndNestedSaversUnwindInOrder) {
  // A copy, not a reference, because CMini3D::state itself changes below.
  const SMini3DState before = CMini3D::state;
  {
    CRenderStateSaver outer;
    CMini3D::setZMode(kDepthTestOnly);
    {
      CRenderStateSaver inner(kSaveDepthMode);
      changeEverything();
    }
    // The inner saver names the depth mode alone, so it returns to the value set between the two
    // savers. The other changes wait for the outer one.
    EXPECT_EQ(CMini3D::zMode, kDepthTestOnly);
  }
  const SMini3DState& after = CMini3D::state;
  EXPECT_EQ(after.zMode, before.zMode);
  EXPECT_EQ(after.alphaBlend, before.alphaBlend);
  EXPECT_EQ(after.fog, before.fog);
  EXPECT_EQ(after.destBlendMode, before.destBlendMode);
  EXPECT_EQ(after.srcBlendMode, before.srcBlendMode);
  EXPECT_EQ(after.cullMode, before.cullMode);
  EXPECT_EQ(after.lighting, before.lighting);
  EXPECT_EQ(after.alpha, before.alpha);
  EXPECT_EQ(after.colour, before.colour);
  EXPECT_EQ(after.alphaRef, before.alphaRef);
  EXPECT_EQ(after.shadingType, before.shadingType);
}

}  // namespace
