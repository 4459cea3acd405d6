// Device, windows and video modes: adapters, scenes, composing and presenting, the back-buffer
// lock for the software path, clears, focus loss and return.
#include "d3dfixture.h"

#include "engine/render/texfile.h"

using namespace d3dtest;

namespace {

// The arrays start out uninitialised, so the count is asserted to be 1 before entry 0 is read; the
// other fifteen entries may hold anything.
TEST_F(Backend, ListsOneAdapterWithTheDriversName) {
  int count = 0;
  const char* drivers[16];
  const char* descriptions[16];
  uint32_t vendors[16], devices[16];
  ASSERT_EQ(getRenderAdapters(&count, drivers, descriptions, vendors, devices), 1);
  ASSERT_EQ(count, 1);
  EXPECT_GT(strlen(descriptions[0]), 0u);
  EXPECT_STRNE(descriptions[0], "BOGUS ENTRY");
}

// Scenes do not nest: a second begin and a second end are each answered with 0. The quad's corners
// are inclusive, x 2 to 9 and y 3 to 7, so pixel (9, 7) is still orange while (9, 8) and (10, 3),
// one step outside, keep the clear colour.
TEST_F(Backend, ScenesDrawStraightIntoTheBackBufferAndPresentShowsThemAsDrawn) {
  ASSERT_EQ(gRenderApi.APIDLLbeginScene(), 1);
  // The refused begin must leave the first scene open, since the clear and the quad below are
  // drawn into it.
  EXPECT_EQ(gRenderApi.APIDLLbeginScene(), 0);
  CMini3D::setColour(0x204060);
  CMini3D::clear(0x11);
  quad(2, 3, 9, 7, 0xFFFF8000u);
  ASSERT_EQ(gRenderApi.APIDLLendScene(), 1);
  EXPECT_EQ(gRenderApi.APIDLLendScene(), 0);
  auto s = scene();
  EXPECT_EQ(rgb(s[3 * kWidth + 2]), 0xFF8000u);
  EXPECT_EQ(rgb(s[7 * kWidth + 9]), 0xFF8000u);
  EXPECT_EQ(rgb(s[8 * kWidth + 9]), 0x204060u);
  EXPECT_EQ(rgb(s[3 * kWidth + 10]), 0x204060u);
  EXPECT_EQ(gRenderApi.APIDLLpresent(), 1);
  // Whole words are compared here, alpha included, so the present may not change even the unused
  // byte.
  EXPECT_EQ(presented(), s);
}

// Locking points the entries of gFrameBufferRows into the back buffer until the unlock puts the
// old pointers back. Locks are not counted: two locks both succeed, one unlock ends them, and the
// next unlock returns 0.
TEST_F(Backend, LockedBackBufferTakesSoftwarePixelsOverTheComposedFrame) {
  gRenderApi.APIDLLbeginScene();
  CMini3D::setColour(0x102030);
  CMini3D::clear(0x11);
  gRenderApi.APIDLLendScene();
  uint8_t* saved = gFrameBufferRows[5];
  ASSERT_EQ(gRenderApi.APIDLLlockBackBuffer(), 1);
  EXPECT_EQ(gRenderApi.APIDLLlockBackBuffer(), 1);
  auto* row = reinterpret_cast<uint32_t*>(gFrameBufferRows[5]);
  // The scene's clear colour can be read through the locked row, so the finished frame is in the
  // locked memory before the software path writes over it.
  EXPECT_EQ(rgb(row[7]), 0x102030u);
  row[7] = 0xFFABCDEFu;
  ASSERT_EQ(gRenderApi.APIDLLunlockBackBuffer(), 1);
  EXPECT_EQ(gRenderApi.APIDLLunlockBackBuffer(), 0);
  EXPECT_EQ(gFrameBufferRows[5], saved);
  // The present after a lock does not compose again.
  gRenderApi.APIDLLpresent();
  auto p = presented();
  // Pixel 7 was overwritten through the lock and its neighbour 8 was not: the present has to show
  // both, the software pixel and the scene around it.
  EXPECT_EQ(rgb(p[5 * kWidth + 7]), 0xABCDEFu);
  EXPECT_EQ(rgb(p[5 * kWidth + 8]), 0x102030u);
}

// A window taller than 2048 rows (a 2160-line display): the unlock gives back every row the lock
// pointed into the back buffer, none is left pointing at surface memory a mode change frees.
TEST_F(Backend, UnlockRestoresEveryRowOfATallWindow) {
  // Only the height matters here, so the width is kept at 8 pixels. The row table itself must hold
  // at least 2160 pointers for this mode.
  constexpr int kTall = 2160;
  ASSERT_EQ(gRenderApi.APIDLLsetVideoMode(8, kTall, 32, gFrameBufferRows, 0), 1);
  std::vector<uint8_t*> before(gFrameBufferRows, gFrameBufferRows + kTall);
  ASSERT_EQ(gRenderApi.APIDLLlockBackBuffer(), 1);
  EXPECT_NE(gFrameBufferRows[kTall - 1], before[kTall - 1]);  // the software path writes there now
  ASSERT_EQ(gRenderApi.APIDLLunlockBackBuffer(), 1);
  // An assertion stops at the first wrong row, where an expectation could report up to 2160 of
  // them.
  for (int y = 0; y < kTall; y++) ASSERT_EQ(gFrameBufferRows[y], before[size_t(y)]) << "row " << y;
}

// With the stencil mode on, the quad leaves 1 in the pixels it covers, (5, 5) among them. Depth
// and stencil share one surface, and a clear that asks for depth alone must still bring that value
// back to 0, or stencil counts would carry over into later drawing.
TEST_F(Backend, ClearingDepthClearsStencilToo) {
  gRenderApi.APIDLLbeginScene();
  gRenderApi.APIDLLsetStencilMode(1);
  gRenderApi.APIDLLsetStencilTest(1);
  gRenderApi.APIDLLsetStencilPass(1);
  quad(0, 0, 10, 10, 0xFFFFFFFFu);
  std::vector<uint8_t> stencil(size_t(kWidth) * kHeight);
  plat::gpu::readStencil(plat::gpu::autoDepthStencil(), kWidth, kHeight, stencil.data());
  EXPECT_EQ(stencil[5 * kWidth + 5], 1);
  gRenderApi.APIDLLclear(2, 0);
  plat::gpu::readStencil(plat::gpu::autoDepthStencil(), kWidth, kHeight, stencil.data());
  EXPECT_EQ(stencil[5 * kWidth + 5], 0);
  gRenderApi.APIDLLsetStencilMode(0);
  gRenderApi.APIDLLendScene();
}

// A refused present is reported as success, so callers cannot learn from the result that the frame
// was dropped. What counts is that the device survives and the next scene opens. TearDown takes
// the refusal back, also when an expectation fails.
TEST_F(Backend, ALostDevicePresentDropsTheFrameAndKeepsState) {
  plat::gpu::setRefusals(int(plat::gpu::Refuse::Present));
  EXPECT_EQ(gRenderApi.APIDLLpresent(), 1);
  EXPECT_TRUE(plat::gpu::deviceExists());
  EXPECT_EQ(gRenderApi.APIDLLbeginScene(), 1);
  gRenderApi.APIDLLendScene();
}

TEST_F(Backend, ExtraWindowsOnlyWindowedAndAtMostFive) {
  // Window 0 is the main window, so extra windows are numbered from 1 in the order they are
  // created, and 0 is free to mean failure.
  for (int i = 1; i <= 5; i++) EXPECT_EQ(gRenderApi.APIDLLcreateWindow(32, 16, 32, gFrameBufferRows, nullptr), i);
  EXPECT_EQ(gRenderApi.APIDLLcreateWindow(32, 16, 32, gFrameBufferRows, nullptr), 0);
  EXPECT_EQ(gRenderApi.APIDLLselectWindow(3, gFrameBufferRows), 1);
  EXPECT_EQ(gRenderApi.APIDLLdestroyWindow(3), 1);
  // Once destroyed, number 3 can be neither destroyed again nor selected; number 6 lies beyond the
  // last possible window.
  EXPECT_EQ(gRenderApi.APIDLLdestroyWindow(3), 0);
  EXPECT_EQ(gRenderApi.APIDLLselectWindow(3, gFrameBufferRows), 0);
  EXPECT_EQ(gRenderApi.APIDLLselectWindow(6, gFrameBufferRows), 0);
  EXPECT_EQ(gRenderApi.APIDLLselectWindow(0, gFrameBufferRows), 1);
  gRenderApi.APIDLLsetWindow(nullptr, 0);
  // Only four extra windows are left after the destroy above, so this refusal comes from the
  // full-screen setting and not from the limit of five.
  EXPECT_EQ(gRenderApi.APIDLLcreateWindow(32, 16, 32, gFrameBufferRows, nullptr), 0);
  gRenderApi.APIDLLsetWindow(nullptr, 1);
}

TEST_F(Backend, FocusLossReleasesEveryResourceAndReturnRebuildsThem) {
  STextureEntry entry{};
  uint32_t texels[16];
  for (uint32_t& t : texels) t = 0xFF00FF00u;
  entry.format = kTexTrueColour;
  entry.width = entry.height = 4;
  entry.texels = reinterpret_cast<uint8_t*>(texels);
  // The texture is created but its texels are not loaded; creation alone is enough for it to be
  // counted.
  int handle = gRenderApi.APIDLLcreateTexture(&entry, 0);
  ASSERT_GE(handle, 1);
  EXPECT_EQ(gRenderApi.APIDLLcountTextures(4), 1);
  EXPECT_EQ(gRenderApi.APIDLLreleaseResources(), 1);
  EXPECT_EQ(gD3D.windows[0]->sceneTexture, nullptr);
  EXPECT_EQ(gD3DRes.normalCube, nullptr);
  EXPECT_EQ(gTextureRecords[handle].texture, nullptr);
  EXPECT_EQ(gRenderApi.APIDLLreleaseResources(), 1);  // twice is harmless
  EXPECT_EQ(gRenderApi.APIDLLrestoreResources(), 1);
  EXPECT_NE(gD3D.windows[0]->sceneTexture, nullptr);
  EXPECT_EQ(gD3DRes.renderTextureCount, 3);
  // Restoring rebuilds the back end's own resources only. The texture made above is gone from the
  // count, so whoever owns the texels has to create it again.
  EXPECT_EQ(gRenderApi.APIDLLcountTextures(4), 0);
  EXPECT_EQ(gRenderApi.APIDLLbeginScene(), 1);
  gRenderApi.APIDLLendScene();
}

// Opening fills in no device; that takes a video mode, which is not set here. Present still
// answers 1, as it does for a lost device, while selecting window 0 and beginning a scene answer
// 0. The table is a local one, so gRenderApi stays as it was.
TEST(BackendUnbound, OpenLeavesNoDevice) {
  if (!plat::gpu::openGLAvailable()) GTEST_SKIP();
  SRenderApi api{};
  fillRenderApi(&api);
  ASSERT_EQ(api.APIDLLopen(nullptr, nullptr), 1);
  EXPECT_EQ(api.APIDLLpresent(), 1);
  EXPECT_EQ(api.APIDLLselectWindow(0, gFrameBufferRows), 0);
  EXPECT_EQ(api.APIDLLbeginScene(), 0);
  api.APIDLLclose();
}

TEST(BackendDeath, VideoModeOfAMissingWindowIsFatal) {
  if (!plat::gpu::openGLAvailable()) GTEST_SKIP();
  SRenderApi api{};
  fillRenderApi(&api);
  api.APIDLLopen(nullptr, nullptr);
  // The fatal call runs in a child process, so the back end in this process is still open
  // afterwards and has to be closed below.
  EXPECT_DEATH(api.APIDLLsetVideoMode(64, 48, 32, gFrameBufferRows, 2), "Invalid window 2.");
  api.APIDLLclose();
}

}  // namespace

namespace {

TEST_F(Backend, FullScreenModesComeFromTheAdaptersList) {
  // Full screen has to be chosen before the mode is set, because the check against the adapter's
  // list belongs to full-screen modes.
  gRenderApi.APIDLLsetWindow(nullptr, 0);
  ASSERT_EQ(gRenderApi.APIDLLsetVideoMode(640, 480, 16, gFrameBufferRows, 0), 1);
  EXPECT_EQ(gD3D.presentParams.backBufferFormat, plat::gpu::Format::R5G6B5);
  EXPECT_EQ(gD3D.presentParams.autoDepthFormat, plat::gpu::Format::D16);
  EXPECT_EQ(gD3D.presentParams.presentInterval, 2);
  // The software path writes 32-bit pixels into the locked back buffer whatever the mode.
  ASSERT_EQ(gRenderApi.APIDLLlockBackBuffer(), 1);
  // This is the last pixel of the last row, so the write reaches the very end of the locked memory
  // and would overrun a buffer sized for 16-bit pixels.
  reinterpret_cast<uint32_t*>(gFrameBufferRows[479])[639] = 0xFFFFFFFFu;
  // A row takes 640 * 4 = 2560 bytes, not the 1280 that the R5G6B5 back buffer would need.
  EXPECT_EQ(gFrameBufferRows[1] - gFrameBufferRows[0], 640 * 4);
  gRenderApi.APIDLLunlockBackBuffer();
  // The second mode replaces the first on the same window, and both the colour and the depth
  // format have to follow the new bit depth.
  ASSERT_EQ(gRenderApi.APIDLLsetVideoMode(800, 600, 32, gFrameBufferRows, 0), 1);
  EXPECT_EQ(gD3D.presentParams.backBufferFormat, plat::gpu::Format::X8R8G8B8);
  EXPECT_EQ(gD3D.presentParams.autoDepthFormat, plat::gpu::Format::D24S8);
  // The expected text is a regular expression, hence the escaped brackets round the two setting
  // names.
  EXPECT_DEATH(gRenderApi.APIDLLsetVideoMode(641, 480, 32, gFrameBufferRows, 0),
               "Can't find valid video mode for 641x480\n\nThe size is set in system.quelmar.ini "
               "\\(gamePIXX, gamePIXY\\). Start the game as \"quelmar /options\" to choose another.");
  gRenderApi.APIDLLsetWindow(nullptr, 1);
}

}  // namespace
