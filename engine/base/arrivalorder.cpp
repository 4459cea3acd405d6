/*
 * Hands out numbers on first request; clear must run first, to store the -1 that marks an unseen
 * key.
 */
#include "engine/base/arrivalorder.h"

#include "engine/base/fatal.h"

void SArrivalOrder::clear() {
  count = 0;
  for (int32_t& n : number) n = -1;
}

float SArrivalOrder::position(int k) {
  if (k < 0 || k >= kKeys) FATAL("SArrivalOrder::position - key %d out of range", k);
  if (number[k] < 0) {
    number[k] = count;
    key[count] = k;
    count++;
  }
  return float(number[k] * 3 + 29);
}
