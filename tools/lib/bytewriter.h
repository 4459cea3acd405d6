// Little-endian fields appended to a byte vector: the shared base of the format writers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/math/box.h"

namespace tools {

struct SByteWriter {
  std::vector<uint8_t>* out;
  void raw(const void* p, size_t n) {
    if (n == 0) return;
    // Grown, then copied: g++ 12 warns falsely of an overflow when inserting a range at the end.
    size_t at = out->size();
    out->resize(at + n);
    memcpy(out->data() + at, p, n);
  }
  void i32(int32_t v) { raw(&v, 4); }
  void f32(float v) { raw(&v, 4); }
  void u16(uint16_t v) { raw(&v, 2); }
  void i16(int16_t v) { raw(&v, 2); }
  void vec(const CVector& v) { raw(&v, 12); }
  void box(const CBoundingBox3D& b) { raw(&b, sizeof b); }
  // A zero-padded slot; the text is cut to leave its terminator.
  void name(const std::string& s, size_t size) {
    std::vector<uint8_t> slot(size, 0);
    memcpy(slot.data(), s.data(), std::min(s.size(), size - 1));
    raw(slot.data(), size);
  }
};

}  // namespace tools
