// Whole frames of the kit's windows on the software path, held against recorded hashes so that
// any change to layout, colours or drawing shows. A changed hash is checked by eye through the
// frame written beside the failure message.
#include <gtest/gtest.h>

#include <cstdio>

#include "kitfixture.h"
#include "shape/picklist.h"
#include "shape/strlist.h"

using kittest::KitTest;
using kittest::SFrameInput;

namespace {

class Golden : public KitTest {
 public:
  void expectFrame(const std::vector<uint32_t>& pixels, uint64_t expected, const char* name) {
    ASSERT_FALSE(pixels.empty()) << name;
    uint64_t got = hashPixels(pixels);
    if (got != expected) {
      // A PPM of the frame for a look.
      std::string path = std::string(::testing::TempDir()) + name + ".ppm";
      if (FILE* f = fopen(path.c_str(), "wb")) {
        fprintf(f, "P6 640 480 255\n");
        for (uint32_t p : pixels) {
          uint8_t rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
          fwrite(rgb, 1, 3, f);
        }
        fclose(f);
      }
      ADD_FAILURE() << name << ": hash 0x" << std::hex << got << " (frame in " << path << ")";
    }
  }
};

TEST_F(Golden, MessageBox) {
  captureAtFrame = 1;
  CEditorTools::message("%s", "The level is saved.");
  expectFrame(captured, 0xdb7eaa1449ea10e3ull, "message");
}

TEST_F(Golden, ThreeButtonBoxWithFocusAndHotKeys) {
  captureAtFrame = 2;
  script({{}, {"", {kEdKeyTab}}, {}});
  CEditorTools::askYesNoCancel("%s", "Save changes?");
  expectFrame(captured, 0x26c4025089114270ull, "buttons");  // the pointer at (0, 0) whole
}

TEST_F(Golden, InputBoxWithASelection) {
  captureAtFrame = 1;
  ticks = 1u << 18;  // the caret shows
  char buffer[40] = "selected";
  CEditorTools::askString("Name", buffer, sizeof buffer, 1);
  expectFrame(captured, 0xca8d49b0795f37fcull, "input");
}

TEST_F(Golden, PickListInScrollModeTwo) {
  CPickList list;
  for (int i = 0; i < 200; i++) list.addf("entry %03d\t%d", i, i * 7);
  captureAtFrame = 1;
  list.run("Choose", 5, 0);
  EXPECT_EQ(list.scrollMode, 2);
  expectFrame(captured, 0x277fbdf67b00f4afull, "picklist");
}

TEST_F(Golden, ProgressWindow) {
  CEditorTools::openPercentageWindow("Copying", kProgressText | kProgressBytes | kProgressCancel);
  ticks = 6 * 1179648;
  CEditorTools::updatePercentageWindow(512 * 1024, 1024 * 1024, "level1.pod");
  expectFrame(frame->pixels, 0x6d542540e79d2bbcull, "progress");
  CEditorTools::closePercentageWindow();
}

}  // namespace
