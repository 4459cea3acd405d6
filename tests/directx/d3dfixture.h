// The back end bound on a headless OpenGL device: a 64 x 48 window 0 with a 32-bit mode, the
// render table filled and the renderer ready, the drawing layer at its defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "directx/rendd3dlocal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texfile.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"

namespace d3dtest {

// The back end's recorded state outlives its devices (as the address modes and blend requests
// must); each test starts from the state of a fresh program.
inline void resetBackEndState() {
  gD3D.settings = SRenderSettings{};
  gTransform = STransformState{};
  gImmediate = SImmediateState{};
  memset(gDrawState.addressFlags, 0, sizeof gDrawState.addressFlags);
  gDrawState.shadingType = 0;
  gDrawState.lastAppliedType = -1;
  gDrawState.srcBlend = plat::gpu::kBlendSrcAlpha;
  gDrawState.destBlend = plat::gpu::kBlendInvSrcAlpha;
  gDrawState.blendOp = plat::gpu::kBlendOpAdd;
  gDrawState.stencilMode = 0;
  gDrawState.fillMode = 2;
}

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class Backend : public testing::Test {
 protected:
  void SetUp() override {
    if (!plat::gpu::openGLAvailable()) GTEST_SKIP() << "no OpenGL context on this machine";
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    gDisplay = SDisplay{};
    gDisplay.width = kWidth;
    gDisplay.height = kHeight;
    gDisplay.bpp = 32;
    resetBackEndState();
    setRenderBackEnd(fillRenderApi);
    ASSERT_EQ(bindRenderApi(nullptr), 1);
    gRenderApi.APIDLLsetWindow(nullptr, 1);
    ASSERT_EQ(gRenderApi.APIDLLsetVideoMode(kWidth, kHeight, 32, gFrameBufferRows, 0), 1);
    gRenderReady = 1;
    if (!CMini3D::getScratchVertices()) CMini3D::init();
    CMini3D::resetAllState();
    CMini3D::zMode = kDepthOff;
    CMini3D::baseFlags = 0x204;
    CMini3D::resetState();
  }

  void TearDown() override {
    if (gRenderApi.APIDLLcloseDevice) gRenderApi.APIDLLcloseDevice();
    gRenderReady = 0;
    unbindRenderApi();
    plat::gpu::setRefusals(0);
  }

  // What window 0's scenes are drawn into, as 0xAARRGGBB words, top row first.
  std::vector<uint32_t> scene() {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    EXPECT_TRUE(plat::gpu::readTarget(windowFrameTarget(0), pixels.data()));
    return pixels;
  }
  // The real back buffer, as presented.
  std::vector<uint32_t> presented() {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    EXPECT_TRUE(plat::gpu::readTarget(plat::gpu::backBuffer(), pixels.data()));
    return pixels;
  }
  static uint32_t rgb(uint32_t p) { return p & 0xFFFFFFu; }
  int white_ = 0;

  // A texture of 0xAARRGGBB texels (format 3) in the back end; returns its handle.
  int makeTexture(int width, int height, const uint32_t* texels, int levels = 1, int flags = 0) {
    STextureEntry entry{};
    entry.format = 3;
    entry.width = width;
    entry.height = height;
    entry.flags = flags;
    entry.mipLevels = levels - 1;
    entry.texels = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(texels));
    int handle = gRenderApi.APIDLLcreateTexture(&entry, 0);
    if (handle) gRenderApi.APIDLLloadTexture(handle, &entry);
    return handle;
  }
  void whiteInSlot(int slot) {
    static const uint32_t white = 0xFFFFFFFFu;
    if (!white_) white_ = makeTexture(1, 1, &white);
    gRenderApi.APIDLLsetTexture(white_, slot);
  }

  // A screen-space quad with inclusive pixel corners, untextured (white in slot 0).
  void quad(float x0, float y0, float x1, float y1, uint32_t colour) {
    whiteInSlot(0);
    SD3DTLVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1, colour, 0xFF000000u, 0, 0},
                         {x1 + 0.5f, y0 - 0.5f, 0.5f, 1, colour, 0xFF000000u, 1, 0},
                         {x1 + 0.5f, y1 + 0.5f, 0.5f, 1, colour, 0xFF000000u, 1, 1},
                         {x0 - 0.5f, y1 + 0.5f, 0.5f, 1, colour, 0xFF000000u, 0, 1}};
    static const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    CMini3D::polyList(v, 4, idx, 2);
  }
};

}  // namespace d3dtest
