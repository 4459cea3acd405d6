// Huffman decoding of Layer III spectral values with the standard's tables 0..33 (32 and 33 are
// the count1 quadruple tables A and B). Built once, on first use, with self-checks.
// Thread-safety: safe from any thread (the sound thread decodes here); the tables are built under
// std::call_once.
#pragma once

#include <cstdint>

namespace mp3 {

extern const uint32_t kCodes1[4], kCodes2[9], kCodes3[9], kCodes5[16], kCodes6[16], kCodes7[36],
    kCodes8[36], kCodes9[36], kCodes10[64], kCodes11[64], kCodes12[64], kCodes13[256],
    kCodes15[256], kCodes16[256], kCodes24[256], kCodesA[16], kCodesB[16];

struct SHuffNode {
  int16_t child[2];  // >= 0: next node; < 0: leaf holding value -(child + 1)
};

struct SHuffDecoder {
  bool used;        // tables 4 and 14 are not used
  uint8_t dim;      // values per axis, 0 for the quadruple tables; a pair decodes as x << 4 | y
  uint8_t linbits;  // escape bits after the value 15
  // Entries for the next 8 bits: >= 0 is a decoded code (see huffEntry); < 0 is -(node) to walk
  // from after those 8 bits; longer codes continue bit by bit in the node pool.
  const int32_t* lut;
};

// A decoded code: the value (a pair x << 4 | y, or a quadruple's four bits), the code's length, the
// length with the sign bits that follow it (one for each value that is not 0), and for pairs
// whether a value is 15 (escape bits may follow).
constexpr int32_t kHuffEscape = 1 << 24;
inline int32_t huffEntry(int value, int length, bool pair) {
  const int x = value >> 4, y = value & 15;
  const int signs = pair ? (x != 0) + (y != 0) : __builtin_popcount(unsigned(value));
  const bool escape = pair && (x == 15 || y == 15);
  return (escape ? kHuffEscape : 0) | (length + signs) << 16 | length << 8 | value;
}
inline int huffValue(int32_t entry) { return entry & 0xFF; }
inline int huffLength(int32_t entry) { return (entry >> 8) & 31; }
inline int huffLengthWithSigns(int32_t entry) { return (entry >> 16) & 31; }

// Builds the tables on the first call (fatal self-checks name fileName) and returns table n.
const SHuffDecoder* huffTables(const char* fileName);

const SHuffNode* huffNodes();

// The code of table t at the start of `bits` (left-aligned, at least 24 of them) as huffEntry gives
// it. Bits past the data decode as whatever the padding holds.
inline int32_t huffDecode(uint64_t bits, const SHuffDecoder& t, const SHuffNode* nodes) {
  const int32_t e = t.lut[bits >> 56];
  if (e >= 0) return e;
  int node = -e;
  for (int depth = 8; depth < 24; depth++) {
    const int next = nodes[node].child[(bits >> (63 - depth)) & 1];
    if (next < 0) return huffEntry(-next - 1, depth + 1, t.dim != 0);
    node = next;
  }
  return huffEntry(0, 24, t.dim != 0);  // not reached: the codes are at most 19 bits
}

}  // namespace mp3
