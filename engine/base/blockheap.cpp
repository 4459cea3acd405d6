// The buffer allocator: best fit over the free list, merging of neighbours on release.
#include "engine/base/blockheap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/kvstream.h"

namespace {

inline uint32_t word(const uint8_t* header, int i) {
  uint32_t v;
  std::memcpy(&v, header + 4 * i, 4);
  return v;
}
inline void setWord(uint8_t* header, int i, uint32_t v) { std::memcpy(header + 4 * i, &v, 4); }
// Masks off the in-use bit, so the size reads the same for used and free blocks.
inline int32_t payloadSize(const uint8_t* header) { return int32_t(word(header, 0) & 0x7FFFFFFFu); }
inline bool inUse(const uint8_t* header) { return (word(header, 0) & CBlockHeap::kUsedBit) != 0; }
// Real payloads are at least 8 bytes, so a zero word can't be mistaken for a block.
inline bool isEndMarker(const uint8_t* header) { return word(header, 0) == 0; }
// The free-list links in the first payload bytes: word 2 previous, word 3 next.
inline uint32_t previousLink(const uint8_t* header) { return word(header, 2); }
inline uint32_t nextLink(const uint8_t* header) { return word(header, 3); }

}  // namespace

// Link 1 is the first header and link 5 the one 32 bytes on. This relies on each header lying a
// multiple of 8 bytes from firstBlock.
uint8_t* CBlockHeap::linkTarget(uint32_t link) const {
  return link == 0 ? nullptr : firstBlock + size_t(link - 1) * 8;
}

uint32_t CBlockHeap::linkOf(uint8_t* header) const {
  return header ? uint32_t((header - firstBlock) / 8 + 1) : 0;
}

int CBlockHeap::init(int size, void* memory) {
  *this = CBlockHeap();
  if (memory) {
    // Aligning the start can skip up to 7 bytes. A caller's buffer has to give them up from its
    // size, while an owned one is allocated 7 bytes larger.
    size -= 8;
    buffer = static_cast<uint8_t*>(memory);
  } else {
    if (size < 0) return 0;
    buffer = static_cast<uint8_t*>(std::malloc(size_t(size) + 7));
    if (!buffer) return 0;
    ownsBuffer = 1;
  }
  // The span runs from the first header to the end marker: an owned size of 1024 gives a span of
  // 1016 and one free payload of 1008.
  int32_t span = (size - 8) & ~7;
  if (size < 8 || span - 8 < 8) {
    // No room for one block of the smallest payload.
    destroy();
    return 0;
  }
  firstBlock = buffer + ((8 - (reinterpret_cast<uintptr_t>(buffer) & 7)) & 7);
  setWord(firstBlock, 0, uint32_t(span - 8));
  setWord(firstBlock, 1, 0);
  setWord(firstBlock, 2, 0);
  setWord(firstBlock, 3, 0);
  setWord(firstBlock + span, 0, 0);
  setWord(firstBlock + span, 1, uint32_t(span - 8));
  freeList = firstBlock;
  freeBytes = span - 8;
  // Both headers count as overhead, and blockCount includes the end marker.
  overheadBytes = 16;
  blockCount = 2;
  peakBlockCount = 2;
  return 1;
}

void CBlockHeap::destroy() {
  if (ownsBuffer) std::free(buffer);
  *this = CBlockHeap();
}

// Null comes only from the end marker itself; the last real block returns the marker, so callers
// test for it.
uint8_t* CBlockHeap::nextBlock(uint8_t* header) {
  if (isEndMarker(header)) return nullptr;
  return header + 8 + payloadSize(header);
}

uint8_t* CBlockHeap::previousBlock(uint8_t* header) {
  uint32_t before = word(header, 1);
  return before == 0 ? nullptr : header - 8 - before;
}

void CBlockHeap::unlinkFree(uint8_t* header) {
  uint8_t* prev = linkTarget(previousLink(header));
  uint8_t* next = linkTarget(nextLink(header));
  if (prev) setWord(prev, 3, linkOf(next));
  else freeList = next;
  if (next) setWord(next, 2, linkOf(prev));
}

// The links overwrite the first 8 payload bytes, so the block's contents must no longer be needed.
void CBlockHeap::pushFree(uint8_t* header) {
  setWord(header, 2, 0);
  setWord(header, 3, linkOf(freeList));
  if (freeList) setWord(freeList, 2, linkOf(header));
  freeList = header;
}

// Merges the free block after header (already off the free list) into header's payload.
void CBlockHeap::mergeWithFollowing(uint8_t* header) {
  uint8_t* following = nextBlock(header);
  uint32_t merged = uint32_t(payloadSize(header) + payloadSize(following) + 8);
  setWord(header, 0, (word(header, 0) & kUsedBit) | merged);
  // The size has grown, so this nextBlock call reaches the block after the merged pair, whose back
  // size must follow or previousBlock would land wrongly. Payloads of 32 and 16 merge into 56, as
  // the swallowed header becomes payload.
  setWord(nextBlock(header), 1, merged);
  overheadBytes -= 8;
  freeBytes += 8;
  blockCount--;
}

void* CBlockHeap::alloc(int size, int alignment) {
  // The upper limit keeps the rounding below from overflowing. The alignment must be a power of
  // two, since the gap is computed with masks.
  if (size <= 0 || !firstBlock || size > 0x7FFFFFF0) return nullptr;
  if (alignment < 8) alignment = 8;
  int32_t want = (size + 7) & ~7;

  uint8_t* best = nullptr;
  int32_t bestSize = 0;
  int32_t bestGap = 0;
  for (uint8_t* block = freeList; block; block = linkTarget(nextLink(block))) {
    int32_t f = payloadSize(block);
    // The smallest sufficient block wins; among equals the first one on the list is kept.
    if (f < want || (best && f >= bestSize)) continue;
    uintptr_t payload = reinterpret_cast<uintptr_t>(block + 8);
    // Bytes to skip to reach an aligned payload: for alignment 32, an address 8 past a multiple
    // needs 24, and the final mask turns 32 into 0 for one already aligned.
    int32_t gap = int32_t((uintptr_t(alignment) - (payload & (uintptr_t(alignment) - 1))) &
                          (uintptr_t(alignment) - 1));
    // A gap is given to the preceding block, so the first block can only be taken aligned.
    if (gap == 0 || (previousBlock(block) && int64_t(f) >= int64_t(want) + gap)) {
      best = block;
      bestSize = f;
      bestGap = gap;
    }
  }
  if (!best) return nullptr;

  uint8_t* block = best;
  // Must come before the header moves: the links name blocks by address, and a gap of 8 puts the
  // new header on top of them.
  unlinkFree(block);
  if (bestGap > 0) {
    uint8_t* before = previousBlock(block);
    uint32_t grown = uint32_t(payloadSize(before) + bestGap);
    setWord(before, 0, (word(before, 0) & kUsedBit) | grown);
    uint32_t moved = uint32_t(bestSize - bestGap);
    block += bestGap;
    setWord(block, 0, moved);
    setWord(block, 1, grown);
    setWord(nextBlock(block), 1, moved);
    // Release merges free neighbours, so the block before a free one is in use and the gap counts
    // as used. It comes back when that block is freed.
    usedBytes += bestGap;
    freeBytes -= bestGap;
  }
  int32_t payload = payloadSize(block);
  // The remainder is split off only if it can hold a header and the 8 bytes of links. A payload of
  // 64 with 40 wanted leaves 16; a payload of 48 is handed out whole.
  int32_t rest = payload - want - 8;
  if (rest >= 8) {
    uint8_t* split = block + 8 + want;
    setWord(block, 0, uint32_t(want));
    setWord(split, 0, uint32_t(rest));
    setWord(split, 1, uint32_t(want));
    setWord(nextBlock(split), 1, uint32_t(rest));
    pushFree(split);
    overheadBytes += 8;
    blockCount++;
    freeBytes -= 8;
    payload = want;
  }
  usedBlocks++;
  usedBytes += payload;
  freeBytes -= payload;
  peakUsedBytes = std::max(peakUsedBytes, usedBytes);
  peakUsedBlocks = std::max(peakUsedBlocks, usedBlocks);
  peakBlockCount = std::max(peakBlockCount, blockCount);
  setWord(block, 0, word(block, 0) | kUsedBit);
  return block + 8;
}

// The pointer must be one that this heap returned, since the header is read from the 8 bytes
// before it.
void CBlockHeap::free(void* payload) {
  if (!payload) return;
  uint8_t* block = static_cast<uint8_t*>(payload) - 8;
  int32_t bytes = payloadSize(block);
  setWord(block, 0, uint32_t(bytes));
  usedBytes -= bytes;
  freeBytes += bytes;
  usedBlocks--;
  uint8_t* following = nextBlock(block);
  // The following block is absorbed first. If the preceding one is free too, the block just pushed
  // is unlinked again and absorbed, and the preceding block keeps its place on the list because
  // its address stays the same.
  if (!isEndMarker(following) && !inUse(following)) {
    unlinkFree(following);
    mergeWithFollowing(block);
  }
  pushFree(block);
  uint8_t* preceding = previousBlock(block);
  if (preceding && !inUse(preceding)) {
    unlinkFree(block);
    mergeWithFollowing(preceding);
  }
}

void* CBlockHeap::realloc(void* payload, int size) {
  if (!payload) return size > 0 ? alloc(size, 8) : nullptr;
  if (size < 0) return nullptr;
  if (size == 0) {
    free(payload);
    return nullptr;
  }
  // Moves even when shrinking, so old and new need room at the same time. On failure the old block
  // stays valid, and the new one has only 8-byte alignment.
  void* moved = alloc(size, 8);
  if (!moved) return nullptr;
  int32_t old = payloadSize(static_cast<uint8_t*>(payload) - 8);
  std::memcpy(moved, payload, size_t(std::min(old, size)));
  free(payload);
  return moved;
}

// Walks the blocks and the free list, so that a damaged heap faults here rather than later;
// it reports nothing.
int CBlockHeap::check() {
  if (!firstBlock) return 0;
  // Volatile keeps the compiler from dropping loops whose result is unused.
  volatile int32_t walked = 0;
  for (uint8_t* block = firstBlock; block; block = nextBlock(block)) walked = walked + 1;
  for (uint8_t* block = freeList; block; block = linkTarget(nextLink(block))) walked = walked + 1;
  return 0;
}

void CBlockHeap::report(int flags, COutStream* out) {
  if (!firstBlock) return;
  int32_t freeCount = 0;
  int32_t largest = 0;
  for (uint8_t* block = firstBlock; !isEndMarker(block); block = nextBlock(block)) {
    // Only the low 32 bits of the address are printed.
    uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(block + 8));
    int32_t bytes = payloadSize(block);
    if (inUse(block)) {
      if (flags & kReportUsed) writeFormatted(out, "%08X: USED%9d bytes\n", address, bytes);
    } else {
      freeCount++;
      largest = std::max(largest, bytes);
      if (flags & kReportFree) writeFormatted(out, "%08X: FREE%9d bytes\n", address, bytes);
    }
  }
  if (flags & kReportSummary) {
    writeFormatted(out, "USED: %d blocks, %d bytes\n", usedBlocks, usedBytes);
    writeFormatted(out, "FREE: %d blocks, %d bytes, largest block is %d bytes\n", freeCount,
                   freeBytes, largest);
    writeFormatted(out, "OVER: %d bytes overhead\n", overheadBytes);
    writeFormatted(out, "MAX: %d blocks allocated, %d bytes allocated\n", peakUsedBlocks,
                   peakUsedBytes);
  }
}
