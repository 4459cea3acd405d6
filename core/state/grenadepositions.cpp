#include "core/state/grenadepositions.h"


namespace {

CVector gPositions[kMaxGrenadePositions];
int gCount = 0;

}  // namespace

int getGrenadePositions(const CVector** out) {
  *out = gPositions;
  return gCount;
}

void setGrenadePositions(const CVector* positions, int count) {
  if (count < 0) count = 0;
  if (count > kMaxGrenadePositions) count = kMaxGrenadePositions;
  for (int i = 0; i < count; i++) gPositions[i] = positions[i];
  gCount = count;
}
