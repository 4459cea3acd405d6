// The CRC-32 register and its feeders.
#include <array>
#include <cstring>

#include "engine/base/codec.h"

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

// kTables[k][b]: the register change of byte b entering the top, followed by k zero bytes.
// Sixteen tables let a block go through sixteen bytes a step; the result equals the bitwise step.
constexpr int kSlice = 16;
using CrcTables = std::array<std::array<uint32_t, 256>, kSlice>;

constexpr CrcTables makeTables() {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i << 24;
    for (int bit = 0; bit < 8; bit++) c = (c & 0x80000000u) ? (c << 1) ^ kPolynomial : c << 1;
    t[0][i] = c;
  }
  for (int k = 1; k < kSlice; k++)
    for (int i = 0; i < 256; i++) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  return t;
}

constexpr CrcTables kTables = makeTables();

inline uint32_t step(uint32_t crc, uint8_t byte) { return (crc << 8) ^ kTables[0][(crc >> 24) ^ byte]; }

}  // namespace

void crc32Reset(uint32_t* crc) { *crc = 0; }

void crc32AddByte(uint32_t* crc, int byte) { *crc = step(*crc, uint8_t(byte)); }

void crc32AddBlock(uint32_t* crc, const void* data, int length) {
  if (length <= 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t c = *crc;
  for (; length >= kSlice; p += kSlice, length -= kSlice) {
    c ^= uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    uint32_t r = kTables[15][c >> 24] ^ kTables[14][(c >> 16) & 0xff] ^ kTables[13][(c >> 8) & 0xff] ^
                 kTables[12][c & 0xff];
    for (int i = 4; i < kSlice; i++) r ^= kTables[kSlice - 1 - i][p[i]];
    c = r;
  }
  for (; length > 0; length--) c = step(c, *p++);
  *crc = c;
}

void crc32AddString(uint32_t* crc, const char* text) {
  crc32AddBlock(crc, text, int(strlen(text)) + 1);
}

void crc32AddStringNoCase(uint32_t* crc, const char* text) {
  for (;; text++) {
    uint8_t c = uint8_t(*text);
    crc32AddByte(crc, c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    if (c == 0) break;
  }
}

void crc32AddInt(uint32_t* crc, int32_t value) { crc32AddBlock(crc, &value, 4); }
void crc32AddFloat(uint32_t* crc, float value) { crc32AddBlock(crc, &value, 4); }
void crc32AddDouble(uint32_t* crc, double value) { crc32AddBlock(crc, &value, 8); }

int crc32AddFile(uint32_t* crc, const char* dir, const char* name) {
  CInStreamFile in;
  if (!in.open(dir, name, 1)) return 0;
  uint8_t buffer[4096];
  for (;;) {
    int n = in.read(buffer, sizeof buffer);
    if (n == -1) return 1;
    if (n < 0) return 0;
    crc32AddBlock(crc, buffer, n);
  }
}

int crc32AddStream(uint32_t* crc, CInStream* in, int count) {
  for (int added = 0; count < 0 || added < count; added++) {
    int c = in->getChar();
    if (c < 0) return count < 0 && c == -1 ? 1 : 0;
    crc32AddByte(crc, c);
  }
  return 1;
}

int crc32AddRuntimeFile(uint32_t* crc, FILE* file, int count) {
  for (int added = 0; count < 0 || added < count; added++) {
    int c = fgetc(file);
    if (c == EOF) return count < 0 && !ferror(file) ? 1 : 0;
    crc32AddByte(crc, c);
  }
  return 1;
}
