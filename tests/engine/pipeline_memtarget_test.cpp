// Coverage drawing into a caller's pixel block.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "golden/softframe_fixture.h"

namespace {

class MemoryTarget : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    lookForward();
    CMini3D::setCullMode(kCullOff);
  }
  void TearDown() override {
    CMini3D::endMemoryTarget();
    SoftFrame::TearDown();
  }
};

SDX8LVertex at3(float x, float y, float z) { return SDX8LVertex{x, y, z, 0, 0xFFFFFFFF, 0, 0, 0}; }

TEST_F(MemoryTarget, VertexAtTheEyeAbandonsTheWholeList) {
  std::vector<uint32_t> block(32 * 32, 0x00FFFFFFu);
  CMini3D::setMemoryTarget32(32, 32, block.data(), 0);
  lookForward();
  const SDX8LVertex v[4] = {at3(-1, -1, 5), at3(1, -1, 5), at3(0, 1, 5), at3(0, 0, 0.5f)};
  const uint16_t idx[3] = {0, 1, 2};  // the near vertex is not even used
  CMini3D::polyList(v, 4, idx, 1);
  for (uint32_t p : block) ASSERT_EQ(p, 0x00FFFFFFu);
  CMini3D::polyList(v, 3, idx, 1);
  EXPECT_EQ(block[16 * 32 + 15], 0xFF000000u);
}

// A parallel-projected quad from screen x0 to x1 over rows 2 to 8 (screen x = 15.5 + x), wound
// one way or the other.
void drawQuad(float x0, float x1, bool reversed = false) {
  const SDX8LVertex v[4] = {at3(x0 - 15.5f, 13.5f, 5), at3(x1 - 15.5f, 13.5f, 5), at3(x1 - 15.5f, 7.2f, 5),
                            at3(x0 - 15.5f, 7.2f, 5)};
  const uint16_t forward[6] = {0, 1, 2, 0, 2, 3}, backward[6] = {0, 2, 1, 0, 3, 2};
  CMini3D::polyList(v, 4, reversed ? backward : forward, 2);
}

TEST_F(MemoryTarget, EightBitRowsAreClearedBetweenTheEdges) {
  std::vector<uint8_t> block(32 * 32, 0xAA);
  CMini3D::setMemoryTarget8(32, 32, block.data(), 1);
  lookForward();
  drawQuad(9.5f, 19.5f);  // edges at 10.0 and 20.0 after the half-pixel offset
  for (int x = 0; x < 32; x++) EXPECT_EQ(block[5 * 32 + x], x >= 10 && x < 20 ? 0 : 0xAA) << x;
  EXPECT_EQ(block[12 * 32 + 12], 0xAA);  // below the quad
}

TEST_F(MemoryTarget, SpanEndsAreDarkenedByTheirCover) {
  std::vector<uint32_t> block(32 * 32, 0x00C8C8C8u);
  CMini3D::setMemoryTarget32(32, 32, block.data(), 1);
  lookForward();
  drawQuad(10.0f, 19.75f);  // 10.5 and 20.25 after the offset
  EXPECT_EQ(block[4 * 32 + 9], 0x00646464u);  // half covered
  EXPECT_EQ(block[4 * 32 + 10], 0xFF000000u);
  EXPECT_EQ(block[4 * 32 + 19], 0xFF000000u);
  EXPECT_EQ(block[4 * 32 + 20], 0x00959595u);  // a quarter covered: 191/256 left
  EXPECT_EQ(block[4 * 32 + 21], 0x00C8C8C8u);
}

// A triangle crossing the block's left or right edge covers its rows up to that edge, whichever
// way it is wound.
TEST_F(MemoryTarget, SpansCrossingTheBlocksEdgesAreKeptWhateverTheWinding) {
  struct Case {
    float x0, x1;
    int first, last;  // bytes cleared in a covered row
  } cases[] = {{-5.5f, 9.5f, 0, 9}, {19.5f, 39.5f, 20, 30}};
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.x0 << ".." << c.x1 << (reversed ? " reversed" : ""));
      std::vector<uint8_t> block(32 * 32, 0xAA);
      CMini3D::setMemoryTarget8(32, 32, block.data(), 1);
      lookForward();
      drawQuad(c.x0, c.x1, reversed);
      for (int row = 0; row < 32; row++) {
        if (row == 8) continue;  // the quad's last, partly covered row
        const bool covered = row >= 2 && row <= 7;
        for (int x = 0; x < 32; x++)
          ASSERT_EQ(block[size_t(row) * 32 + x], covered && x >= c.first && x <= c.last ? 0 : 0xAA)
              << "row " << row << " x " << x;
      }
      CMini3D::endMemoryTarget();
    }
  }
}

// A colour clear into a block narrower than the display clears the block's rows and nothing past
// them.
TEST_F(MemoryTarget, ColourClearStaysInsideTheBlock) {
  constexpr int kBlockWidth = 16, kBlockRows = 8;
  ASSERT_LT(kBlockWidth, width());
  std::fill(colour.begin(), colour.end(), 0x11223344u);
  for (bool eightBit : {false, true}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "32-bit");
    const int bytesPerPixel = eightBit ? 1 : 4;
    const size_t blockBytes = size_t(kBlockWidth) * kBlockRows * bytesPerPixel;
    std::vector<uint8_t> memory(blockBytes + size_t(width()) * 4, 0x5A);  // the block, then what follows it
    if (eightBit)
      CMini3D::setMemoryTarget8(kBlockWidth, kBlockRows, memory.data(), 0);
    else
      CMini3D::setMemoryTarget32(kBlockWidth, kBlockRows, reinterpret_cast<uint32_t*>(memory.data()), 0);
    CMini3D::clear(1);
    CMini3D::endMemoryTarget();
    for (size_t i = 0; i < memory.size(); i++) ASSERT_EQ(memory[i], i < blockBytes ? 0 : 0x5A) << "byte " << i;
    for (uint32_t p : colour) ASSERT_EQ(p, 0x11223344u);  // the frame buffer's own rows untouched
  }
}

// A second target set before the end (shorter or taller than the first) still ends on the frame
// buffer: a clear afterwards clears the whole frame and neither block.
TEST_F(MemoryTarget, ASecondTargetBeforeTheEndStillEndsOnTheFrameBuffer) {
  constexpr int kBlockWidth = 16;
  const struct {
    int firstRows, secondRows;
  } cases[] = {{24, 8}, {8, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstRows << " rows, then " << c.secondRows);
    std::fill(colour.begin(), colour.end(), 0x11223344u);
    std::vector<uint32_t> first(size_t(kBlockWidth) * c.firstRows, 0x5A5A5A5Au);
    std::vector<uint32_t> second(size_t(kBlockWidth) * c.secondRows, 0x5A5A5A5Au);
    CMini3D::setMemoryTarget32(kBlockWidth, c.firstRows, first.data(), 0);
    CMini3D::setMemoryTarget32(kBlockWidth, c.secondRows, second.data(), 0);
    CMini3D::endMemoryTarget();
    CMini3D::clear(1);
    for (uint32_t p : first) ASSERT_EQ(p, 0x5A5A5A5Au);
    for (uint32_t p : second) ASSERT_EQ(p, 0x5A5A5A5Au);
    for (int y = 0; y < height(); y++)
      for (int x = 0; x < width(); x++) ASSERT_EQ(at(x, y), 0u) << x << ", " << y;
  }
}

}  // namespace
