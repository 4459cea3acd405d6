// Display save and restore against a recording render API table, and the window-mode switch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "platform/gpu/framebuffer.h"
#include "platform/window/msgbox.h"
#include "wincore/display.h"
#include "engine/base/settings.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace {

struct SCalls {
  int release = 0, restore = 0, close = 0, setVideoMode = 0, setVideoModeResult = 1;
  int width = 0, height = 0, bpp = 0, index = -1;
  uint8_t** rows = nullptr;
};
SCalls gCalls;

void bindSlots(bool resources, bool videoMode, bool closeDevice) {
  if (resources) {
    gRenderApi.APIDLLreleaseResources = [] { return ++gCalls.release, 1; };
    gRenderApi.APIDLLrestoreResources = [] { return ++gCalls.restore, 1; };
  }
  if (videoMode)
    gRenderApi.APIDLLsetVideoMode = [](int w, int h, int bpp, uint8_t** rows, int index) {
      gCalls.setVideoMode++;
      gCalls.width = w;
      gCalls.height = h;
      gCalls.bpp = bpp;
      gCalls.rows = rows;
      gCalls.index = index;
      return gCalls.setVideoModeResult;
    };
  if (closeDevice) gRenderApi.APIDLLcloseDevice = [] { return ++gCalls.close, 1; };
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setHeadless(true);
    gDisplay.windowMode = 1;
    // The system's cursor count lives as long as the program and every mode switch of an earlier
    // test moved it: start from a fresh program's, as the cursor checks below count from it.
    while (plat::cursorDisplayCount() > 0) plat::showCursor(false);
    while (plat::cursorDisplayCount() < 0) plat::showCursor(true);
    createMainWindow();
    gCalls = SCalls{};
    gRenderApi = SRenderApi{};
    gRenderReady = 1;
    gResourcesReleased = 0;
    gLastWindowedMode = 1;
    snprintf(gRendererDLLPath, sizeof gRendererDLLPath, "%s", "kvidx8tl.dll");
  }
  void TearDown() override {
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    setRenderBackEnd(nullptr);
    plat::closeFrameBuffer();
  }
};

TEST_F(DisplayTest, DeactivateAndReactivateReleaseAndRestoreTheResources) {
  bindSlots(true, true, true);
  testing::internal::CaptureStdout();
  videoSave();
  EXPECT_EQ(gRenderReady, 0);
  EXPECT_EQ(gResourcesReleased, 1);
  videoSave();  // a second save without a restore does nothing
  videoRestore();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "videoSave\nvideoRestore\n");
  EXPECT_EQ(gCalls.release, 1);
  EXPECT_EQ(gCalls.restore, 1);
  EXPECT_EQ(gCalls.close, 0);
  EXPECT_EQ(gCalls.setVideoMode, 0);
  EXPECT_EQ(gRenderReady, 1);
  EXPECT_EQ(gResourcesReleased, 0);
  EXPECT_EQ(plat::getFocus(), gMainWindowHandle);
}

TEST_F(DisplayTest, RestoreWithoutASaveSetsTheVideoModeAgain) {
  bindSlots(true, true, false);
  gDisplay.width = 800;
  gDisplay.height = 600;
  gDisplay.bpp = 32;
  videoRestore();
  EXPECT_EQ(gCalls.restore, 0);
  EXPECT_EQ(gCalls.setVideoMode, 1);
  EXPECT_EQ(gCalls.width, 800);
  EXPECT_EQ(gCalls.height, 600);
  EXPECT_EQ(gCalls.bpp, 32);
  EXPECT_EQ(gCalls.rows, gFrameBufferRows);
  EXPECT_EQ(gCalls.index, 0);
  EXPECT_EQ(gRenderReady, 1);

  gCalls.setVideoModeResult = 0;  // the mode is refused: draw in software
  videoRestore();
  EXPECT_EQ(gRenderReady, 0);
}

TEST_F(DisplayTest, WithoutResourceSlotsTheDeviceIsClosedUnlessItIsTheOpenGLOne) {
  bindSlots(false, true, true);
  gDisplay.windowMode = 0;
  videoSave();
  EXPECT_EQ(gCalls.close, 1);
  EXPECT_EQ(gRenderReady, 0);
  EXPECT_EQ(gResourcesReleased, 0);
  EXPECT_TRUE(plat::isMinimized(gMainWindowHandle));  // full screen gives the screen back
  videoRestore();
  EXPECT_EQ(gCalls.setVideoMode, 1);
  EXPECT_EQ(gRenderReady, 1);

  snprintf(gRendererDLLPath, sizeof gRendererDLLPath, "%s", "KVIGL.DLL");
  gDisplay.windowMode = 1;
  videoSave();
  EXPECT_EQ(gCalls.close, 1);  // the OpenGL back end keeps its device
  EXPECT_EQ(gRenderReady, 1);
  videoRestore();
  EXPECT_EQ(gCalls.setVideoMode, 1);
  EXPECT_EQ(gRenderReady, 1);

  gRenderApi = SRenderApi{};
  snprintf(gRendererDLLPath, sizeof gRendererDLLPath, "%s", "kvidx8tl.dll");
  videoRestore();  // no renderer at all
  EXPECT_EQ(gRenderReady, 0);
}

TEST_F(DisplayTest, FullScreenBeforeTheRendererIsBoundTakesTheLastWindowedMode) {
  setRenderBackEnd([](SRenderApi*) {});  // a back end exists but is not bound yet
  setWindowedMode(2);
  EXPECT_EQ(gDisplay.windowMode, 2);
  setWindowedMode(0);
  EXPECT_EQ(gDisplay.windowMode, 1);  // the last windowed mode, 1 at start
}

TEST_F(DisplayTest, ModeSwitchesRememberTheWindowedModeAndTheCursor) {
  // No back end at all: the software frame buffer can go full screen.
  setWindowedMode(2);
  int shown = plat::cursorDisplayCount();
  setWindowedMode(2);  // the current mode: nothing, not even the cursor
  EXPECT_EQ(plat::cursorDisplayCount(), shown);
  setWindowedMode(0);
  EXPECT_EQ(gDisplay.windowMode, 0);
  EXPECT_EQ(gLastWindowedMode, 2);
  EXPECT_LT(plat::cursorDisplayCount(), 0);
  setWindowedMode(gLastWindowedMode);
  EXPECT_EQ(gDisplay.windowMode, 2);
  EXPECT_EQ(plat::cursorDisplayCount(), shown);
}

}  // namespace
