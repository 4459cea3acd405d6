// The offset heap: hands out and takes back sub-ranges of a range of offsets that it does not own.
// All bookkeeping is in its own descriptor array, so the range needs no room for headers and need
// not be memory at all. Free blocks are found by best fit in a red-black tree ordered by size,
// used blocks again on release in a second tree ordered by offset, and neighbours are merged
// through an address-ordered list.
#pragma once

#include <cstdint>

struct SRemHeapDescriptor {
  uint32_t offset;  // first offset of the block; 0xFFFFFFFF for a spare descriptor
  int32_t size;     // length in bits 0..30; bit 31 set while the block is free
  int32_t next;     // following block by offset (-1 none); for a spare, the next spare
  int32_t previous; // preceding block by offset; -1 for the first
  int32_t parent;   // tree links; 0 is the shared nil node
  int32_t left;
  int32_t right;
  uint8_t colour;   // 1 red, 0 black
};

class CRemHeap {
 public:
  static constexpr int32_t kFreeBit = int32_t(0x80000000u);
  static constexpr int32_t kLengthMask = 0x7FFFFFFF;

  CRemHeap() = default;
  ~CRemHeap();
  CRemHeap(const CRemHeap&) = delete;
  CRemHeap& operator=(const CRemHeap&) = delete;

  // Manages [base, base + size) in blocks that are multiples of granularity, at most maxBlocks
  // of them. base 0 cannot be managed: 0 is the failure result of alloc.
  void init(uint32_t base, int size, int granularity, int maxBlocks);
  // One free block over the whole range; every block handed out is forgotten.
  void reset();
  // The offset of a block of at least size, or 0.
  uint32_t alloc(int size);
  // Offsets that start no used block (0 among them) are ignored.
  void free(uint32_t offset);
  void release();

  int32_t granularity = 1;
  int32_t descriptorCount = 0;
  uint32_t base = 0;
  int32_t size = 0;
  SRemHeapDescriptor* descriptors = nullptr;
  int32_t firstBlock = -1;
  int32_t spareDescriptors = -1;
  int32_t usedBytes = 0;
  int32_t usedBlocks = 0;
  int32_t freeBytes = 0;
  int32_t freeBlocks = 0;
  int32_t spareCount = 0;
  int32_t usedRoot = 0;
  int32_t freeRoot = 0;

 private:
  int32_t key(int32_t node, bool used) const;
  // The trees' rules hold for either hand: near and far name x's children, (left, right) for the
  // left-handed case. rotate lifts x's child on the far side into x's place.
  using Link = int32_t SRemHeapDescriptor::*;
  void rotate(int32_t* root, int32_t x, Link near, Link far);
  void treeInsert(int32_t* root, int32_t node, bool used);
  void treeRemove(int32_t* root, int32_t node);
  void transplant(int32_t* root, int32_t u, int32_t v);
  int32_t bestFit(int32_t node, int32_t size, int32_t best, int32_t* bestSize) const;
  void releaseDescriptor(int32_t d);
};
