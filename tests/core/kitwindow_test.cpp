// The tool kit's windows in frames the game presents, on the software path and through the back
// end opened as start-up opens it (the drawing layer's scratch line behind every row until a lock),
// in the game's colours: every window shows all four lines of its frame, a window opened over
// another while the frame buffer is not locked leaves the one below on the screen, and a small
// window is held to its golden picture, tests/data/kit/window.tga: the software frame exactly, the
// back end's within the golden tolerance. QUELMAR_GOLDEN_UPDATE=1 rewrites the picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/startup/main.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "goldenfont.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"
#include "shape/edtools.h"
#include "testutil.h"
#include "tests/directx/backendgolden.h"
#include "tests/directx/d3dfixture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tests/shape/kitedges.h"
#include "tools/lib/files.h"

namespace kitwindowtest {

const std::string kGolden = std::string(QUELMAR_TEST_DATA) + "/kit/window.tga";

// The window's colours as start-up sets them.
constexpr uint32_t kLight = 0xFF3C4678, kDark = 0xFF1E1E46;

class KitWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    savedColours_.assign(gEdColours, gEdColours + kEdColourSlots + 1);
    savedFont_ = gEdFont;
    savedShell_ = edToolsShell();
    savedHooks_ = gMini3DWindowHooks;
    savedDisplay_ = gDisplay;
    setDefaultUiColours();
    goldenfont::makeClearFont(&font_);
    font_.lineHeight = 16;  // the title unit a font file gives
    gEdFont = &font_;
    setEdToolsShell(SEdToolsShell{});  // headless and nothing scripted: a box draws one frame
    current_ = this;
  }
  void TearDown() override {
    while (CEditorTools::windowDepth() > 0) CEditorTools::popWindow();
    golden::detachRows();
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    memcpy(gEdColours, savedColours_.data(), savedColours_.size() * sizeof(uint32_t));
    gEdFont = savedFont_;
    setEdToolsShell(savedShell_);
    gMini3DWindowHooks = savedHooks_;
    gDisplay = savedDisplay_;
    CMini3D::resetAllState();
    current_ = nullptr;
  }

  void useDisplay(int width, int height) {
    gDisplay = SDisplay{};
    gDisplay.width = width;
    gDisplay.height = height;
    gDisplay.bpp = 32;
    gDisplay.windowMode = 0;  // full screen: the kit draws its boxes
    if (!CMini3D::getScratchVertices()) CMini3D::init();
    initReciprocalTable();
    CMini3D::resetAllState();
    if (textureCacheCapacity() == 0) initTextureCache(64);
  }
  static void installPictures() {
    resetTextureCache();
    golden::installWhite();
    // Solid glyphs: the title shows as boxes on both paths.
    golden::installTexture("GOLDENFONT.TIF", golden::trueColourImage(16, [](int, int) { return 0xFFFFFFFFu; }));
  }

  // Draws through the software path into a frame of the display's size; every presented frame is
  // kept.
  void software(int width, int height, const std::function<void()>& draw) {
    useDisplay(width, height);
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    std::vector<int32_t> depth;
    golden::attachRows(softColour_, depth, width, height);
    for (uint32_t& p : softColour_) p = 0xFF000000u;
    CMini3D::resetState();
    installPictures();
    gMini3DWindowHooks = SMini3DWindowHooks{};
    gMini3DWindowHooks.processMessages = [] { current_->presented.push_back(current_->softColour_); };
    presented.clear();
    draw();
    golden::detachRows();
  }

  // Draws through the back end, opened as start-up opens the renderer; every presented frame is
  // kept. False when there is no OpenGL here.
  bool backEnd(int width, int height, const std::function<void()>& draw) {
    if (!plat::gpu::openGLAvailable()) return false;
    useDisplay(width, height);
    d3dtest::resetBackEndState();
    setRenderBackEnd(fillRenderApi);
    gMini3DWindowHooks = SMini3DWindowHooks{};
    gMini3DWindowHooks.applyVideoMode = [] {
      gRenderApi.APIDLLsetWindow(nullptr, 1);
      gRenderReady = gRenderApi.APIDLLsetVideoMode(gDisplay.width, gDisplay.height, 32, gFrameBufferRows, 0);
      return gRenderReady;
    };
    gMini3DWindowHooks.processMessages = [] {
      std::vector<uint32_t> frame(size_t(gDisplay.width) * size_t(gDisplay.height));
      plat::gpu::readTarget(plat::gpu::backBuffer(), frame.data());
      current_->presented.push_back(std::move(frame));
    };
    presented.clear();
    EXPECT_EQ(CMini3D::openRenderer(), 1);
    installPictures();
    // The frame the window opens over.
    CMini3D::beginScene();
    CMini3D::clear(3);
    CMini3D::endScene();
    CMini3D::present();
    presented.clear();
    draw();
    CMini3D::closeRenderer();
    return true;
  }

  static KitWindow* current_;
  std::vector<std::vector<uint32_t>> presented;
  std::vector<uint32_t> softColour_;
  CFont font_;

 private:
  std::vector<uint32_t> savedColours_;
  CFont* savedFont_ = nullptr;
  SEdToolsShell savedShell_;
  SMini3DWindowHooks savedHooks_;
  SDisplay savedDisplay_;
};

KitWindow* KitWindow::current_ = nullptr;

// The frame of the window around (x, y) of a presented frame: empty when all four lines are there.
std::string edgesAround(const std::vector<uint32_t>& frame, int x, int y) {
  const kitedges::SEdges e = kitedges::findWindow(frame, 640, 480, x, y, 0);
  return kitedges::edgeProblem(frame, 640, e, kLight, kDark);
}

TEST_F(KitWindow, AMessageBoxShowsAllFourEdgesOnBothPaths) {
  auto box = [] { CEditorTools::message("%s", "The level is saved."); };
  software(640, 480, box);
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(edgesAround(presented[0], 320, 240), "") << "software path";
  if (!backEnd(640, 480, box)) GTEST_SKIP() << "no OpenGL context on this machine";
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(edgesAround(presented[0], 320, 240), "") << "back end";
}

// A message box over a progress window (a failure told while a copy runs): it opens while the
// frame buffer is not locked, so it keeps no background, and the progress window stays on the
// screen around it.
TEST_F(KitWindow, ABoxOpenedOverAWindowLeavesThatWindowOnTheScreen) {
  auto nested = [] {
    CEditorTools::openPercentageWindow("Copying", 0);
    CEditorTools::message("%s", "Failed.");
    CEditorTools::closePercentageWindow();
  };
  for (bool hardware : {false, true}) {
    if (hardware) {
      if (!backEnd(640, 480, nested)) GTEST_SKIP() << "no OpenGL context on this machine";
    } else {
      software(640, 480, nested);
    }
    const char* path = hardware ? "back end" : "software path";
    ASSERT_EQ(presented.size(), 2u) << path;  // the progress window's pass, then the box's
    // Inside the progress window, left of the box.
    EXPECT_EQ(edgesAround(presented[1], 170, 240), "") << path;
    // And the box itself.
    EXPECT_EQ(edgesAround(presented[1], 320, 240), "") << path;
  }
}

// The image picker draws between a begin and an end of the scene, not into the locked frame: its
// window shows its frame, and the scroll bar along its bottom all four lines of its outline, on
// both paths.
TEST_F(KitWindow, APickerShowsItsFrameAndScrollBarOnBothPaths) {
  auto picker = [] {
    char name[64] = "";
    EXPECT_EQ(CEditorTools::pickImage("Pick", name, sizeof name, 0, nullptr, nullptr), 0);
  };
  for (bool hardware : {false, true}) {
    if (hardware) {
      if (!backEnd(640, 480, picker)) GTEST_SKIP() << "no OpenGL context on this machine";
    } else {
      software(640, 480, picker);
    }
    const char* path = hardware ? "back end" : "software path";
    ASSERT_EQ(presented.size(), 1u) << path;
    const std::vector<uint32_t>& f = presented[0];
    EXPECT_EQ(edgesAround(f, 320, 240), "") << path;
    auto near = [&](int x, int y, uint32_t want) {
      const uint32_t got = f[size_t(y) * 640 + size_t(x)];
      for (int shift : {0, 8, 16}) {
        const int d = int((got >> shift) & 255) - int((want >> shift) & 255);
        if (d < -4 || d > 4) return false;
      }
      return true;
    };
    // From the bar's middle out to the window's face each way: the last pixel is the outline.
    const kitedges::SEdges window = kitedges::findWindow(f, 640, 480, 320, 240, 0);
    const int middle = window.bottom - 480 / 96 - (640 / 48) / 2;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      int x = 320, y = middle;
      while (x + dx > window.left && x + dx < window.right && y + dy > window.top && y + dy < window.bottom &&
             !near(x + dx, y + dy, gEdColours[1]))
        x += dx, y += dy;
      EXPECT_TRUE(near(x, y, gEdColours[27])) << path << ": the bar's outline toward (" << dx << ", " << dy
                                              << ") ends at (" << x << ", " << y << ")";
    }
  }
}

// Reads a picture written by golden::writeTga.
bool readTga(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels) {
  const std::string bytes = testutil::readText(path);
  if (bytes.size() < 18 || bytes[2] != 2 || uint8_t(bytes[16]) != 32) return false;
  *width = uint8_t(bytes[12]) | uint8_t(bytes[13]) << 8;
  *height = uint8_t(bytes[14]) | uint8_t(bytes[15]) << 8;
  const size_t count = size_t(*width) * size_t(*height);
  if (bytes.size() < 18 + count * 4) return false;
  pixels->resize(count);
  memcpy(pixels->data(), bytes.data() + 18, count * 4);
  for (uint32_t& p : *pixels) p &= 0xFFFFFFu;
  return true;
}

TEST_F(KitWindow, ASmallWindowHoldsItsGolden) {
  constexpr int kW = 128, kH = 96;
  auto pass = [] {
    CEditorTools::openCentredWindow(72, 36, "Kit", 0);
    CMini3D::lockFrameBuffer();
    CEditorTools::paintWindow();
    CMini3D::unlockFrameBuffer();
    CEditorTools::showFrame();
    CEditorTools::popWindow();
  };
  software(kW, kH, pass);
  ASSERT_EQ(presented.size(), 1u);
  std::vector<uint32_t> soft = presented[0];
  for (uint32_t& p : soft) p &= 0xFFFFFFu;
  EXPECT_EQ(kitedges::edgeProblem(soft, kW, kitedges::findWindow(soft, kW, kH, kW / 2, kH / 2, 0), kLight, kDark), "");
  if (golden::updating()) {
    ASSERT_TRUE(tools::makeFolders(std::filesystem::path(kGolden).parent_path().string()));
    ASSERT_TRUE(golden::writeTga(kGolden, kW, kH, soft));
    printf("golden kit window rewritten: %s\n", kGolden.c_str());
  } else {
    int width = 0, height = 0;
    std::vector<uint32_t> stored;
    ASSERT_TRUE(readTga(kGolden, &width, &height, &stored)) << kGolden;
    ASSERT_EQ(width, kW);
    ASSERT_EQ(height, kH);
    EXPECT_EQ(golden::checksum(soft), golden::checksum(stored)) << "the software frame differs from " << kGolden;
  }
  if (!backEnd(kW, kH, pass)) GTEST_SKIP() << "no OpenGL context on this machine";
  ASSERT_EQ(presented.size(), 1u);
  std::vector<uint32_t> hard = presented[0];
  for (uint32_t& p : hard) p &= 0xFFFFFFu;
  const golden::STolerance difference = golden::frameDifference(soft, hard);
  EXPECT_LE(difference.farFraction, golden::kUntextured.farFraction);
  EXPECT_LE(difference.mean, golden::kUntextured.mean);
  EXPECT_EQ(kitedges::edgeProblem(hard, kW, kitedges::findWindow(hard, kW, kH, kW / 2, kH / 2, 0), kLight, kDark), "");
}

}  // namespace kitwindowtest
