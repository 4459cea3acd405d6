/*
 * Checks a scratch stack's layout and its fatal errors; the fixture sets the stack up afresh
 * around each test, and pops repeat the pushed sizes in reverse order except where a mismatch is
 * being tested.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/scratch.h"

namespace {

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override { initScratchMemory(); }
  void TearDown() override { killScratchMemory(); }
};

TEST_F(Scratch, BlocksAreAlignedAndLastInFirstOut) {
  char* a = static_cast<char*>(pushScratchMemory(1));
  char* b = static_cast<char*>(pushScratchMemory(1));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(b - a, 32);  // 1 byte rounds to 16, plus the 16-byte guard
  popScratchMemory(1);
  popScratchMemory(1);
  EXPECT_EQ(pushScratchMemory(1), a);
  popScratchMemory(1);
}

TEST_F(Scratch, FillsExactlyAndOverflows) {
  void* all = pushScratchMemory(kScratchCapacity - 16);
  memset(all, 0x55, kScratchCapacity - 16);
  popScratchMemory(kScratchCapacity - 16);
  // One byte more rounds up to a further 16, so block plus guard no longer fit.
  EXPECT_DEATH(pushScratchMemory(kScratchCapacity - 15), "pushScratchMemory - stack overflow");
}

TEST_F(Scratch, PaddingMayBeWrittenButNotTheGuard) {
  char* block = static_cast<char*>(pushScratchMemory(10));
  memset(block, 1, 16);  // the rounding padding is the block's own
  popScratchMemory(10);
  // Ten bytes round to 16, so b[16] is the first guard byte, and the pop detects the change.
  EXPECT_DEATH(
      {
        char* b = static_cast<char*>(pushScratchMemory(10));
        b[16] = 0;
        popScratchMemory(10);
      },
      "popScratchMemory - Overrun detected");
}

TEST_F(Scratch, PoppingMoreThanPushedIsFatal) {
  // The push takes 32 bytes with its guard, fewer than the 64 being popped.
  EXPECT_DEATH(
      {
        pushScratchMemory(16);
        popScratchMemory(64);
      },
      "popScratchMemory - stack imbalance");
}

}  // namespace
