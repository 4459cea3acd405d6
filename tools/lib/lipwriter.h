// Writes lip-sync tracks (.lip; also the body of a "_lip" chunk): mouth values 0..15, 30 a
// second, two a byte with the earlier one in the low nibble.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

std::vector<uint8_t> buildLip(const std::vector<uint8_t>& mouthValues);

}  // namespace tools
