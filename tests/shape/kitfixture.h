// A full-screen 640 x 480 software frame, an in-memory font and a scripted shell for the kit:
// each presented frame takes the next entry of the input script.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "shape/edtools.h"
#include "softframe.h"
#include "workfolder.h"

namespace kittest {

struct SFrameInput {
  std::string chars;           // typed characters
  std::vector<int> keys;       // key table entries pressed (scan codes, +256 extended)
  bool shift = false;
  bool ctrl = false;
  int mouseX = -1, mouseY = -1;  // -1 leaves the mouse where it is
  int buttons = -1;              // -1 leaves the buttons as they are
  int wheel = 0;
};

class KitTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // The frame whose input the shell serves now.
  int frameIndex() const;
  void script(std::vector<SFrameInput> frames);
  int framesShown() const { return gFrameCounter - baseFrame; }
  // Input of this very moment, for code that reads keys without presenting a frame.
  void pressNow(std::vector<int> keys, bool shift = false, bool ctrl = false, std::string chars = "") {
    SFrameInput in;
    in.keys = std::move(keys);
    in.shift = shift;
    in.ctrl = ctrl;
    in.chars = std::move(chars);
    script({in});
    sync();
  }

  std::unique_ptr<testutil::WorkFolder> work;
  std::unique_ptr<testutil::SoftFrame> frame;
  CFont font;
  SDisplay savedDisplay;
  int baseFrame = 0;

 public:
  static KitTest* current;
  std::vector<SFrameInput> frames;
  std::map<int, int> pendingKeys;  // key -> frame index it belongs to
  std::string pendingChars;
  int charsFrame = -1;
  int32_t mouseX = 0, mouseY = 0, keyMask = 127, quit = 0, wheel = 0;
  uint8_t buttons = 0, displayToggle = 1;
  uint32_t ticks = 0;
  int cursorRefreshes = 0;
  void sync();  // loads the current frame's input
  // When the shell first reads input in this frame, the frame buffer is copied into captured.
  int captureAtFrame = -1;
  std::vector<uint32_t> captured;
  // FNV-1a over the pixels' colour channels.
  static uint64_t hashPixels(const std::vector<uint32_t>& pixels);
  int syncedFrame = -1;
};

}  // namespace kittest
