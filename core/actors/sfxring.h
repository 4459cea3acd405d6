// A ring of sound handles that all actors of a kind share: a new sound takes the current slot if
// it is free, else the next one, stopping what still plays there. Main thread only.
#pragma once

#include <cstdint>

template <int N>
struct SSfxRing {
  uint32_t handles[N] = {};
  int index = 0;

  // The slot for a new sound; the caller stops its old sound and stores the new handle.
  uint32_t& take() {
    if (handles[index] != 0) index = (index + 1) % N;
    return handles[index];
  }
};
