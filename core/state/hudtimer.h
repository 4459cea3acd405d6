// A value ramp over time: from a start value toward an end value at a rate per second, bouncing
// back (mode 1), starting over (mode 2) or holding at the end (mode 3), on the game's scaled frame
// time. The HUD, the sound layer, the score keeper and the self-destruct countdown use it.
#pragma once

#include <cstdint>

class CHUDTimer {
 public:
  enum : int32_t { kPingPong = 1, kLoop = 2, kHold = 3 };

  void set(float start, float end, float rate, int32_t mode);
  // Back to the start value (or a random value between start and end); the next update does not
  // move it.
  void restart(bool random = false);
  // One frame: the value moves by rate x the published frame time (gFrameTicks).
  void update();

  int32_t state = 0;  // 1 running
  float endValue = 0.0f;
  float startValue = 0.0f;
  float current = 0.0f;
  float rate = 0.0f;
  int32_t mode = kHold;
  bool skipFrame = false;
};
