// The CRC-32 register and its feeders.
#include <immintrin.h>

#include <array>
#include <cstring>

#include "engine/base/codec.h"
#include "engine/base/crc32forms.h"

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

uint32_t crc32Tables(uint32_t c, const uint8_t* p, size_t length) {
  for (; length >= kSlice; p += kSlice, length -= kSlice) {
    c ^= uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    uint32_t r = kTables[15][c >> 24] ^ kTables[14][(c >> 16) & 0xff] ^ kTables[13][(c >> 8) & 0xff] ^
                 kTables[12][c & 0xff];
    for (int i = 4; i < kSlice; i++) r ^= kTables[kSlice - 1 - i][p[i]];
    c = r;
  }
  for (; length > 0; length--) c = step(c, *p++);
  return c;
}

namespace {

// Folding works on the message as one polynomial, first byte highest. The register r before n
// bytes m gives (r * x^(8n) + m * x^32) mod P: r enters as the first four bytes XORed into the
// message. A 128-bit accumulator A standing d bits before the next block is replaced by
// A_hi * (x^(d+64) mod P) + A_lo * (x^d mod P), which is the same modulo P and again fits in
// 128 bits. What is left at the end is sixteen bytes whose register from zero equals that of
// the whole prefix, so the tables finish them and the tail.

// x^k mod P, 32 bits.
constexpr uint64_t xPowerMod(int k) {
  uint32_t r = 1;
  for (int i = 0; i < k; i++) r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
  return r;
}

// The pair for a fold over d bits: low qword multiplies A_lo, high qword A_hi.
struct SFold {
  uint64_t lo, hi;
};
constexpr SFold foldOver(int bits) { return {xPowerMod(bits), xPowerMod(bits + 64)}; }
constexpr SFold kFold128 = foldOver(128), kFold256 = foldOver(256), kFold384 = foldOver(384),
                kFold512 = foldOver(512), kFold2048 = foldOver(2048);

// Below this the tables are as quick as setting up the folds.
constexpr size_t kFoldMinimum = 64;

// Sixteen bytes that stand for the folded prefix, then the rest by the tables.
uint32_t finish(const uint8_t folded[16], const uint8_t* rest, size_t length) {
  return crc32Tables(crc32Tables(0, folded, 16), rest, length);
}

#define QUELMAR_FOLD_TARGET __attribute__((target("sse4.2,pclmul")))
#define QUELMAR_WIDE_TARGET __attribute__((target("sse4.2,pclmul,avx512f,avx512bw,vpclmulqdq")))

QUELMAR_FOLD_TARGET inline __m128i reversed(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

QUELMAR_FOLD_TARGET inline __m128i load(const uint8_t* p) {
  return reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

QUELMAR_FOLD_TARGET inline __m128i fold(__m128i a, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11));
}

QUELMAR_FOLD_TARGET inline __m128i constants(SFold f) { return _mm_set_epi64x(int64_t(f.hi), int64_t(f.lo)); }

// One accumulator over the whole 16-byte blocks from p, then the rest; a has the blocks before.
QUELMAR_FOLD_TARGET uint32_t foldRest(__m128i a, const uint8_t* p, size_t length) {
  const __m128i k128 = constants(kFold128);
  for (; length >= 16; p += 16, length -= 16) a = _mm_xor_si128(fold(a, k128), load(p));
  alignas(16) uint8_t folded[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(folded), reversed(a));
  return finish(folded, p, length);
}

QUELMAR_FOLD_TARGET uint32_t foldNarrow(uint32_t crc, const uint8_t* p, size_t length) {
  if (length < kFoldMinimum) return crc32Tables(crc, p, length);
  // Four accumulators 64 bytes apart keep the multiplier busy.
  __m128i a[4];
  for (int i = 0; i < 4; i++) a[i] = load(p + 16 * i);
  a[0] = _mm_xor_si128(a[0], _mm_set_epi32(int(crc), 0, 0, 0));
  p += 64;
  length -= 64;
  const __m128i k512 = constants(kFold512);
  for (; length >= 64; p += 64, length -= 64)
    for (int i = 0; i < 4; i++) a[i] = _mm_xor_si128(fold(a[i], k512), load(p + 16 * i));
  __m128i one = _mm_xor_si128(_mm_xor_si128(fold(a[0], constants(kFold384)), fold(a[1], constants(kFold256))),
                              _mm_xor_si128(fold(a[2], constants(kFold128)), a[3]));
  return foldRest(one, p, length);
}

QUELMAR_WIDE_TARGET inline __m512i loadWide(const uint8_t* p) {
  // Each 16-byte lane reversed, as in reversed().
  const int64_t lo = 0x08090A0B0C0D0E0F, hi = 0x0001020304050607;
  const __m512i order = _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
  return _mm512_shuffle_epi8(_mm512_loadu_si512(p), order);
}

QUELMAR_WIDE_TARGET inline __m512i foldWide(__m512i a, __m512i k) {
  return _mm512_xor_si512(_mm512_clmulepi64_epi128(a, k, 0x00), _mm512_clmulepi64_epi128(a, k, 0x11));
}

QUELMAR_WIDE_TARGET inline __m512i constantsWide(SFold f) {
  const auto lo = int64_t(f.lo), hi = int64_t(f.hi);
  return _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
}

// Each 512-bit register holds four blocks in order, the earliest in its lowest lane.
QUELMAR_WIDE_TARGET uint32_t foldWideBlocks(uint32_t crc, const uint8_t* p, size_t length) {
  if (length < 512) return foldNarrow(crc, p, length);
  __m512i a[4];
  for (int i = 0; i < 4; i++) a[i] = loadWide(p + 64 * i);
  a[0] = _mm512_xor_si512(a[0], _mm512_zextsi128_si512(_mm_set_epi32(int(crc), 0, 0, 0)));
  p += 256;
  length -= 256;
  const __m512i k2048 = constantsWide(kFold2048);
  for (; length >= 256; p += 256, length -= 256)
    for (int i = 0; i < 4; i++) a[i] = _mm512_xor_si512(foldWide(a[i], k2048), loadWide(p + 64 * i));
  const __m512i k512 = constantsWide(kFold512);
  for (int i = 1; i < 4; i++) a[i] = _mm512_xor_si512(foldWide(a[i - 1], k512), a[i]);
  // The four lanes of the last register, 384, 256, 128 and 0 bits before the next block: the
  // first three folded, the last taken as it stands.
  const __m512i lanes = _mm512_set_epi64(0, 0, int64_t(kFold128.hi), int64_t(kFold128.lo), int64_t(kFold256.hi),
                                         int64_t(kFold256.lo), int64_t(kFold384.hi), int64_t(kFold384.lo));
  alignas(64) __m128i f[4];
  _mm512_store_si512(f, _mm512_mask_blend_epi64(0xC0, foldWide(a[3], lanes), a[3]));
  __m128i one = _mm_xor_si128(_mm_xor_si128(f[0], f[1]), _mm_xor_si128(f[2], f[3]));
  // The rest is in SSE encoding, which dirty upper halves would slow down.
  _mm256_zeroupper();
  return foldRest(one, p, length);
}

Crc32Form chooseForm() {
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("sse4.2")) return crc32Tables;
  if (__builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512bw"))
    return foldWideBlocks;
  return foldNarrow;
}

// Chosen on first use, so that callers during static initialisation find it ready.
Crc32Form bestForm() {
  static const Crc32Form form = chooseForm();
  return form;
}

}  // namespace

Crc32Form crc32FoldNarrow() { return bestForm() == crc32Tables ? nullptr : foldNarrow; }

Crc32Form crc32FoldWide() { return bestForm() == foldWideBlocks ? foldWideBlocks : nullptr; }

void crc32Reset(uint32_t* crc) { *crc = 0; }

void crc32AddByte(uint32_t* crc, int byte) { *crc = step(*crc, uint8_t(byte)); }

void crc32AddBlock(uint32_t* crc, const void* data, int length) {
  if (length <= 0) return;
  *crc = bestForm()(*crc, static_cast<const uint8_t*>(data), size_t(length));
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
