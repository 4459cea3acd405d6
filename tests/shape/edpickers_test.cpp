#include "shape/edpickers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kitedges.h"
#include "kitfixture.h"
#include "podfixture.h"
#include "tools/lib/files.h"

using kittest::KitTest;
using kittest::SFrameInput;

namespace {

// An uncompressed 32-bit TGA of the size.
std::vector<uint8_t> tga(int width, int height) {
  std::vector<uint8_t> b(18, 0);
  b[2] = 2;
  b[12] = uint8_t(width), b[13] = uint8_t(width >> 8);
  b[14] = uint8_t(height), b[15] = uint8_t(height >> 8);
  b[16] = 32;
  b[17] = 8 | 0x20;
  b.resize(18 + size_t(width) * size_t(height) * 4, 0x80);
  return b;
}

class Pickers : public KitTest {
 public:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(tools::makeFolders(work->path() + "/art"));
  }
  void TearDown() override {
    freeImageInfoCache();
    KitTest::TearDown();
  }
  void writeImage(const std::string& name, int w, int h) {
    std::vector<uint8_t> bytes = tga(w, h);
    ASSERT_TRUE(tools::writeFile(work->path() + "/art/" + name, bytes.data(), bytes.size()));
  }
};

TEST_F(Pickers, ANonSquarePictureIsCheckedButFails) {
  writeImage("wide.tga", 128, 64);
  writeImage("square.tga", 64, 64);
  CPickerItem_image wide, square;
  snprintf(wide.path, sizeof wide.path, "art\\wide.tga");
  snprintf(square.path, sizeof square.path, "art\\square.tga");
  EXPECT_TRUE(wide.check());
  EXPECT_FALSE(wide.load());
  EXPECT_TRUE(square.check());
  EXPECT_TRUE(isTextureSized(&square));
  char text[40];
  wide.describe(text, sizeof text);
  EXPECT_STREQ(text, "128x64 32-bit");
  EXPECT_EQ(getImageInfo("art\\missing.tga", false), nullptr);
  EXPECT_EQ(getImageInfo("art\\square.tga", true)->status, 2) << "cached";
}

// A picture fills its cell to the cell's last column and row, where the focus frame is drawn,
// and nothing beyond.
TEST_F(Pickers, APictureFillsItsCellToItsLastColumnAndRow) {
  writeImage("square.tga", 64, 64);
  CPickerItem_image square;
  snprintf(square.path, sizeof square.path, "art\\square.tga");
  ASSERT_TRUE(square.check());
  ASSERT_TRUE(square.load());
  const uint32_t background = frame->at(0, 0);
  square.draw(100, 120, 163, 183);
  for (auto [x, y] : {std::pair{100, 150}, {163, 150}, {130, 120}, {130, 183}, {163, 183}})
    EXPECT_NE(frame->at(x, y), background) << x << ", " << y;
  for (auto [x, y] : {std::pair{99, 150}, {164, 150}, {130, 119}, {130, 184}})
    EXPECT_EQ(frame->at(x, y), background) << x << ", " << y;
}

// The scroll bar along the bottom of the picker shows all four lines of its outline.
TEST_F(Pickers, TheScrollBarShowsItsFourLines) {
  // The window's face around the bar stays black (a fill keeps black exactly); nothing inside the
  // bar is black.
  gEdColours[26] = 0xFF800000;  // the well
  gEdColours[30] = 0xFF404040;  // the arrows
  captureAtFrame = 1;
  script({{}, {}, {"\x1b"}});
  char name[64] = "";
  EXPECT_EQ(CEditorTools::pickImage("Pick", name, sizeof name, 0, nullptr, nullptr), 0);
  ASSERT_EQ(captured.size(), size_t(640 * 480));
  const kitedges::SEdges window = kitedges::findWindow(captured, 640, 480, 320, 240, 0xFF101010);
  // The client area ends H / 96 inside the frame; the bar is its bottom W / 48 rows.
  const int barMiddle = window.bottom - 480 / 96 - (640 / 48) / 2;
  const kitedges::SEdges bar = kitedges::findWindow(captured, 640, 480, 320, barMiddle, gEdColours[1]);
  EXPECT_EQ(kitedges::edgeProblem(captured, 640, bar, gEdColours[27], gEdColours[27]), "");
}

TEST_F(Pickers, APictureInAPodAndOnTheDiskIsShownOnce) {
  testutil::PodHooks hooks;
  std::vector<uint8_t> bytes = tga(64, 64);
  std::string pod = work->path() + "/art.pod";
  testutil::writeTestPod(pod, tools::PodLayout::Pod2, {{"art\\both.tga", bytes, 1000}});
  ASSERT_TRUE(hooks.mount(pod));
  writeImage("both.tga", 64, 64);
  writeImage("disk.tga", 64, 64);
  static char names[10][260];
  int count = 0;
  listPickerNames("*.raw;*.tga", names, &count, 10);
  ASSERT_EQ(count, 2) << names[0] << " " << names[1] << " " << names[2];
  EXPECT_STREQ(names[0], "both.tga");
  EXPECT_STREQ(names[1], "disk.tga");
}

TEST_F(Pickers, EnterAnswersTheStartingPictureAndNothingScriptedCancels) {
  writeImage("a.tga", 64, 64);
  writeImage("b.tga", 128, 64);
  char name[64] = "b.tga";
  script({{}, {}, {"\r"}});
  EXPECT_EQ(CEditorTools::pickImage("Pick", name, sizeof name, 1, nullptr, nullptr), 1);
  EXPECT_STREQ(name, "b.tga");
  script({});
  EXPECT_EQ(CEditorTools::pickImage("Pick", name, sizeof name, 0, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "b.tga");
  EXPECT_EQ(CEditorTools::windowDepth(), 0);
}

}  // namespace
