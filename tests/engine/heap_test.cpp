/*
 * Checks the engine's two allocators, one handing out 32-bit offsets and one handing out pointers
 * into a buffer, then key numbering by first arrival and the last line of the heap report. Each
 * allocator has a checker that walks its blocks and free structures, recounts them and compares
 * the result with the heap's own totals. Tests call the checker after a change, so a broken link
 * shows near the step that caused it. The random tests also keep their own record of live blocks,
 * which the heap must agree with.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/arrivalorder.h"
#include "engine/base/blockheap.h"
#include "engine/base/heapreport.h"
#include "engine/base/kvstream.h"
#include "engine/base/remheap.h"

namespace {

std::string textOf(COutStreamMemory& out) {
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(out.highWaterMark()));
}

// The size word also carries the free flag, so lengths are compared only after masking it off.
int32_t lengthOf(const SRemHeapDescriptor& d) { return d.size & CRemHeap::kLengthMask; }

// Checks one red-black tree: order, parent links, colours, black height; returns its node count.
int checkTree(const CRemHeap& heap, int32_t node, bool used, int* blackHeight) {
  const SRemHeapDescriptor* d = heap.descriptors;
  // Index 0 stands for a missing child and counts as one black level, so a lone black node reports
  // a height of 2.
  if (node == 0) {
    *blackHeight = 1;
    return 0;
  }
  // The used tree is ordered by offset, the free tree by size. Free nodes keep the free bit in
  // their key, but as they share it, it cancels in the subtractions below.
  auto key = [&](int32_t n) { return used ? int32_t(d[n].offset) : d[n].size; };
  int leftHeight = 0;
  int rightHeight = 0;
  for (int32_t child : {d[node].left, d[node].right}) {
    if (child == 0) continue;
    EXPECT_EQ(d[child].parent, node);
    if (d[node].colour == 1) {
      EXPECT_EQ(d[child].colour, 0) << "red node with a red child";
    }
  }
  // Rotations may leave an equal key on either side.
  if (d[node].left) {
    // Subtracting unsigned and reading the sign keeps the order right across the 32-bit wrap:
    // 0xFFFFFF00 minus 0x100 gives -512, so the first key counts as lower.
    EXPECT_LE(int32_t(uint32_t(key(d[node].left)) - uint32_t(key(node))), 0);
  }
  if (d[node].right) {
    EXPECT_GE(int32_t(uint32_t(key(d[node].right)) - uint32_t(key(node))), 0);
  }
  EXPECT_EQ((d[node].size & CRemHeap::kFreeBit) != 0, !used);
  int count = 1 + checkTree(heap, d[node].left, used, &leftHeight) +
              checkTree(heap, d[node].right, used, &rightHeight);
  // Both subtrees must hold equally many black levels. With no red node under a red one, this is
  // what bounds the tree's depth.
  EXPECT_EQ(leftHeight, rightHeight);
  *blackHeight = leftHeight + (d[node].colour == 0 ? 1 : 0);
  return count;
}

// Every invariant of the offset heap; the map holds the blocks the test believes are handed out.
void checkRemHeap(const CRemHeap& heap, const std::map<uint32_t, int>& handedOut) {
  const SRemHeapDescriptor* d = heap.descriptors;
  // Descriptor 0 is the shared leaf of both trees. It must stay black and childless, and an empty
  // tree has it as root, so the root checks below hold for empty trees too.
  EXPECT_EQ(d[0].colour, 0);
  EXPECT_EQ(d[0].left, 0);
  EXPECT_EQ(d[0].right, 0);
  int height = 0;
  EXPECT_EQ(d[heap.usedRoot].colour, 0);
  EXPECT_EQ(d[heap.freeRoot].colour, 0);
  EXPECT_EQ(checkTree(heap, heap.usedRoot, true, &height), heap.usedBlocks);
  EXPECT_EQ(checkTree(heap, heap.freeRoot, false, &height), heap.freeBlocks);

  // Walks the blocks in address order. Each must start exactly where the one before it ended,
  // which rules out gaps and overlaps.
  uint32_t at = heap.base;
  int used = 0;
  int freeCount = 0;
  int32_t previous = -1;
  bool previousFree = false;
  for (int32_t b = heap.firstBlock; b >= 0; b = d[b].next) {
    EXPECT_EQ(d[b].offset, at);
    EXPECT_EQ(d[b].previous, previous);
    bool isFree = (d[b].size & CRemHeap::kFreeBit) != 0;
    // Two free blocks side by side would mean that a release missed a merge.
    EXPECT_FALSE(isFree && previousFree) << "two free neighbours";
    if (!isFree) {
      used++;
      auto it = handedOut.find(at);
      EXPECT_TRUE(it != handedOut.end());
      if (it != handedOut.end()) {
        // A block may be longer than the request: sizes are rounded up, and a block that cannot be
        // split is given whole.
        EXPECT_GE(lengthOf(d[b]), it->second);
      }
    } else {
      freeCount++;
    }
    at += uint32_t(lengthOf(d[b]));
    previous = b;
    previousFree = isFree;
  }
  EXPECT_EQ(at, heap.base + uint32_t(heap.size));
  EXPECT_EQ(used, heap.usedBlocks);
  EXPECT_EQ(freeCount, heap.freeBlocks);
  // Each used block was found in the map, so equal counts also prove that the map holds no block
  // the heap has lost.
  EXPECT_EQ(used, int(handedOut.size()));
  EXPECT_EQ(heap.usedBytes + heap.freeBytes, heap.size);
  // The one descriptor left out of the sum is the leaf, number 0.
  EXPECT_EQ(heap.usedBlocks + heap.freeBlocks + heap.spareCount, heap.descriptorCount - 1);
  int spares = 0;
  // The spare list ends at a negative index, unlike the trees, where 0 means none.
  for (int32_t s = heap.spareDescriptors; s >= 0; s = d[s].next) spares++;
  EXPECT_EQ(spares, heap.spareCount);
}

TEST(RemHeap, AllocSplitsAndFreeCoalescesBothWays) {
  CRemHeap heap;
  // Base 4096, 1000 bytes, steps of 16, 8 descriptors. The request for 100 takes 112 bytes and the
  // one for 1 takes 16, so the second block starts at 4208 and 872 bytes stay free from 4224.
  heap.init(4096, 1000, 16, 8);
  EXPECT_EQ(heap.alloc(100), 4096u);
  EXPECT_EQ(heap.usedBytes, 112);
  EXPECT_EQ(heap.alloc(1), 4208u);
  EXPECT_EQ(heap.usedBytes, 128);
  EXPECT_EQ(heap.freeBlocks, 1);
  EXPECT_EQ(heap.freeBytes, 872);
  EXPECT_EQ(heap.descriptors[heap.freeRoot].offset, 4224u);
  checkRemHeap(heap, {{4096, 100}, {4208, 1}});

  // The neighbour at 4208 is still in use, so this block stays a separate free one until the next
  // release joins all three.
  heap.free(4096);
  checkRemHeap(heap, {{4208, 1}});
  heap.free(4208);  // merges with the free blocks on both sides
  checkRemHeap(heap, {});
  EXPECT_EQ(heap.freeBlocks, 1);
  EXPECT_EQ(heap.spareCount, 7);
  EXPECT_EQ(heap.descriptors[heap.freeRoot].offset, 4096u);
  EXPECT_EQ(lengthOf(heap.descriptors[heap.freeRoot]), 1000);
}

TEST(RemHeap, BadRequestsAndUnknownOffsetsChangeNothing) {
  CRemHeap heap;
  EXPECT_EQ(heap.alloc(10), 0u);  // not initialised
  heap.free(4096);
  heap.init(4096, 1000, 16, 8);
  uint32_t kept = heap.alloc(64);
  // With 64 bytes taken, 936 are left, so neither 1000 nor 1001 fits; 0 and -5 are not valid
  // sizes.
  for (int bad : {1001, 0, -5, 1000}) EXPECT_EQ(heap.alloc(bad), 0u) << bad;
  heap.free(0);
  heap.free(4100);  // inside a block, but starts none
  heap.free(kept + 64);  // the free rest
  checkRemHeap(heap, {{kept, 64}});
  heap.free(kept);
  heap.free(kept);  // a second release does nothing
  checkRemHeap(heap, {});
}

TEST(RemHeap, WithoutSpareDescriptorsTheWholeBlockIsHandedOut) {
  CRemHeap heap;
  // The single descriptor already describes the whole range. Splitting would need a second one for
  // the rest, so a request for 10 bytes uses all 1000.
  heap.init(100, 1000, 1, 1);
  EXPECT_EQ(heap.alloc(10), 100u);
  EXPECT_EQ(heap.usedBytes, 1000);
  EXPECT_EQ(heap.alloc(1), 0u);
  checkRemHeap(heap, {{100, 10}});
}

TEST(RemHeap, BestFitTakesTheSmallestBlockLargeEnough) {
  CRemHeap heap;
  // The 8-byte blocks stay allocated between the larger ones, so the three released blocks cannot
  // merge. The sizes add up to the whole range, leaving no other free block to choose.
  heap.init(1, 64 + 8 + 32 + 8 + 48 + 8, 1, 16);
  uint32_t a = heap.alloc(64);
  heap.alloc(8);
  uint32_t b = heap.alloc(32);
  heap.alloc(8);
  uint32_t c = heap.alloc(48);
  heap.alloc(8);
  heap.free(a);
  heap.free(b);
  heap.free(c);
  // Of the free sizes 64, 32 and 48, the smallest that holds 40 is 48. Then 30 goes into 32, and
  // 60 into 64.
  EXPECT_EQ(heap.alloc(40), c);
  EXPECT_EQ(heap.alloc(30), b);
  EXPECT_EQ(heap.alloc(60), a);
}

// Offset 0 is the failure answer: a range that holds it (one starting at 0, or one running past
// the last 32-bit offset) never hands out a block that its caller cannot tell from a failure.
TEST(RemHeap, ARangeThatHoldsOffsetZeroNeverHandsItOut) {
  CRemHeap heap;
  // The first 0x100 bytes end exactly at the 32-bit limit, so the next block would start at offset
  // 0. It must be refused without changing the counts.
  heap.init(0xFFFFFF00u, 0x200, 16, 8);
  EXPECT_EQ(heap.alloc(0x100), 0xFFFFFF00u);
  EXPECT_EQ(heap.alloc(0x100), 0u);
  EXPECT_EQ(heap.usedBlocks, 1);
  EXPECT_EQ(heap.usedBytes, 0x100);
  heap.free(0xFFFFFF00u);
  EXPECT_EQ(heap.usedBytes, 0);
  checkRemHeap(heap, {});

  heap.init(0, 1000, 16, 8);
  EXPECT_EQ(heap.alloc(100), 0u);
  EXPECT_EQ(heap.usedBlocks, 0);
  EXPECT_EQ(heap.usedBytes, 0);
  checkRemHeap(heap, {});
}

TEST(RemHeap, TreesStayValidThroughARandomSequence) {
  CRemHeap heap;
  heap.init(0x10000, 1 << 20, 8, 200);
  std::map<uint32_t, int> handedOut;
  std::vector<uint32_t> order;
  uint32_t seed = 12345;
  auto next = [&seed]() {
    // A generator of the test's own repeats the same sequence on each run. The low 8 bits are
    // dropped because in this kind of generator they repeat after short cycles.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
  };
  for (int step = 0; step < 1500; step++) {
    // Releases are the rarer choice, so the heap fills up; above 150 live blocks a release is
    // forced.
    if (!order.empty() && (next() % 100 < 45 || order.size() > 150)) {
      size_t i = next() % order.size();
      heap.free(order[i]);
      handedOut.erase(order[i]);
      order.erase(order.begin() + long(i));
    } else {
      int want = int(next() % 20000) + 1;
      uint32_t at = heap.alloc(want);
      // A refusal is expected here: requests average about 10000 bytes, so roughly a hundred of
      // them fill the 1 MiB range.
      if (at != 0) {
        EXPECT_FALSE(handedOut.count(at));
        handedOut[at] = want;
        order.push_back(at);
      }
    }
    checkRemHeap(heap, handedOut);
    // The checker's expectations do not end the test, so stop at the first bad step before later
    // ones bury it.
    if (HasFailure()) FAIL() << "at step " << step;
  }
  for (uint32_t at : order) heap.free(at);
  handedOut.clear();
  checkRemHeap(heap, handedOut);
  EXPECT_EQ(heap.freeBlocks, 1);
  heap.reset();
  checkRemHeap(heap, {});
}

// Every invariant of the buffer heap.
void checkBlockHeap(CBlockHeap& heap) {
  int free = 0;
  int listed = 0;
  int headers = 1;  // the end marker
  bool previousFree = false;
  uint8_t* block = heap.firstBlock;
  uint8_t* last = nullptr;
  for (; block; last = block, block = CBlockHeap::nextBlock(block)) {
    uint32_t w0;
    std::memcpy(&w0, block, 4);
    // A zero header word marks the end of the buffer.
    if (w0 == 0) break;
    bool isFree = !(w0 & CBlockHeap::kUsedBit);
    EXPECT_FALSE(isFree && previousFree);
    EXPECT_EQ(CBlockHeap::previousBlock(block), last);
    free += isFree;
    headers++;
    previousFree = isFree;
  }
  // The bound on the count ends the walk even if the list loops; it then stops one past the number
  // of free blocks and the comparison below fails.
  for (uint8_t* f = heap.freeList; f && listed <= free; listed++) {
    uint32_t link;
    std::memcpy(&link, f + 12, 4);
    // A link counts 8-byte units from the first block, plus one, so that 0 can end the list: link
    // 3 means 16 bytes in.
    f = link ? heap.firstBlock + size_t(link - 1) * 8 : nullptr;
  }
  EXPECT_EQ(free, listed);
  EXPECT_EQ(headers, heap.blockCount);
  // The walk stops on the end marker, whose 8 bytes belong to the total as well.
  EXPECT_EQ(heap.usedBytes + heap.freeBytes + heap.overheadBytes, int((block + 8) - heap.firstBlock));
}

TEST(BlockHeap, InitAllocFreeAndReport) {
  CBlockHeap heap;
  ASSERT_EQ(heap.init(1024, nullptr), 1);
  // Of 1024 bytes, 8 go to the block's header and 8 to the end marker, which leaves 1008.
  EXPECT_EQ(heap.freeBytes, 1008);
  EXPECT_EQ(heap.overheadBytes, 16);
  EXPECT_EQ(heap.blockCount, 2);
  COutStreamMemory summary;
  heap.report(CBlockHeap::kReportSummary, &summary);
  EXPECT_EQ(textOf(summary),
            "USED: 0 blocks, 0 bytes\n"
            "FREE: 1 blocks, 1008 bytes, largest block is 1008 bytes\n"
            "OVER: 16 bytes overhead\n"
            "MAX: 0 blocks allocated, 0 bytes allocated\n");
  COutStreamMemory freeLines;
  heap.report(CBlockHeap::kReportFree, &freeLines);
  EXPECT_NE(textOf(freeLines).find(": FREE     1008 bytes\n"), std::string::npos);

  void* p = heap.alloc(1, 8);
  ASSERT_NE(p, nullptr);
  // The single byte is rounded up to 8. Splitting adds another 8-byte header, so 1008 - 8 - 8 =
  // 992 stay free.
  EXPECT_EQ(heap.usedBytes, 8);
  EXPECT_EQ(heap.freeBytes, 992);
  EXPECT_EQ(heap.blockCount, 3);
  EXPECT_EQ(heap.overheadBytes, 24);
  checkBlockHeap(heap);
  heap.free(p);
  EXPECT_EQ(heap.freeBytes, 1008);
  EXPECT_EQ(heap.blockCount, 2);
  EXPECT_EQ(heap.peakUsedBytes, 8);
  checkBlockHeap(heap);
  heap.destroy();
}

TEST(BlockHeap, ReallocMovesAndFreesAndAlignmentIsHonoured) {
  // A fixed alignment of the buffer keeps the refusal of the 16-byte aligned request below from
  // depending on where the memory lands.
  alignas(64) static uint8_t memory[4096];
  CBlockHeap heap;
  ASSERT_EQ(heap.init(sizeof memory, memory), 1);
  auto* p = static_cast<uint8_t*>(heap.alloc(16, 8));
  for (int i = 0; i < 16; i++) p[i] = uint8_t(i + 1);
  // Even a shrinking realloc moves the data, so the old pointer must not be used afterwards.
  auto* q = static_cast<uint8_t*>(heap.realloc(p, 8));
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  for (int i = 0; i < 8; i++) EXPECT_EQ(q[i], i + 1);
  EXPECT_EQ(heap.usedBlocks, 1);
  // A negative size fails and leaves the block allocated, while size 0 releases it. Both return
  // null, so the block count tells them apart.
  EXPECT_EQ(heap.realloc(q, -1), nullptr);
  EXPECT_EQ(heap.usedBlocks, 1);
  EXPECT_EQ(heap.realloc(q, 0), nullptr);
  EXPECT_EQ(heap.usedBlocks, 0);
  EXPECT_EQ(heap.alloc(0, 8), nullptr);
  EXPECT_EQ(heap.alloc(5000, 8), nullptr);

  // The first block has no neighbour to take an alignment gap, so it serves only aligned
  // requests; after it, any alignment can be met.
  EXPECT_EQ(heap.alloc(24, 16), nullptr);
  ASSERT_NE(heap.alloc(8, 8), nullptr);

  for (int alignment : {16, 64, 256}) {
    void* a = heap.alloc(24, alignment);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % uintptr_t(alignment), 0u);
    checkBlockHeap(heap);
  }
  // A null pointer makes this a plain allocation. The four live blocks hold 80 bytes and headers
  // take at least 48, so at most 3968 of the 4096 remain.
  void* nothing = heap.realloc(nullptr, 4000);
  EXPECT_EQ(nothing, nullptr);
  checkBlockHeap(heap);
}

TEST(BlockHeap, RandomSequenceKeepsTheBlocksTiled) {
  CBlockHeap heap;
  ASSERT_EQ(heap.init(1 << 16, nullptr), 1);
  std::vector<std::pair<uint8_t*, int>> live;
  uint32_t seed = 99;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  for (int step = 0; step < 2000; step++) {
    if (!live.empty() && next() % 100 < 45) {
      size_t i = next() % live.size();
      // Each block was filled with the low byte of its size, so a block or header written over it
      // shows up before it is released.
      for (int k = 0; k < live[i].second; k++) ASSERT_EQ(live[i].first[k], uint8_t(live[i].second));
      heap.free(live[i].first);
      live.erase(live.begin() + long(i));
    } else {
      int want = int(next() % 700) + 1;
      auto* p = static_cast<uint8_t*>(heap.alloc(want, 8 << (next() % 4)));
      if (p) {
        std::memset(p, uint8_t(want), size_t(want));
        live.emplace_back(p, want);
      }
    }
    checkBlockHeap(heap);
    if (HasFailure()) FAIL() << "at step " << step;
  }
  for (auto& [p, n] : live) heap.free(p);
  // What remains is one merged free block and the end marker.
  EXPECT_EQ(heap.blockCount, 2);
  EXPECT_EQ(heap.check(), 0);
  heap.destroy();
}

TEST(ArrivalOrder, KeysAreNumberedOnFirstSight) {
  SArrivalOrder order;
  order.clear();
  // Positions start at 29 and go up by 3 for each new key; a key seen before keeps its place and
  // adds nothing to the count.
  EXPECT_EQ(order.position(5), 29.0f);
  EXPECT_EQ(order.position(9), 32.0f);
  EXPECT_EQ(order.position(5), 29.0f);
  EXPECT_EQ(order.count, 2);
  EXPECT_EQ(order.key[1], 9);
}

TEST(HeapReport, EndsWithAStatusLine) {
  COutStreamMemory out;
  heapReport(&out);
  std::string text = textOf(out);
  ASSERT_FALSE(text.empty());
  // The rest of the report depends on what the process has allocated so far, so just the ending is
  // compared.
  EXPECT_TRUE(text.ends_with("OK - end of heap\n") || text == "OK - empty heap\n") << text;
}

}  // namespace
