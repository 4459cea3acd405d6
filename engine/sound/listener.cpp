// The listeners, the ears of the software mixer and the distance unit.
#include <algorithm>

#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

SListener gListeners[kMaxListeners] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
};
int32_t gNumListeners = 1;
int32_t gCurrentListener = 0;
uint32_t gListenerDirty = 0;
float gEarPos[kMaxOutputChannels][3] = {};
float gSoundDistanceUnit = 1.0f;

// The listener state is read by the voice computations on the polling thread: every setter
// changes it under the lock.
void setNumberOfListeners(int count) {
  lockSound();
  gNumListeners = std::clamp(count, 1, kMaxListeners);
  // Keeps the current index below the count, which the setters and range tests rely on when
  // indexing gListeners. Going from four listeners to two while number 3 is current selects 0.
  if (gNumListeners < 2 || gCurrentListener >= gNumListeners) gCurrentListener = 0;
  unlockSound();
}

void setCurrentListener(int index) {
  lockSound();
  gCurrentListener = std::clamp(index, 0, gNumListeners - 1);
  unlockSound();
}

namespace listenervector {

// One of the current listener's vectors, under the lock, marked for the mixer.
void set(float (SListener::*vector)[3], uint32_t dirtyBit, float x, float y, float z) {
  lockSound();
  float* v = gListeners[gCurrentListener].*vector;
  v[0] = x, v[1] = y, v[2] = z;
  // Bits are added, not assigned, so a position change does not wipe out a velocity or orientation
  // change still pending.
  gListenerDirty |= dirtyBit;
  unlockSound();
}

}  // namespace listenervector

void setListenerPos(float x, float y, float z) { listenervector::set(&SListener::pos, kSfxDirtyPos, x, y, z); }

// All three axes change under one lock, so a reader holding it cannot see a mix of old and new
// axes.
void setListenerOrient(float rx, float ry, float rz, float ux, float uy, float uz, float fx, float fy, float fz) {
  lockSound();
  SListener& l = gListeners[gCurrentListener];
  l.right[0] = rx, l.right[1] = ry, l.right[2] = rz;
  l.up[0] = ux, l.up[1] = uy, l.up[2] = uz;
  l.forward[0] = fx, l.forward[1] = fy, l.forward[2] = fz;
  gListenerDirty |= kSfxDirtyOrient;
  unlockSound();
}

void setListenerVel(float x, float y, float z) { listenervector::set(&SListener::vel, kSfxDirtyVel, x, y, z); }

void setSoundDistanceUnit(float feetPerUnit) {
  lockSound();
  gSoundDistanceUnit = feetPerUnit;
  // The mixer side uses the reciprocal, units per foot, so feetPerUnit must not be 0: 2 feet per
  // unit gives 0.5.
  gSfxDistanceUnit = 1.0f / feetPerUnit;
  if (gSoundDevice) gSoundDevice->setDistanceUnit(feetPerUnit);
  unlockSound();
}

namespace {
// Squared distances order the same way as real ones, so the callers need no square root.
float squaredDistance(const float* p, float x, float y, float z) {
  float dx = p[0] - x, dy = p[1] - y, dz = p[2] - z;
  return dx * dx + dy * dy + dz * dz;
}
}  // namespace

// Tests the current listener only; a point exactly at the radius counts as inside.
bool isInListenerRange(float x, float y, float z, float radius) {
  return squaredDistance(gListeners[gCurrentListener].pos, x, y, z) <= radius * radius;
}

int findNearestListener(float x, float y, float z) {
  if (gNumListeners < 2) return 0;
  int best = 0;
  float bestDistance = squaredDistance(gListeners[0].pos, x, y, z);
  for (int i = 1; i < gNumListeners; i++) {
    float d = squaredDistance(gListeners[i].pos, x, y, z);
    // The strict comparison gives a tie to the lower index.
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// Run by the mixer before it fills output, with the sound lock held. Only two-channel output
// separates the ears, by half a foot each way along the right vector, which is taken to have
// length 1. At 2 feet per unit, half is 0.25, so a listener at x = 10 facing with right = (1, 0,
// 0) has ears at 9.75 and 10.25. Other channel counts put every ear at the listener's position.
void computeEarPositions() {
  const SListener& l = gListeners[gCurrentListener];
  const int ears = std::clamp(getSoundOutputChannels(), 1, kMaxOutputChannels);
  const float half = 0.5f * gSfxDistanceUnit;
  for (int e = 0; e < ears; e++)
    for (int k = 0; k < 3; k++)
      gEarPos[e][k] = ears == 2 ? l.pos[k] + (e == 0 ? -half : half) * l.right[k] : l.pos[k];
}
