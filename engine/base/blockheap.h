// A conventional allocator inside one memory buffer: 8-byte block headers, a free list, aligned
// allocation, reallocation by copy, statistics and a text report.
#pragma once

#include <cstdint>

class COutStream;

// Memory layout: blocks of an 8-byte header and a payload, ending with a header of size 0 (the
// end marker). Header word 0 is the payload size with bit 31 set while in use; word 1 the
// preceding block's payload size (0 for the first block). A free block keeps its two free-list
// links in the first 8 bytes of its payload, as 32-bit block numbers counted from the first
// header in 8-byte steps plus 1 (0 none), so that they fit there with 64-bit pointers.
class CBlockHeap {
 public:
  static constexpr uint32_t kUsedBit = 0x80000000u;
  static constexpr int kReportUsed = 2;
  static constexpr int kReportFree = 4;
  static constexpr int kReportSummary = 1;

  // With a buffer the heap uses it without owning it; without one it allocates size + 7 bytes.
  // 0 when the buffer cannot be allocated or is too small for one block.
  int init(int size, void* buffer);
  void destroy();
  void* alloc(int size, int alignment);
  void free(void* payload);
  void* realloc(void* payload, int size);
  static uint8_t* nextBlock(uint8_t* header);
  static uint8_t* previousBlock(uint8_t* header);
  int check();
  void report(int flags, COutStream* out);

  int32_t usedBytes = 0;
  int32_t freeBytes = 0;
  int32_t overheadBytes = 0;
  int32_t usedBlocks = 0;
  int32_t blockCount = 0;
  int32_t peakUsedBytes = 0;
  int32_t peakUsedBlocks = 0;
  int32_t peakBlockCount = 0;
  uint8_t* buffer = nullptr;
  uint8_t* firstBlock = nullptr;
  uint8_t* freeList = nullptr;
  int32_t ownsBuffer = 0;

 private:
  uint8_t* linkTarget(uint32_t link) const;
  uint32_t linkOf(uint8_t* header) const;
  void unlinkFree(uint8_t* header);
  void pushFree(uint8_t* header);
  void mergeWithFollowing(uint8_t* header);
};
