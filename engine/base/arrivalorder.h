// Numbers up to 128 keys in the order in which they are first seen.
#pragma once

#include <cstdint>

struct SArrivalOrder {
  static constexpr int kKeys = 128;

  void clear();
  // number * 3 + 29, numbering the key when it is new; keys are 0..127.
  float position(int key);

  int32_t count = 0;
  int32_t number[kKeys];
  int32_t key[kKeys];
};
