// Per-draw state, transforms, lights and recorded render states: what reaches the device, and
// when nothing does.
#include "d3dfixture.h"

using namespace d3dtest;
using namespace plat::gpu;

namespace {

// Draws of a single triangle pass this table too: a count of 1 uses only the first three indices.
const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

// Each test starts inside an open scene with a white texture in slot 0, and compares the device's
// call counters and recorded states before and after its draws.
class BackendState : public Backend {
 protected:
  void SetUp() override {
    Backend::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the calls
    // below would still run.
    if (IsSkipped()) return;
    whiteInSlot(0);
    gRenderApi.APIDLLbeginScene();
  }
  void TearDown() override {
    // A test may have closed the scene itself, so it is ended only if still open.
    if (gD3D.sceneOpen) gRenderApi.APIDLLendScene();
    Backend::TearDown();
  }
  // Draws an 8 by 8 pixel square at the top left corner, in screen coordinates, with the flags
  // passed on untouched. The ASSERT leaves only this helper; the calling test goes on.
  void draw(int flags) {
    SD3DTLVertex v[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}, {8, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 0},
                         {8, 8, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 1}, {0, 8, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 1}};
    ASSERT_EQ(gRenderApi.APIDLLdrawTLVertices(v, 4, kQuad, 2, flags), 1);
  }
};

TEST_F(BackendState, RepeatedDrawsSendNoStateAndNoConstants) {
  // The requested source factor matches what the alpha bit sets first.
  for (int flags : {0x1, 0x21, 0xE9}) {
    gRenderApi.APIDLLsetSrcBlend((flags & 0x20) ? 0 : 1);
    draw(flags);
    // The first draw settles whatever the new flags change, so the count is taken after it and the
    // identical second draw must add nothing.
    int64_t states = stateCallCount();
    draw(flags);
    EXPECT_EQ(stateCallCount(), states) << flags;
  }
  gRenderApi.APIDLLsetSrcBlend(1);
  SVertex v[3] = {{0, 0, 5, 0, 0, -1, 0, 0}, {1, 0, 5, 0, 0, -1, 1, 0}, {0, 1, 5, 0, 0, -1, 0, 1}};
  CMini3D::polyList(v, 3, kQuad, 1);
  int64_t constants = constantUploadCount(), states = stateCallCount();
  CMini3D::polyList(v, 3, kQuad, 1);
  EXPECT_EQ(constantUploadCount(), constants);
  EXPECT_EQ(stateCallCount(), states);
  gRenderApi.APIDLLsetSrcBlend(0);
}

TEST_F(BackendState, ARequestedSourceFactorOtherThanTheFlagsSendsThePairEachDraw) {
  gRenderApi.APIDLLsetSrcBlend(1);  // one, while alpha blending asks for source alpha first
  draw(0x21);
  int64_t states = stateCallCount();
  draw(0x21);
  // The flags set source alpha and the request then sets one. The device is left at one, so the
  // next draw finds both writes to be changes again: two calls every time.
  EXPECT_EQ(stateCallCount(), states + 2);
  gRenderApi.APIDLLsetSrcBlend(0);
}

TEST_F(BackendState, AddressChangesForceTheStageSetupAgain) {
  gRenderApi.APIDLLsetTextureAddress(0, 0);
  draw(0x1);
  gRenderApi.APIDLLsetTextureAddress(3, 0);
  // Counted after the address call, so the increase can only come from the draw.
  const int64_t states = stateCallCount();
  draw(0x1);
  EXPECT_GT(stateCallCount(), states);  // the same type as the last draw, set up again
  EXPECT_EQ(gDrawState.stageStates[0][kTssAddressU], kAddressClamp);
  EXPECT_EQ(gDrawState.stageStates[0][kTssAddressV], kAddressClamp);
  // Address mode 3 clamps U and V only; W keeps wrapping.
  EXPECT_EQ(gDrawState.stageStates[0][kTssAddressW], kAddressWrap);
  gRenderApi.APIDLLsetTextureAddress(0, 0);
}

TEST_F(BackendState, UntexturedDrawSwitchesStageZeroOff) {
  draw(0x1);
  draw(0x0);
  EXPECT_EQ(gDrawState.stageStates[0][kTssColorOp], kTopDisable);
  // Turning the texture bit on again must bring the stage back from disabled, or later textured
  // draws would come out untextured.
  draw(0x1);
  EXPECT_EQ(gDrawState.stageStates[0][kTssColorOp], kTopModulate);
}

TEST_F(BackendState, DepthAndBlendFlags) {
  // Bit 0x40 asks for the depth test and 0x80 for depth writing. With 0x80 alone the depth unit
  // still has to be on, comparing with "always", because Direct3D writes no depth while it is off.
  struct Case {
    int flags;
    uint32_t z, write, func;
  } cases[] = {{0x00, kZFalse, 0, kCmpAlways},
               {0xC0, kZTrue, 1, kCmpLessEqual},
               {0x40, kZTrue, 0, kCmpLessEqual},
               {0x80, kZTrue, 1, kCmpAlways}};
  for (const Case& c : cases) {
    draw(c.flags);
    EXPECT_EQ(renderState(kRsZEnable), c.z) << c.flags;
    EXPECT_EQ(renderState(kRsZWriteEnable), c.write) << c.flags;
    EXPECT_EQ(renderState(kRsZFunc), c.func) << c.flags;
  }
  gRenderApi.APIDLLsetDestBlend(5);
  draw(0x20);
  EXPECT_EQ(renderState(kRsDestBlend), kBlendOne);
  EXPECT_EQ(renderState(kRsBlendOp), kBlendOpRevSubtract);
  EXPECT_EQ(renderState(kRsAlphaBlendEnable), 1u);
  EXPECT_EQ(renderState(kRsAlphaTestEnable), 1u);
  // Going back to mode 0 must also restore the add operation, or later blended draws would go on
  // subtracting.
  gRenderApi.APIDLLsetDestBlend(0);
  draw(0x20);
  EXPECT_EQ(renderState(kRsBlendOp), kBlendOpAdd);
}

TEST_F(BackendState, AlphaTestCullAndFillEntries) {
  // A negative reference becomes 0 with greater-or-equal, which passes every alpha. Other
  // references compare strictly: with 248, alpha 248 fails and 249 passes.
  gRenderApi.APIDLLsetAlphaTest(-5);
  EXPECT_EQ(renderState(kRsAlphaFunc), kCmpGreaterEqual);
  EXPECT_EQ(renderState(kRsAlphaRef), 0u);
  gRenderApi.APIDLLsetAlphaTest(248);
  EXPECT_EQ(renderState(kRsAlphaFunc), kCmpGreater);
  EXPECT_EQ(renderState(kRsAlphaRef), 248u);
  gRenderApi.APIDLLsetCullMode(7);
  draw(0);
  EXPECT_EQ(renderState(kRsCullMode), kCullNone);
  gRenderApi.APIDLLsetCullMode(0);
  draw(0);
  EXPECT_EQ(renderState(kRsCullMode), kCullCcw);
  gRenderApi.APIDLLsetFillMode(1);
  EXPECT_EQ(renderState(kRsFillMode), kFillWireframe);
  gRenderApi.APIDLLsetFillMode(2);
  // The death test runs the call in a child process, so the program's end there leaves this one
  // running.
  EXPECT_DEATH(gRenderApi.APIDLLsetFillMode(3), "Invalid fill mode 3.");
}

// A focus return or a new video mode puts the device in its known state, culling nothing; the
// next draw with the default cull mode culls again.
TEST_F(BackendState, TheCullModeReachesTheDeviceAgainAfterAReset) {
  const struct {
    const char* what;
    void (*reset)();
  } cases[] = {
      {"focus return",
       [] {
         gRenderApi.APIDLLreleaseResources();
         gRenderApi.APIDLLrestoreResources();
       }},
      {"new video mode", [] { gRenderApi.APIDLLsetVideoMode(kWidth, kHeight, 32, gFrameBufferRows, 0); }},
  };
  for (const auto& c : cases) {
    CMini3D::setCullMode(kCullCounterClockwise);
    draw(0);
    ASSERT_EQ(renderState(kRsCullMode), kCullCcw) << c.what;
    gRenderApi.APIDLLendScene();
    c.reset();
    // Shows that the reset really changed the device; otherwise the last check could pass on the
    // value left from before it.
    ASSERT_EQ(renderState(kRsCullMode), kCullNone) << c.what;
    gRenderApi.APIDLLbeginScene();
    draw(0);
    EXPECT_EQ(renderState(kRsCullMode), kCullCcw) << c.what;
  }
}

// The alpha test and fog are built into the pixel programs per state: each state draws as its
// own, and going back to an earlier state draws as that one again.
TEST_F(BackendState, AlphaTestAndFogDrawAsTheirStatesAsk) {
  struct SCase {
    int reference;  // -1: every pixel passes
    uint32_t alpha;
    int flags;
    uint32_t fog;
    bool drawn;
  };
  // Alpha 0x80 is 128, so it passes reference 127 and fails 128. The last two cases repeat the
  // first two to catch a program kept from the state in between.
  const SCase cases[] = {{127, 0x80, 0x21, 0, true}, {128, 0x80, 0x21, 0, false}, {-1, 0x00, 0x21, 0, true},
                         {250, 0x80, 0x01, 0, true},  // no alpha bit: no test
                         {127, 0x80, 0x21, 0, true}, {128, 0x80, 0x21, 0, false}};
  // Blending off the alpha keeps the colour exact: one for both factors, added.
  gRenderApi.APIDLLsetSrcBlend(1);
  gRenderApi.APIDLLsetDestBlend(4);
  for (const SCase& c : cases) {
    // The draws add to what is there, so each case needs black beneath it; a rejected draw then
    // reads as 0.
    gRenderApi.APIDLLclear(1, 0xFF000000u);
    gRenderApi.APIDLLsetAlphaTest(c.reference);
    SD3DTLVertex v[4] = {{0, 0, 0.5f, 1, c.alpha << 24 | 0x30A050u, 0, 0, 0},
                         {8, 0, 0.5f, 1, c.alpha << 24 | 0x30A050u, 0, 1, 0},
                         {8, 8, 0.5f, 1, c.alpha << 24 | 0x30A050u, 0, 1, 1},
                         {0, 8, 0.5f, 1, c.alpha << 24 | 0x30A050u, 0, 0, 1}};
    ASSERT_EQ(gRenderApi.APIDLLdrawTLVertices(v, 4, kQuad, 2, c.flags), 1);
    EXPECT_EQ(rgb(scene()[4 * kWidth + 4]), c.drawn ? 0x30A050u : 0u) << c.reference << " " << c.flags;
  }
  // Screen-space fog comes from the specular alpha: 0 is all fog colour.
  gRenderApi.APIDLLsetFog(1.0f, 0.0f, 0.0f, 1.0f, 2.0f);
  // Bit 0x8 turns fog on. The vertices' specular is 0, so the fogged draw is wholly red. None of
  // these flags blend or test depth, so each draw replaces the last without a clear.
  for (int flags : {0x1, 0x9, 0x1}) {
    SD3DTLVertex v[4] = {{0, 0, 0.5f, 1, 0xFF30A050u, 0, 0, 0}, {8, 0, 0.5f, 1, 0xFF30A050u, 0, 1, 0},
                         {8, 8, 0.5f, 1, 0xFF30A050u, 0, 1, 1}, {0, 8, 0.5f, 1, 0xFF30A050u, 0, 0, 1}};
    ASSERT_EQ(gRenderApi.APIDLLdrawTLVertices(v, 4, kQuad, 2, flags), 1);
    EXPECT_EQ(rgb(scene()[4 * kWidth + 4]), (flags & 8) ? 0xFF0000u : 0x30A050u) << flags;
  }
  gRenderApi.APIDLLsetSrcBlend(0);
  gRenderApi.APIDLLsetDestBlend(0);
}

TEST_F(BackendState, ShaderTypeIsKeptWhateverTheAnswer) {
  gD3D.caps.dotProduct3 = false;
  EXPECT_EQ(gRenderApi.APIDLLsetShaderType(kShadeBumpLight0), 0);
  // The type is stored even though the call has just answered 0.
  EXPECT_EQ(gDrawState.shadingType, 1);
  EXPECT_EQ(gRenderApi.APIDLLsetShaderType(kShadeReflection), 1);
  gD3D.caps.dotProduct3 = true;
  EXPECT_EQ(gRenderApi.APIDLLsetShaderType(kShadeBumpLight0), 1);
  gRenderApi.APIDLLsetShaderType(kShadePlain);
}

TEST_F(BackendState, ViewportTruncatesAndProjectionFollowsNearAndFar) {
  EXPECT_EQ(gRenderApi.APIDLLsetViewport(10.7f, 2.0f, 20.2f, 30.0f, 1.0f, 6400.0f), 1);
  SViewport v = viewport();
  EXPECT_EQ(v.x, 10);
  // The difference of the edges is truncated, not the edges themselves: 20.2 - 10.7 = 9.5 gives 9,
  // where 20 - 10 would give 10.
  EXPECT_EQ(v.width, 9);
  // Equal left and right edges leave no width: the call is refused and the earlier viewport stays,
  // along with its near and far.
  EXPECT_EQ(gRenderApi.APIDLLsetViewport(5, 0, 5, 10, 1, 2), 0);
  EXPECT_EQ(viewport().x, 10);
  float block[64] = {};
  // Sets the third 4 by 4 matrix of the block to identity.
  block[32] = block[37] = block[42] = block[47] = 1;
  gRenderApi.APIDLLsetTransform(block, 2.0f, 3.0f);
  EXPECT_FLOAT_EQ(gTransform.projection[0], 2.0f);
  EXPECT_FLOAT_EQ(gTransform.projection[5], 3.0f);
  // With near 1 and far 6400 this is far / (far - near), and element 14 is that times -near. The
  // refused call's 1 and 2 would have given 2 here.
  EXPECT_FLOAT_EQ(gTransform.projection[10], 6400.0f / 6399.0f);
  EXPECT_FLOAT_EQ(gTransform.projection[14], -6400.0f / 6399.0f);
  EXPECT_FLOAT_EQ(gTransform.projection[11], 1.0f);
}

TEST_F(BackendState, UnlitGeometryReadsFullAmbient) {
  gRenderApi.APIDLLsetLighting(0);
  SVertex v[3] = {{0, 0, 5, 0, 0, -1, 0, 0}, {1, 0, 5, 0, 0, -1, 1, 0}, {0, 1, 5, 0, 0, -1, 0, 1}};
  CMini3D::polyList(v, 3, kQuad, 1);
  for (int reg : {8, 21, 23}) {
    EXPECT_FLOAT_EQ(gTransform.shadow[reg][0], 0.0f);
    EXPECT_FLOAT_EQ(gTransform.shadow[reg][3], 1.0f);
  }
  gRenderApi.APIDLLsetLighting(1);
}

TEST_F(BackendState, StencilEntriesSetTheShadowPassStates) {
  gRenderApi.APIDLLsetStencilMode(1);
  EXPECT_EQ(renderState(kRsStencilEnable), 1u);
  EXPECT_EQ(renderState(kRsZWriteEnable), 0u);
  draw(0xC0);  // the draws leave the depth states alone meanwhile
  EXPECT_EQ(renderState(kRsZWriteEnable), 0u);
  // Kinds 0 and 1 count where the volume lies in front of the stored depth, 2 and 3 where it lies
  // behind, so increment and decrement swap between the pairs.
  const uint32_t ops[4] = {kStencilDecr, kStencilIncr, kStencilIncr, kStencilDecr};
  for (int kind = 0; kind < 4; kind++) {
    gRenderApi.APIDLLsetStencilPass(kind);
    EXPECT_EQ(renderState(kRsStencilPass), ops[kind]);
    EXPECT_EQ(renderState(kRsZFunc), kind < 2 ? kCmpLessEqual : kCmpGreaterEqual);
  }
  // Direct3D compares the reference with the stored count, so 1 less-or-equal passes where the
  // count is 1 or more. Test 2 passes only where it is 0.
  gRenderApi.APIDLLsetStencilTest(0);
  EXPECT_EQ(renderState(kRsStencilFunc), kCmpLessEqual);
  EXPECT_EQ(renderState(kRsStencilRef), 1u);
  EXPECT_EQ(renderState(kRsZEnable), kZFalse);
  gRenderApi.APIDLLsetStencilTest(2);
  EXPECT_EQ(renderState(kRsStencilFunc), kCmpEqual);
  EXPECT_EQ(renderState(kRsStencilRef), 0u);
  gRenderApi.APIDLLsetStencilMode(0);
  EXPECT_EQ(renderState(kRsZWriteEnable), 1u);
}

}  // namespace
