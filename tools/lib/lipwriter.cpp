/*
 * Packs mouth values into a count and nibble pairs.
 */
#include "tools/lib/lipwriter.h"

#include "tools/lib/bytewriter.h"

namespace tools {

std::vector<uint8_t> buildLip(const std::vector<uint8_t>& values) {
  std::vector<uint8_t> out;
  SByteWriter b{&out};
  // Counts bytes, not values, rounded up.
  int32_t count = int32_t((values.size() + 1) / 2);
  b.i32(count);
  for (int32_t i = 0; i < count; i++) {
    uint8_t low = values[size_t(i) * 2] & 15;
    // An odd list ends with a zero nibble: 3, 5, 7 give count 2 and bytes 53 07.
    uint8_t high = size_t(i) * 2 + 1 < values.size() ? values[size_t(i) * 2 + 1] & 15 : 0;
    out.push_back(uint8_t(low | high << 4));
  }
  return out;
}

}  // namespace tools
