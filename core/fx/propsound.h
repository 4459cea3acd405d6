// The sound calls placed props make beyond playing a reference: whether a handle still sounds, how
// far the listener is, stopping, and the start position of the next sound. Tests replace the
// entries; the defaults go to the engine's sound layer.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class COrvexActor;

struct SPropSound {
  bool (*isPlaying)(uint32_t handle);
  float (*distanceSqToListener)(const CVector& point);
  void (*stop)(uint32_t handle);
  // The actor's own sound start (its playSound).
  uint32_t (*play)(COrvexActor* actor, const char* reference);
  // The next sound starts at this fraction of its length.
  void (*setNextPlayFraction)(float fraction);
};
extern SPropSound gPropSound;
extern const SPropSound kDefaultPropSound;

// The options of the next sound, saved and restored around a start.
void pushPropSoundOptions();
void popPropSoundOptions();
