/*
 * Checks how CQuadBuilder batches quads into triangle lists. The fixture swaps the builder's
 * static draw hook for a recorder and puts it back afterwards; tests feed quads through and
 * inspect the recorded calls.
 */
#include "engine/draw/quadlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SCall {
  int vertexCount;
  int triangleCount;
  std::vector<uint16_t> indices;
  float firstX;
};
std::vector<SCall> gCalls;

// Copies the indices and the first x, so the checks don't rely on the builder's buffers after the
// call.
int recordList(const SDX8LVertex* v, int vertexCount, const uint16_t* indices, int triangleCount) {
  gCalls.push_back({vertexCount, triangleCount, std::vector<uint16_t>(indices, indices + triangleCount * 3), v[0].x});
  return 0;
}

class QuadBuilderTest : public testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    saved_ = CQuadBuilder::drawList;
    CQuadBuilder::drawList = recordList;
  }
  void TearDown() override { CQuadBuilder::drawList = saved_; }

  static void drawQuads(int count) {
    CQuadBuilder quads;
    for (int i = 0; i < count; i++) {
      SDX8LVertex* v = quads.nextQuad();
      for (int c = 0; c < 4; c++) v[c] = SDX8LVertex{float(i), float(c), 0, 0, 0xFFFFFFFF, 0, 0, 0};
      quads.addQuad();
      if (quads.needsFlush()) quads.flush();
    }
    // Draws the remainder. With nothing pending it makes no call, which is why 0 quads give none
    // and 255 give just one.
    quads.flush();
  }

  CQuadBuilder::DrawList saved_ = nullptr;
};

TEST_F(QuadBuilderTest, BatchesOfTwoHundredFiftyFiveQuads) {
  struct {
    int quads;
    std::vector<int> perCall;
  } cases[] = {{0, {}}, {1, {1}}, {255, {255}}, {256, {255, 1}}, {600, {255, 255, 90}}};
  for (const auto& c : cases) {
    gCalls.clear();
    drawQuads(c.quads);
    ASSERT_EQ(gCalls.size(), c.perCall.size()) << c.quads;
    for (size_t i = 0; i < gCalls.size(); i++) {
      EXPECT_EQ(gCalls[i].vertexCount, c.perCall[i] * 4);
      EXPECT_EQ(gCalls[i].triangleCount, c.perCall[i] * 2);
    }
  }
  // The second batch starts with the 256th quad.
  gCalls.clear();
  drawQuads(256);
  // Each quad carries its number as x, counted from 0, so the 256th has 255.
  EXPECT_EQ(gCalls[1].firstX, 255.0f);
}

TEST_F(QuadBuilderTest, TrianglesRunThreeTwoOneAndThreeOneZero) {
  drawQuads(2);
  ASSERT_EQ(gCalls.size(), 1u);
  // The second quad repeats the first one's pattern with 4 added to each index.
  EXPECT_EQ(gCalls[0].indices, (std::vector<uint16_t>{3, 2, 1, 3, 1, 0, 7, 6, 5, 7, 5, 4}));
}

TEST_F(QuadBuilderTest, UnflushedQuadsAreFatal) {
  EXPECT_DEATH(
      {
        CQuadBuilder quads;
        quads.addQuad();
      },
      "CQuadBuilder::~CQuadBuilder - Packet left open");
}

}  // namespace
