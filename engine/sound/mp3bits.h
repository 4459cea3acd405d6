// A most-significant-first bit reader over bytes in memory, for the main data of one granule.
// The bytes must be followed by at least 8 readable padding bytes.
// Thread-safety: a reader belongs to its decoder; safe from any thread (the sound thread decodes here).
#pragma once

#include <cstdint>
#include <cstring>

namespace mp3 {

class CBitReader {
 public:
  void set(const uint8_t* data, int32_t startBit) {
    data_ = data;
    pos_ = startBit;
  }
  int32_t position() const { return pos_; }
  void setPosition(int32_t bit) { pos_ = bit; }
  // The next 24 bits, left-aligned in the low 24 bits of the result.
  uint32_t peek24() const {
    uint32_t word;
    memcpy(&word, data_ + (pos_ >> 3), sizeof word);  // one load; the stream is most significant first
    return (__builtin_bswap32(word) << (pos_ & 7)) >> 8;
  }
  // At least 57 bits from bit `at` on, left-aligned.
  uint64_t peek64(int32_t at) const {
    uint64_t word;
    memcpy(&word, data_ + (at >> 3), sizeof word);
    return __builtin_bswap64(word) << (at & 7);
  }
  void skip(int32_t bits) { pos_ += bits; }
  // n is 0..24.
  uint32_t get(int n) {
    if (n == 0) return 0;
    uint32_t v = peek24() >> (24 - n);
    pos_ += n;
    return v;
  }
  uint32_t get1() { return get(1); }

 private:
  const uint8_t* data_ = nullptr;
  int32_t pos_ = 0;
};

}  // namespace mp3
