// The frame every drawing benchmark times into, 640 x 480: the software path's own colour and
// depth rows, or the hardware back end (OpenGL; llvmpipe on machines without a GPU), with the
// camera at the origin looking down +z and two textures of the benchmark's own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "directx/rendd3dlocal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"

namespace bench {

// Every printable character 8 by 14 from the white texture: the cost of the glyphs, not their look.
inline void makeBenchFont(CFont* font) {
  font->charGap = 1;
  for (int c = 32; c < 127; c++) {
    SFontGlyph& g = font->glyphs[c];
    g.width = 8;
    g.height = 14;
    g.uLeft = g.vTop = 0.0f;
    g.uRight = g.vBottom = 1.0f;
  }
  snprintf(font->page.name, sizeof font->page.name, "%s", "WHITE.TIF");
  font->allocBatch();
}

constexpr int kWidth = 640, kHeight = 480;

inline STextureRef gBenchTexture{13, 0, "BENCH.TIF"};
inline STextureRef gBenchWhite{13, 0, "WHITE.TIF"};
inline std::vector<uint32_t> gColour(size_t(kWidth) * kHeight);
inline std::vector<int32_t> gDepth(size_t(kWidth) * kHeight);

inline void setUpDrawing() {
  initReciprocalTable();
  if (!CMini3D::getScratchVertices()) CMini3D::init();
  if (textureCacheCapacity() == 0) initTextureCache(64);
  gDisplay.width = kWidth;
  gDisplay.height = kHeight;
  gDisplay.bpp = 32;
  CMini3D::resetState();
  CMini3D::setViewport(0, 0, kWidth, kHeight);
  CVector eye(0, 0, 0);
  CMini3D::setCameraPosition(&eye);
  CEulerAngles none{0, 0, 0};
  CMini3D::setCameraAngles(&none);
  CMini3D::setPosition(&gZeroVector);
  CMini3D::setZMode(kDepthTestAndWrite);
  if (!isTextureLoaded(&gBenchTexture)) {
    auto* white = static_cast<uint32_t*>(malloc(4 * 4 * 4));
    for (int i = 0; i < 16; i++) white[i] = 0xFFFFFFFFu;
    makeMemoryTexture32(&gBenchWhite, 4, white, false);
    auto* texels = static_cast<uint32_t*>(malloc(64 * 64 * 4));
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) texels[y * 64 + x] = ((x ^ y) & 8) ? 0xFFD0A060u : 0xFF4070B0u;
    makeMemoryTexture32(&gBenchTexture, 64, texels, false);
  }
  setTexture(&gBenchTexture, 0);
}

inline void useSoftwareFrame() {
  gRenderApi = SRenderApi{};
  gRenderReady = 0;
  for (int y = 0; y < kFrameRows; y++) {
    gFrameBufferRows[y] = y < kHeight ? reinterpret_cast<uint8_t*>(&gColour[size_t(y) * kWidth]) : nullptr;
    gDepthBufferRows[y] = y < kHeight ? &gDepth[size_t(y) * kWidth] : nullptr;
  }
}

inline bool useBackEnd() {
  if (!plat::gpu::openGLAvailable()) return false;
  for (int y = 0; y < kFrameRows; y++) gFrameBufferRows[y] = nullptr, gDepthBufferRows[y] = nullptr;
  setRenderBackEnd(fillRenderApi);
  if (!bindRenderApi(nullptr)) return false;
  gRenderApi.APIDLLsetWindow(nullptr, 1);
  gRenderApi.APIDLLsetVideoMode(kWidth, kHeight, 32, gFrameBufferRows, 0);
  gRenderReady = 1;
  reloadTextures();
  return true;
}

inline void closeBackEnd() {
  if (gRenderApi.APIDLLcloseDevice) gRenderApi.APIDLLcloseDevice();
  gRenderReady = 0;
  unbindRenderApi();
}

}  // namespace bench
