// Huffman decoding of Layer III spectral values with the standard's tables 0..33 (32 and 33 are
// the count1 quadruple tables A and B). Built once, on first use, with self-checks.
// Thread-safety: safe from any thread (the sound thread decodes here); the tables are built under
// std::call_once.
#pragma once

#include <cstdint>

#include "engine/sound/mp3bits.h"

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

// One value of table t: a pair x << 4 | y, or a quadruple's four bits; reads past the data yield
// whatever the padding holds.
inline int huffDecode(CBitReader& bits, const SHuffDecoder& t, const SHuffNode* nodes) {
  uint32_t peek = bits.peek24();
  int32_t e = t.lut[peek >> 16];
  if (e >= 0) {
    bits.skip(e >> 16);
    return e & 0xFFFF;
  }
  bits.skip(8);
  int node = -e;
  for (int depth = 8; depth < 24; depth++) {
    int next = nodes[node].child[bits.get1()];
    if (next < 0) return -next - 1;
    node = next;
  }
  return 0;  // not reached: the codes are at most 19 bits
}

}  // namespace mp3
