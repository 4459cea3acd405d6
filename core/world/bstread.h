// Checked field reads of the set loader: a file cut short or a count that cannot fit in what is
// left of it is fatal, naming the file and the field, before anything is allocated.
#pragma once

#include <cstdint>

#include "engine/model/smbread.h"

inline void bstRead(CInStream* s, void* buffer, int size, const char* who, const char* source, const char* field) {
  smbRead(s, buffer, size, who, source, field);
}
inline void bstCheckCount(CInStream* s, int64_t count, int64_t itemSize, const char* who, const char* source,
                          const char* field) {
  smbCheckCount(s, count, itemSize, who, source, field);
}
inline int32_t bstReadInt32(CInStream* s, const char* who, const char* source, const char* field) {
  return smbReadInt32(s, who, source, field);
}
inline float bstReadFloat(CInStream* s, const char* who, const char* source, const char* field) {
  float v = 0;
  smbRead(s, &v, 4, who, source, field);
  return v;
}
