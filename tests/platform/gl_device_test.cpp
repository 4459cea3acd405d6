// The GPU layer on a headless OpenGL context: device, clears, screen-space drawing, programs,
// stencil and texture uploads, read back from the off-screen targets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"
#include "threadlist.h"

using namespace plat::gpu;

namespace {

// One vertex as quad's format flags describe it: screen position with rhw, two packed colours, one
// pair of texture coordinates. The field order and the 32-byte size matter, because the draw call
// reads these bytes as they lie.
struct STl {
  float x, y, z, rhw;
  uint32_t colour, specular;
  float u, v;
};

// Gives each test a 64 x 48 device with lighting, culling and depth testing off and the output
// colour taken from the vertices, so a quad shows the colour it is given. Without an OpenGL
// context the tests are skipped, not failed.
class GpuDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!openSystem()) GTEST_SKIP() << "no OpenGL context on this machine";
    SPresentParams p;
    p.width = 64;
    p.height = 48;
    p.backBufferFormat = Format::X8R8G8B8;
    ASSERT_EQ(createDevice(0, nullptr, p), kOk);
    setRenderState(kRsLighting, 0);
    setRenderState(kRsCullMode, kCullNone);
    setRenderState(kRsZEnable, kZFalse);
    setTextureStageState(0, kTssColorOp, kTopSelectArg2);
    setTextureStageState(0, kTssColorArg2, kTaDiffuse);
    setTextureStageState(0, kTssAlphaOp, kTopSelectArg2);
    setTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
  }
  // GoogleTest calls this after a skipped SetUp too, so it can run with no device made. Clearing
  // the refusals keeps those of one test from reaching the next.
  void TearDown() override {
    releaseDevice();
    setRefusals(0);
  }
  // Pixel (x, y) is at y * 64 + x, with row 0 at the top. Callers mask with 0xFFFFFF because the
  // X8 byte of the format carries no colour.
  std::vector<uint32_t> frame() {
    std::vector<uint32_t> pixels(64 * 48);
    EXPECT_TRUE(readTarget(backBuffer(), pixels.data()));
    return pixels;
  }
  // Draws a rectangle at depth 0.5 as the triangles 0-1-2 and 0-2-3, in target pixels. A failed
  // ASSERT here leaves only quad; the calling test goes on.
  void quad(float x0, float y0, float x1, float y1, uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1) {
    STl v[4] = {{x0, y0, 0.5f, 1, colour, 0xFF000000u, u0, v0},
                {x1, y0, 0.5f, 1, colour, 0xFF000000u, u1, v0},
                {x1, y1, 0.5f, 1, colour, 0xFF000000u, u1, v1},
                {x0, y1, 0.5f, 1, colour, 0xFF000000u, u0, v1}};
    uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(setFixedVertexFormat(kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1), kOk);
    ASSERT_EQ(drawIndexedPrimitiveUP(kTriangleList, 0, 4, 2, idx, v, sizeof(STl)), kOk);
  }
};

TEST_F(GpuDevice, ClearsAndDrawsScreenSpaceQuadsTopRowFirst) {
  ASSERT_EQ(clear(kClearTarget | kClearZBuffer, 0xFF102030u, 1.0f, 0), kOk);
  // Pixel centres on whole coordinates: a quad from -0.5 covers exactly columns 0..9.
  quad(-0.5f, -0.5f, 9.5f, 4.5f, 0xFFFF0000u);
  auto f = frame();
  EXPECT_EQ(f[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(f[9] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(f[10] & 0xFFFFFF, 0x102030u);
  // The quad covers rows 0 to 4, so the first pixel of row 4 is red and that of row 5 keeps the
  // clear colour.
  EXPECT_EQ(f[4 * 64] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(f[5 * 64] & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(f[47 * 64 + 63] & 0xFFFFFF, 0x102030u);
}

TEST_F(GpuDevice, ClearCoversTheViewportOnly) {
  clear(kClearTarget, 0xFF000000u, 1.0f, 0);
  setViewport(SViewport{8, 8, 8, 8, 0.0f, 1.0f});
  clear(kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
  auto f = frame();
  // The viewport spans 8 to 15 both ways: (8, 8) is its first pixel, (8, 7) lies just above it and
  // (16, 16) just past its far corner.
  EXPECT_EQ(f[8 * 64 + 8] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(f[7 * 64 + 8] & 0xFFFFFF, 0u);
  EXPECT_EQ(f[16 * 64 + 16] & 0xFFFFFF, 0u);
}

// The 16-bit texels widen to full bytes: 31 in red and blue gives FF00FF, and 0xF0F0 is alpha F,
// red 0, green F, blue 0, so 00FF00.
TEST_F(GpuDevice, TexturesUploadThroughImageSurfacesInEachFormat) {
  struct Case {
    Format format;
    uint32_t texel;  // in the format's own bits
    uint32_t expect;
  } cases[] = {
      {Format::A8R8G8B8, 0xFF4080C0u, 0x4080C0u},
      {Format::R5G6B5, (31u << 11) | (0u << 5) | 31u, 0xFF00FFu},
      {Format::A4R4G4B4, 0xF0F0u, 0x00FF00u},
  };
  setTextureStageState(0, kTssColorOp, kTopSelectArg1);
  setTextureStageState(0, kTssColorArg1, kTaTexture);
  for (const Case& c : cases) {
    Texture* t = nullptr;
    ASSERT_EQ(createTexture(4, 4, 1, 0, c.format, Pool::Managed, &t), kOk);
    Surface* image = nullptr;
    ASSERT_EQ(createImageSurface(8, 8, c.format, &image), kOk);
    SLockedRect locked;
    SRect r{0, 0, 4, 4};
    ASSERT_EQ(lockSurface(image, &r, &locked, 0), kOk);
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 4; x++) {
        // Rows are stepped by the locked pitch, since the 8-wide surface has longer rows than the
        // 4 texels written. The copy takes the first bytes of the 32-bit value, which on a
        // little-endian machine are its low bits: two bytes for a 16-bit format.
        uint8_t* p = static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * formatBytes(c.format);
        memcpy(p, &c.texel, size_t(formatBytes(c.format)));
      }
    ASSERT_EQ(unlockSurface(image), kOk);
    ASSERT_EQ(copyRects(image, &r, textureLevel(t, 0), 0, 0), kOk);
    setTexture(0, t);
    clear(kClearTarget, 0, 1.0f, 0);
    quad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFFFFFFu);
    // Index 100 is row 1, column 36, inside the quad that fills the target.
    EXPECT_EQ(frame()[100] & 0xFFFFFF, c.expect) << int(c.format);
    setTexture(0, nullptr);
    release(image);
    release(t);
  }
}

TEST_F(GpuDevice, StencilCountsFrontAndBackFaces) {
  Surface* depth = autoDepthStencil();
  ASSERT_NE(depth, nullptr);
  clear(kClearTarget | kClearZBuffer | kClearStencil, 0, 1.0f, 0);
  setRenderState(kRsStencilEnable, 1);
  setRenderState(kRsStencilFunc, kCmpAlways);
  // Each drawn pixel adds one. The quads cover 0 to 15 and 8 to 31 both ways, so (10, 10) is hit
  // twice and (20, 20) once. Depth testing is off, so depth cannot keep the second quad out.
  setRenderState(kRsStencilPass, kStencilIncr);
  quad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFFu);
  quad(7.5f, 7.5f, 31.5f, 31.5f, 0xFFFFFFFFu);
  std::vector<uint8_t> stencil(64 * 48);
  ASSERT_TRUE(readStencil(depth, 64, 48, stencil.data()));
  auto at = [&](int x, int y) { return stencil[size_t(y) * 64 + x]; };
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(10, 10), 2);
  EXPECT_EQ(at(20, 20), 1);
  EXPECT_EQ(at(40, 40), 0);
}

// A pixel of alpha 0 under a blend by source alpha leaves the picture as it was whether or not
// the alpha test drops it; what the test must still keep out is its depth.
TEST_F(GpuDevice, AlphaTestOfZeroKeepsBlendedPicturesAndDepth) {
  ASSERT_NE(autoDepthStencil(), nullptr);
  setRenderState(kRsAlphaTestEnable, 1);
  setRenderState(kRsAlphaFunc, kCmpGreater);
  setRenderState(kRsAlphaRef, 0);
  setRenderState(kRsAlphaBlendEnable, 1);
  setRenderState(kRsSrcBlend, kBlendSrcAlpha);
  struct SCase {
    uint32_t destBlend;
    uint32_t zEnable;
  };
  for (SCase c : {SCase{kBlendInvSrcAlpha, kZFalse}, SCase{kBlendOne, kZFalse}, SCase{kBlendInvSrcAlpha, kZTrue},
                  SCase{kBlendOne, kZTrue}}) {
    clear(kClearTarget | kClearZBuffer, 0xFF102030u, 1.0f, 0);
    setRenderState(kRsDestBlend, c.destBlend);
    setRenderState(kRsZEnable, c.zEnable);
    setRenderState(kRsZWriteEnable, 1);
    setRenderState(kRsZFunc, kCmpLessEqual);
    quad(-0.5f, -0.5f, 15.5f, 15.5f, 0x00FFFFFFu);  // every pixel dropped, at depth 0.5
    // White at alpha 255 ends as FFFFFF under both destination factors: one multiplies the old
    // colour by 0, the other adds it and saturates.
    quad(15.5f, -0.5f, 31.5f, 15.5f, 0xFFFFFFFFu);  // every pixel kept
    auto f = frame();
    EXPECT_EQ(f[8 * 64 + 8] & 0xFFFFFF, 0x102030u) << c.destBlend << " " << c.zEnable;
    EXPECT_EQ(f[8 * 64 + 24] & 0xFFFFFF, 0xFFFFFFu) << c.destBlend << " " << c.zEnable;
    // Behind the dropped quad's depth: visible only if that quad wrote none.
    setRenderState(kRsAlphaBlendEnable, 0);
    // Depth was cleared to 1.0, so 0.7 passes the less-or-equal test unless the dropped quad left
    // 0.5 behind. Only the two kZTrue cases test this; with depth off, red shows either way. Its
    // alpha of 255 gets it past the alpha test.
    STl v[4] = {{-0.5f, -0.5f, 0.7f, 1, 0xFFFF0000u, 0xFF000000u, 0, 0},
                {15.5f, -0.5f, 0.7f, 1, 0xFFFF0000u, 0xFF000000u, 1, 0},
                {15.5f, 15.5f, 0.7f, 1, 0xFFFF0000u, 0xFF000000u, 1, 1},
                {-0.5f, 15.5f, 0.7f, 1, 0xFFFF0000u, 0xFF000000u, 0, 1}};
    uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(drawIndexedPrimitiveUP(kTriangleList, 0, 4, 2, idx, v, sizeof(STl)), kOk);
    EXPECT_EQ(frame()[8 * 64 + 8] & 0xFFFFFF, 0xFF0000u) << c.destBlend << " " << c.zEnable;
    // Blending goes back on for the next case, which sets only the destination factor and the
    // depth states itself.
    setRenderState(kRsAlphaBlendEnable, 1);
  }
}

TEST_F(GpuDevice, ProgramsReadLayoutsAndConstants) {
  // Each element gives the shader input, its type and its byte offset in V: v0 is the position at
  // 0, v5 the colour at 16, behind four floats.
  static const SVertexElement elements[] = {{0, kVeFloat4, 0}, {5, kVeColour, 16}};
  uint32_t vs = 0, ps = 0;
  ASSERT_EQ(createVertexShader(SVertexLayout{elements, 2},
                               "void shade() { oPos = vec4(v0.xy * c[1].x, 0.5, 1.0); oD0 = v5 * c[0]; }", &vs),
            kOk);
  ASSERT_EQ(createPixelShader("----", "vec4 shade() { return v0 + c[0]; }", &ps), kOk);
  float scale[4] = {0.5f, 1, 1, 1}, two[4] = {2, 2, 2, 2};
  setVertexShaderConstant(0, scale, 1);
  setVertexShaderConstant(1, two, 1);
  // Vertex and pixel constants must be separate sets: if this zero replaced the vertex c[0], the
  // red would turn black.
  float zero[4] = {0, 0, 0, 0};
  setPixelShaderConstant(0, zero, 1);
  setVertexShader(vs);
  setPixelShader(ps);
  struct V {
    float x, y, z, w;
    uint32_t colour;
  } v[3] = {{-1, -1, 0, 1, 0xFFFF0000u}, {3, -1, 0, 1, 0xFFFF0000u}, {-1, 3, 0, 1, 0xFFFF0000u}};
  clear(kClearTarget, 0, 1.0f, 0);
  ASSERT_EQ(drawPrimitiveUP(kTriangleList, 1, v, sizeof(V)), kOk);
  // c[1].x = 2 makes the triangle cover the target; red * 0.5 in the colour.
  uint32_t p = frame()[24 * 64 + 32];
  // 255 * 0.5 is 127.5, which may round either way, hence the tolerance of 1.
  EXPECT_NEAR(int((p >> 16) & 255), 128, 1);
  EXPECT_EQ(p & 0xFFFF, 0u);
  EXPECT_EQ(deleteVertexShader(vs), kOk);
  EXPECT_EQ(deletePixelShader(ps), kOk);
  EXPECT_NE(setVertexShader(vs), kOk);
}

// setRefusals makes the named operation fail on demand, so error results can be checked on a
// working device.
TEST_F(GpuDevice, RefusalsReachTheCallers) {
  setRefusals(int(Refuse::CubeTextures));
  Texture* t = nullptr;
  EXPECT_NE(createCubeTexture(16, 1, 0, Format::X8R8G8B8, Pool::Managed, &t), kOk);
  EXPECT_EQ(t, nullptr);
  setRefusals(int(Refuse::Present));
  EXPECT_EQ(present(), kErrDeviceLost);
}


TEST_F(GpuDevice, CopyLevelCopiesARenderedPictureOnTheDevice) {
  Texture* from = nullptr;
  Texture* to = nullptr;
  Texture* other = nullptr;
  ASSERT_EQ(createTexture(16, 16, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &from), kOk);
  ASSERT_EQ(createTexture(16, 16, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &to), kOk);
  ASSERT_EQ(createTexture(8, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &other), kOk);
  Surface* back = backBuffer();
  ASSERT_EQ(setRenderTarget(textureLevel(from, 0), nullptr), kOk);
  setViewport(SViewport{0, 0, 16, 16, 0.0f, 1.0f});
  clear(kClearTarget, 0xFF000000u, 1.0f, 0);
  quad(-0.5f, -0.5f, 3.5f, 1.5f, 0xFF20A040u);
  ASSERT_EQ(setRenderTarget(textureLevel(to, 0), nullptr), kOk);
  // White differs from both colours in the source, so the equality below can only come from the
  // copy.
  clear(kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
  ASSERT_EQ(setRenderTarget(back, nullptr), kOk);

  ASSERT_EQ(copyLevel(textureLevel(from, 0), textureLevel(to, 0)), kOk);
  std::vector<uint32_t> source(16 * 16), copy(16 * 16);
  ASSERT_TRUE(readTarget(textureLevel(from, 0), source.data()));
  ASSERT_TRUE(readTarget(textureLevel(to, 0), copy.data()));
  EXPECT_EQ(copy, source);
  EXPECT_EQ(copy[0] & 0xFFFFFF, 0x20A040u);
  // The quad covers columns 0 to 3 and rows 0 to 1, so 16 + 3 is its last pixel and 2 * 16 is the
  // black just below it.
  EXPECT_EQ(copy[16 + 3] & 0xFFFFFF, 0x20A040u);
  EXPECT_EQ(copy[2 * 16] & 0xFFFFFF, 0u);
  // Only a level of the same size and format, and never onto itself.
  EXPECT_NE(copyLevel(textureLevel(from, 0), textureLevel(other, 0)), kOk);
  EXPECT_NE(copyLevel(textureLevel(from, 0), textureLevel(from, 0)), kOk);
  EXPECT_NE(copyLevel(nullptr, textureLevel(to, 0)), kOk);
  release(from);
  release(to);
  release(other);
}

}  // namespace

namespace {

// Closing OpenGL ends the driver's worker threads with the display (no test here leaves a thread
// of its own running), and a device can be made again after it.
TEST(OpenGLClose, EndsTheDriversThreadsAndOpensAgain) {
  if (!openSystem()) GTEST_SKIP() << "no OpenGL context on this machine";
  // openSystem is called once, before the loop, so in the second round createDevice has to work
  // after closeOpenGL with no further call from the test. This is a plain TEST, so no fixture
  // device is alive when OpenGL closes.
  for (int round = 0; round < 2; round++) {
    SPresentParams p;
    p.width = 16;
    p.height = 16;
    p.backBufferFormat = Format::X8R8G8B8;
    ASSERT_EQ(createDevice(0, nullptr, p), kOk) << "round " << round;
    ASSERT_EQ(clear(kClearTarget, 0xFF204060u, 1.0f, 0), kOk);
    std::vector<uint32_t> pixels(16 * 16);
    ASSERT_TRUE(readTarget(backBuffer(), pixels.data()));
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x204060u) << "round " << round;
    releaseDevice();
    closeOpenGL();
    EXPECT_EQ(testutil::otherThreadsOnceThey("", std::chrono::seconds(2)), "") << "round " << round;
  }
}

}  // namespace
