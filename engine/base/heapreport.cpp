// The runtime allocator here offers no walk over its entries, only totals; the report lists the
// allocator's arena as two entries, the bytes in use and the bytes free, then the status line.
#include "engine/base/heapreport.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "engine/base/kvstream.h"

namespace {

int clampedSize(size_t bytes) { return int(std::min<size_t>(bytes, 0x7FFFFFFF)); }

}  // namespace

void heapReport(COutStream* out) {
  struct mallinfo2 info = mallinfo2();
  if (info.arena == 0 && info.hblkhd == 0) {
    writeFormatted(out, "OK - empty heap\n");
    return;
  }
  uint32_t start = uint32_t(reinterpret_cast<uintptr_t>(sbrk(0)) - info.arena);
  writeFormatted(out, "%08X %4s %d\n", start, "USED", clampedSize(info.uordblks + info.hblkhd));
  writeFormatted(out, "%08X %4s %d\n", start + uint32_t(info.uordblks), "FREE",
                 clampedSize(info.fordblks));
  writeFormatted(out, "OK - end of heap\n");
}
