#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/draw/mini3d.h"
#include "engine/draw/screenshot.h"
#include "engine/render/imagefile.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/gpu/framebuffer.h"
#include "platform/window/msgbox.h"
#include "testutil.h"
#include "tools/lib/texwriter.h"
#include "workfolder.h"
#include "wincore/window.h"

namespace {

// Reads a picture back through the image layer; false when it does not read.
bool readPicture(const std::string& path, CImageFile& image) {
  char errorText[kImageErrorSize];
  image.setFileName(path.c_str());
  return image.read(errorText) != 0;
}

// The software fill's white modulation scales a colour by 254/256, and it leaves alpha alone:
// compare red, green and blue within one step.
bool nearColour(uint32_t got, uint32_t want) {
  for (int shift = 0; shift < 24; shift += 8) {
    int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
    if (a < b - 1 || a > b + 1) return false;
  }
  return true;
}

// The white texture that untextured drawing binds, where the texture cache looks for it.
void writeWhiteTexture(const std::string& folder) {
  tools::STexImage white;
  white.format = 3;
  white.width = white.height = 1;
  white.colours = {0xFFFFFFFF};
  std::filesystem::create_directories(folder + "/art");
  ASSERT_TRUE(tools::writeTexFile(folder + "/art/WHITE.tex", white));
}

// Headless, with no renderer: the software frame buffer is the display.
TEST(SoftwareFrameBuffer, OpensClearsPresentsAndShutsDown) {
  testutil::WorkFolder folder;
  writeWhiteTexture(folder.path());
  initTextureCache(1024);
  plat::setHeadless(true);
  gDisplay.windowMode = 1;
  createMainWindow();
  CMini3D::init();
  gDisplay.windowMode = 0;
  ASSERT_EQ(CMini3D::openRenderer(), 1);
  EXPECT_EQ(isRenderApiBound(), 0);
  EXPECT_EQ(gRenderReady, 0);
  EXPECT_EQ(gDisplay.width, 640);
  EXPECT_EQ(gDisplay.height, 480);
  EXPECT_EQ(gDisplay.bpp, 32);
  ASSERT_TRUE(plat::frameBufferOpen());
  EXPECT_EQ(gFrameBufferRows[0], reinterpret_cast<uint8_t*>(plat::frameBufferColour()));
  EXPECT_EQ(gFrameBufferRows[479], reinterpret_cast<uint8_t*>(plat::frameBufferColour() + 479 * 640));
  EXPECT_EQ(gFrameBufferRows[480], CMini3D::scratchLine);  // below the frame: the harmless line
  EXPECT_EQ(gDepthBufferRows[480], nullptr);

  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) gDepthBufferRows[y][x] = 1234;
  CMini3D::beginScene();
  CMini3D::setColourARGB(0xFF336699);
  CMini3D::clear(0x13);
  CMini3D::fillRect(0, 0, 639, 479);  // the software clear is black: the colour comes as a rectangle
  CMini3D::endScene();
  int frames = gFrameCounter;
  CMini3D::present();
  CMini3D::present();
  EXPECT_EQ(gFrameCounter, frames + 2);

  const uint32_t* colour = plat::frameBufferColour();
  const int32_t* depth = plat::frameBufferDepth();
  for (int i = 0; i < 640 * 480; i++) {
    ASSERT_TRUE(nearColour(colour[i], 0xFF336699u)) << i << ": " << std::hex << colour[i];
    ASSERT_EQ(depth[i], 0) << i;
  }

  testutil::TempFolder dir;
  std::string shot = dir / "shot.tga";
  ASSERT_TRUE(writeScreenshot(shot.c_str()));
  CImageFile picture;
  ASSERT_TRUE(readPicture(shot, picture));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  EXPECT_TRUE(nearColour(picture.getPixel(0, 0), 0xFF336699u));
  EXPECT_TRUE(nearColour(picture.getPixel(639, 479), 0xFF336699u));

  CMini3D::closeRenderer();
  EXPECT_FALSE(plat::frameBufferOpen());
  EXPECT_EQ(gFrameBufferRows[0], nullptr);
  EXPECT_FALSE(writeScreenshot((dir / "none.tga").c_str()));
  CMini3D::freeMemory();
  EXPECT_EQ(CMini3D::getScratchVertices(), nullptr);
  freeTextureCache();
}

TEST(SoftwareFrameBuffer, RefusesModesBeyondItsRows) {
  plat::setHeadless(true);
  createMainWindow();
  gWindowGeometry.fullScreenWidth = 640;
  gWindowGeometry.fullScreenHeight = kFrameRows + 1;
  gDisplay.windowMode = 0;
  EXPECT_FALSE(gMainRenderWindow->applyVideoMode());
  EXPECT_FALSE(plat::frameBufferOpen());
  gWindowGeometry.fullScreenHeight = 1440;
  gWindowGeometry.fullScreenWidth = 2560;
  EXPECT_TRUE(gMainRenderWindow->applyVideoMode());
  EXPECT_EQ(plat::frameBufferWidth(), 2560);
  EXPECT_EQ(gFrameBufferRows[1439], reinterpret_cast<uint8_t*>(plat::frameBufferColour() + 1439 * 2560));
  gWindowGeometry = SWindowGeometry{};
  plat::closeFrameBuffer();
}

// The program itself, headless: it draws and presents its frames (through the hardware back end
// where a GPU context can be had, else in software); with no input script to drive the menus it
// leaves the title menu's third frame as frontend.tga and ends normally.
TEST(HeadlessProgram, DrawsItsFrames) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("runFrontEnd: "), std::string::npos) << r.output;
  CImageFile picture;
  ASSERT_TRUE(readPicture(dir / "frontend.tga", picture));
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  // The title's pictures, not a cleared screen: more than one colour over the frame.
  const uint32_t corner = picture.getPixel(0, 0);
  int other = 0;
  for (int y = 0; y < 480; y += 8)
    for (int x = 0; x < 640; x += 8) other += !nearColour(picture.getPixel(x, y), corner);
  EXPECT_GT(other, 80 * 60 / 20);
}

}  // namespace
