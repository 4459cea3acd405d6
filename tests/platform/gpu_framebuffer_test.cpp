/*
 * Opens the frame buffer without a window at sizes in and out of range, and checks its state, size
 * and zeroed contents until it is closed.
 */
#include <gtest/gtest.h>

#include "platform/gpu/framebuffer.h"

namespace {

TEST(FrameBuffer, SizesAndContents) {
  struct Case {
    int width, height;
    bool opens;
  } cases[] = {{640, 480, true},  {1, 1, true},     {0, 480, false},
               {640, -1, false},  {8192, 1, true},  {8193, 1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(plat::openFrameBuffer(nullptr, c.width, c.height, false), c.opens) << c.width << "x" << c.height;
    // Refusing 0 x 480 right after 1 x 1 opened must leave no buffer open.
    EXPECT_EQ(plat::frameBufferOpen(), c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(plat::frameBufferWidth(), c.width);
    // Index 307199 for 640 x 480.
    EXPECT_EQ(plat::frameBufferColour()[c.width * c.height - 1], 0u);
    EXPECT_EQ(plat::frameBufferDepth()[c.width * c.height - 1], 0);
    plat::presentFrameBuffer();  // no window: the frame stays in memory
  }
  plat::closeFrameBuffer();
  EXPECT_FALSE(plat::frameBufferOpen());
  EXPECT_EQ(plat::frameBufferColour(), nullptr);
}

}  // namespace
