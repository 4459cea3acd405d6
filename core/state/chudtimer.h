// The value ramp that the HUD, the menus, the score keeper, the music and the countdown build
// their blinks, pulses, fades and seconds clocks from: a value that runs on game time from a
// start toward an end at a rate per second, then turns back, starts over or holds, by its mode.
// It lives with the shared game state because the score keeper and the sound layer own ramps too.
#pragma once

#include <cstdint>

// A plain record of ten 32-bit fields, built through `set` (there is no default construction).
// Owners may write start, end and rate between updates; span is then not recomputed.
class CHUDTimer {
 public:
  enum EMode : int32_t { kPingPong = 1, kLoop = 2, kOnce = 3 };

  int32_t direction;  // +1 on the forward leg, -1 after an arrival
  float end;
  float start;
  float value;  // what owners read after update
  int32_t cycles;  // arrivals since the last set or restart
  float rate;  // change per second on the forward leg; negative for a falling ramp
  int32_t mode;  // EMode; any other value never turns
  float span;  // |end - start| as set computed it
  int32_t firstFrame;  // the next update records the frame time and does not move the value
  float step;  // the frame time in seconds the last update used

  CHUDTimer* set(float startValue, float endValue, float ratePerSecond, int32_t rampMode);
  // Back to the start value, or with `randomStart` to a random value between start and end (a
  // ping-pong ramp that draws a negative value begins on its backward leg).
  void restart(uint8_t randomStart = 0);
  void update();
};
static_assert(sizeof(CHUDTimer) == 40, "ten 32-bit fields");
