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
  uint8_t dim;      // values per axis; a pair decodes as x << 4 | y
  uint8_t linbits;  // escape bits after the value 15
  // Entries for the next 8 bits: >= 0 is length << 16 | value; < 0 is -(node) to walk from
  // after those 8 bits; longer codes continue bit by bit in the node pool.
  const int32_t* lut;
};

// Builds the tables on the first call (fatal self-checks name fileName) and returns table n.
const SHuffDecoder* huffTables(const char* fileName);

const SHuffNode* huffNodes();

// One code of table t from the bits left-aligned in `bits` (at least 24 of them): a pair
// x << 4 | y, or a quadruple's four bits; `length` gets the code's length. Bits past the data decode
// as whatever the padding holds.
inline int huffDecode(uint64_t bits, const SHuffDecoder& t, const SHuffNode* nodes, int* length) {
  const int32_t e = t.lut[bits >> 56];
  if (e >= 0) {
    *length = e >> 16;
    return e & 0xFFFF;
  }
  int node = -e;
  for (int depth = 8; depth < 24; depth++) {
    const int next = nodes[node].child[(bits >> (63 - depth)) & 1];
    if (next < 0) {
      *length = depth + 1;
      return -next - 1;
    }
    node = next;
  }
  *length = 24;
  return 0;  // not reached: the codes are at most 19 bits
}

}  // namespace mp3
