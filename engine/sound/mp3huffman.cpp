#include "engine/sound/mp3huffman.h"

#include <cstring>
#include <mutex>

#include "engine/base/fatal.h"

namespace mp3 {
namespace {

constexpr int kTableCount = 34;
constexpr int kNodeCapacity = 4096;
constexpr int kLutBits = 8;

struct SCodeSource {
  const uint32_t* codes;  // length << 24 | code, one per value index
  int count;
  int dim;
  int linbits;
  int reference;  // the table whose codes this one shares, or itself
};

const SCodeSource kSources[kTableCount] = {
    {nullptr, 0, 0, 0, 0},       {kCodes1, 4, 2, 0, 1},      {kCodes2, 9, 3, 0, 2},
    {kCodes3, 9, 3, 0, 3},       {nullptr, 0, 0, 0, 4},      {kCodes5, 16, 4, 0, 5},
    {kCodes6, 16, 4, 0, 6},      {kCodes7, 36, 6, 0, 7},     {kCodes8, 36, 6, 0, 8},
    {kCodes9, 36, 6, 0, 9},      {kCodes10, 64, 8, 0, 10},   {kCodes11, 64, 8, 0, 11},
    {kCodes12, 64, 8, 0, 12},    {kCodes13, 256, 16, 0, 13}, {nullptr, 0, 0, 0, 14},
    {kCodes15, 256, 16, 0, 15},  {nullptr, 0, 16, 1, 16},    {nullptr, 0, 16, 2, 16},
    {nullptr, 0, 16, 3, 16},     {nullptr, 0, 16, 4, 16},    {nullptr, 0, 16, 6, 16},
    {nullptr, 0, 16, 8, 16},     {nullptr, 0, 16, 10, 16},   {nullptr, 0, 16, 13, 16},
    {nullptr, 0, 16, 4, 24},     {nullptr, 0, 16, 5, 24},    {nullptr, 0, 16, 6, 24},
    {nullptr, 0, 16, 7, 24},     {nullptr, 0, 16, 8, 24},    {nullptr, 0, 16, 9, 24},
    {nullptr, 0, 16, 11, 24},    {nullptr, 0, 16, 13, 24},   {kCodesA, 16, 0, 0, 32},
    {kCodesB, 16, 0, 0, 33},
};
// Table 16's and 24's own codes (their entries above name the codes through the reference).
const uint32_t* sharedCodes(int table) { return table == 16 ? kCodes16 : table == 24 ? kCodes24 : nullptr; }

SHuffDecoder gTables[kTableCount];
SHuffNode gNodes[kNodeCapacity];
int gNodeCount;
int32_t gLuts[kTableCount][1 << kLutBits];

// Inserts one code into the tree rooted at root; false when it collides with another code.
bool insertCode(int root, uint32_t code, int length, int value, const char* fileName) {
  int node = root;
  for (int i = length - 1; i >= 0; i--) {
    int bit = (code >> i) & 1;
    int16_t& next = gNodes[node].child[bit];
    if (i == 0) {
      if (next != 0) return false;
      next = int16_t(-value - 1);
      return true;
    }
    if (next < 0) return false;  // a shorter code is a prefix of this one
    if (next == 0) {
      if (gNodeCount >= kNodeCapacity) FATAL("MP3 Huffman tree overflow!  File: %s", fileName);
      memset(&gNodes[gNodeCount], 0, sizeof gNodes[0]);
      next = int16_t(gNodeCount++);
    }
    node = next;
  }
  return false;
}

// Every node must have both children: the standard's codes are complete.
bool treeComplete(int node) {
  for (int b = 0; b < 2; b++) {
    int next = gNodes[node].child[b];
    if (next == 0) return false;
    if (next > 0 && !treeComplete(next)) return false;
  }
  return true;
}

// Walks kLutBits bits of the prefix from the root: a leaf within them, or the node reached.
int32_t lutEntry(int root, uint32_t prefix, bool pair) {
  int node = root;
  for (int i = 0; i < kLutBits; i++) {
    int next = gNodes[node].child[(prefix >> (kLutBits - 1 - i)) & 1];
    if (next < 0) return huffEntry(-next - 1, i + 1, pair);
    node = next;
  }
  return -node;
}

void buildTables(const char* fileName) {
  gNodeCount = 1;  // node 0 is never a child, so 0 marks an empty link
  for (unsigned t = 0; t < unsigned(kTableCount); t++) {
    const SCodeSource& s = kSources[t];
    if (s.reference < 0 || s.reference >= kTableCount) FATAL("wrong table number %u.  File: %s", t, fileName);
    SHuffDecoder& d = gTables[t];
    d.dim = uint8_t(s.dim);
    d.linbits = uint8_t(s.linbits);
    if (s.reference != int(t)) {
      const SCodeSource& r = kSources[s.reference];
      if (r.reference != s.reference || !sharedCodes(s.reference) || r.dim != s.dim)
        FATAL("wrong table %u reference.  File: %s", t, fileName);
      d.used = true;
      d.lut = gLuts[s.reference];
      continue;
    }
    const uint32_t* codes = s.codes ? s.codes : sharedCodes(int(t));
    if (!codes) continue;  // tables 0, 4 and 14
    int count = s.codes ? s.count : 256;
    int expected = t >= 32 ? 16 : s.dim * s.dim;
    if (count != expected) FATAL("decoder table read error.  File: %s", fileName);
    if (gNodeCount >= kNodeCapacity) FATAL("MP3 Huffman tree overflow!  File: %s", fileName);
    int root = gNodeCount++;
    memset(&gNodes[root], 0, sizeof gNodes[0]);
    for (int v = 0; v < count; v++) {
      int length = int(codes[v] >> 24);
      uint32_t code = codes[v] & 0xFFFFFF;
      // A pair's leaf holds x << 4 | y rather than x * dim + y, so decoding needs no division.
      const int value = t >= 32 ? v : (v / s.dim) << 4 | (v % s.dim);
      if (length < 1 || length > 24 || (code >> length) != 0 || !insertCode(root, code, length, value, fileName))
        FATAL("huffman decodertable error at table %d.  File: %s", int(t), fileName);
    }
    if (!treeComplete(root)) FATAL("huffman decodertable error at table %d.  File: %s", int(t), fileName);
    for (uint32_t p = 0; p < (1u << kLutBits); p++) gLuts[t][p] = lutEntry(root, p, t < 32);
    d.used = true;
    d.lut = gLuts[t];
  }
}

}  // namespace

const SHuffDecoder* huffTables(const char* fileName) {
  static std::once_flag built;
  std::call_once(built, buildTables, fileName ? fileName : "");
  return gTables;
}

const SHuffNode* huffNodes() { return gNodes; }

}  // namespace mp3
