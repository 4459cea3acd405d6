// Golden frames through the back end: a scene drawn by the software path and by the back end is
// held against each other within a tolerance, and the back end's frame against a checksum of its
// own where the driver is the one the checksums were taken with (llvmpipe's rounding is its own).
// QUELMAR_GOLDEN_UPDATE=1 prints the checksums and the differences.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "directx/rendd3dlocal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"
#include "tests/directx/d3dfixture.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace golden {

constexpr int kGoldenWidth = 96, kGoldenHeight = 72;
// The driver the stored checksums come from.
const char* const kChecksumRenderer = "llvmpipe (LLVM 15.0.6, 256 bits)";


// Tolerance: edges fall on other pixels and the fixed-point spans round otherwise, so a few
// pixels may differ a lot; the rest must be close. Textures are filtered bilinearly here and
// sampled at the nearest texel in software: magnified texels differ across their width.
constexpr int kNearLevels = 24;
struct STolerance {
  double farFraction;  // pixels differing by more than kNearLevels in a channel
  double mean;         // mean difference per channel, in levels
};
constexpr STolerance kUntextured{0.04, 4.0};
constexpr STolerance kFiltered{0.20, 12.0};

// How far two frames of the same size lie apart, in the terms of a tolerance.
inline STolerance frameDifference(const std::vector<uint32_t>& soft, const std::vector<uint32_t>& hard) {
  int far = 0;
  double total = 0;
  for (size_t i = 0; i < soft.size(); i++) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
      int d = std::abs(int((soft[i] >> shift) & 255) - int((hard[i] >> shift) & 255));
      worst = std::max(worst, d);
      total += d / 3.0;
    }
    if (worst > kNearLevels) far++;
  }
  return {double(far) / double(soft.size()), total / double(soft.size())};
}

class BackendGolden : public testing::Test {
 protected:
  bool checksumDriver_ = false;
  // The frame both paths draw into; a test may set a larger one before it draws.
  int frameWidth_ = kGoldenWidth, frameHeight_ = kGoldenHeight;

  void SetUp() override {
    if (!plat::gpu::openGLAvailable()) GTEST_SKIP() << "no OpenGL context on this machine";
  }

  void resetDrawing() {
    gDisplay = SDisplay{};
    gDisplay.width = frameWidth_;
    gDisplay.height = frameHeight_;
    gDisplay.bpp = 32;
    if (!CMini3D::getScratchVertices()) CMini3D::init();
    initReciprocalTable();
    CMini3D::resetAllState();
    CMini3D::resetState();
    CVector eye(0, 0, 0);
    CMini3D::setCameraPosition(&eye);
    CEulerAngles none{0, 0, 0};
    CMini3D::setCameraAngles(&none);
    CMini3D::setPosition(&gZeroVector);
    if (textureCacheCapacity() == 0) initTextureCache(64);
    resetTextureCache();
  }

  std::vector<uint32_t> software(const std::function<void()>& scene) {
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    std::vector<uint32_t> colour;
    std::vector<int32_t> depth;
    golden::attachRows(colour, depth, frameWidth_, frameHeight_);
    resetDrawing();
    memset(&gSoftwareTexture, 0, sizeof gSoftwareTexture);
    scene();
    golden::detachRows();
    memset(&gSoftwareTexture, 0, sizeof gSoftwareTexture);
    return colour;
  }

  // The back end bound on a fresh device of the golden size, drawing at its defaults.
  void openBackEnd() {
    golden::detachRows();
    d3dtest::resetBackEndState();
    setRenderBackEnd(fillRenderApi);
    EXPECT_EQ(bindRenderApi(nullptr), 1);
    gRenderApi.APIDLLsetWindow(nullptr, 1);
    gRenderApi.APIDLLsetVideoMode(frameWidth_, frameHeight_, 32, gFrameBufferRows, 0);
    gRenderReady = 1;
    resetDrawing();
  }

  // A surface's pixels without alpha.
  std::vector<uint32_t> colourOf(plat::gpu::Surface* surface) const {
    std::vector<uint32_t> colour(size_t(frameWidth_) * frameHeight_);
    plat::gpu::readTarget(surface, colour.data());
    for (uint32_t& p : colour) p &= 0xFFFFFFu;
    return colour;
  }

  static void closeBackEnd() {
    gRenderApi.APIDLLcloseDevice();
    gRenderReady = 0;
    unbindRenderApi();
  }

  std::vector<uint32_t> hardware(const std::function<void()>& scene) {
    openBackEnd();
    gRenderApi.APIDLLbeginScene();
    gRenderApi.APIDLLclear(3, 0);
    scene();
    gRenderApi.APIDLLendScene();
    std::vector<uint32_t> colour = colourOf(windowFrameTarget(0));
    closeBackEnd();
    return colour;
  }

  // Several frames through the back end in a row, each presented; the presented back buffer of
  // every frame. Only the first frame's setup runs before the loop: textures bound during a frame
  // must still be bound for the next.
  std::vector<std::vector<uint32_t>> hardwareFrames(const std::function<void()>& setup,
                                                    const std::function<void(int)>& frame, int frames) {
    openBackEnd();
    setup();
    std::vector<std::vector<uint32_t>> out;
    for (int k = 0; k < frames; k++) {
      gRenderApi.APIDLLbeginScene();
      gRenderApi.APIDLLclear(3, 0);
      frame(k);
      gRenderApi.APIDLLendScene();
      gRenderApi.APIDLLpresent();
      out.push_back(colourOf(plat::gpu::backBuffer()));
    }
    closeBackEnd();
    return out;
  }

  void compare(const char* name, const std::function<void()>& scene, uint64_t expected,
               STolerance tolerance = kUntextured) {
    std::vector<uint32_t> soft = software(scene);
    std::vector<uint32_t> hard = hardware(scene);
    check(name, soft, hard, expected, tolerance);
  }

  void check(const std::string& name, const std::vector<uint32_t>& soft, const std::vector<uint32_t>& hard,
             uint64_t expected, STolerance tolerance) {
    const STolerance difference = frameDifference(soft, hard);
    const double farFraction = difference.farFraction, mean = difference.mean;
    uint64_t actual = golden::checksum(hard);
    if (!checksumDriver_) checksumDriver_ = strcmp(plat::gpu::openGLRenderer(), kChecksumRenderer) == 0;
    if (const char* dump = getenv("QUELMAR_GOLDEN_DUMP")) {
      golden::writeTga(std::string(dump) + "/" + name + "_software.tga", frameWidth_, frameHeight_, soft);
      golden::writeTga(std::string(dump) + "/" + name + "_backend.tga", frameWidth_, frameHeight_, hard);
    }
    if (golden::updating())
      printf("golden back end %s 0x%016llxull: %.2f%% pixels beyond %d levels, mean difference %.2f\n", name.c_str(),
             static_cast<unsigned long long>(actual), 100.0 * farFraction, kNearLevels, mean);
    EXPECT_LE(farFraction, tolerance.farFraction) << name;
    EXPECT_LE(mean, tolerance.mean) << name;
    if (checksumDriver_ && !golden::updating()) {
      EXPECT_EQ(actual, expected) << name << ": checksum 0x" << std::hex << actual;
    }
  }
};

}  // namespace golden
