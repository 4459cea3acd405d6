// A value ramp over time: from a start value toward an end value at a rate per second, bouncing
// back (mode 1), starting over (mode 2) or holding at the end (mode 3). The HUD's own timers come
// with the HUD; this is what the sound layer and others need of them.
#pragma once

#include <cstdint>

class CHUDTimer {
 public:
  enum : int32_t { kPingPong = 1, kLoop = 2, kHold = 3 };

  void set(float start, float end, float rate, int32_t mode);
  // Back to the start value (or a random value between start and end); the next update does not
  // move it.
  void restart(bool random = false);
  // One frame: the value moves by rate x the frame time.
  void update();

  int32_t state = 0;  // 1 running
  float endValue = 0.0f;
  float startValue = 0.0f;
  float current = 0.0f;
  float rate = 0.0f;
  int32_t mode = kHold;
  bool skipFrame = false;
};
