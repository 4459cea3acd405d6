#include "core/state/chudtimer.h"

#include <cmath>

#include "core/state/game.h"
#include "engine/math/random.h"

namespace hudtimer {

void arrive(CHUDTimer* t) {
  switch (t->mode) {
    case CHUDTimer::kPingPong:
    case CHUDTimer::kLoop:
      // The turn divides by the end: with an end of 0 the remainder would be NaN and the ramp
      // would never move again, so such a ramp does not turn and stays at its end instead.
      if (t->end == 0.0f) {
        t->value = t->end;
        return;
      }
      t->value = t->mode == CHUDTimer::kLoop ? std::fmod(t->value, t->end) : t->end - std::fmod(t->value, t->end);
      break;
    case CHUDTimer::kOnce: t->value = t->end; break;
    default: return;  // runs on past its end
  }
  t->direction = -1;
  t->cycles++;
}

}  // namespace hudtimer

CHUDTimer* CHUDTimer::set(float startValue, float endValue, float ratePerSecond, int32_t rampMode) {
  end = endValue;
  start = startValue;
  rate = ratePerSecond;
  mode = rampMode;
  value = startValue;
  span = std::fabs(endValue - startValue);
  direction = 1;
  cycles = 0;
  firstFrame = 1;
  step = 0.0f;
  return this;
}

void CHUDTimer::restart(uint8_t randomStart) {
  direction = 1;
  cycles = 0;
  if (randomStart) {
    value = randomFloat(start, end);
    if (value < 0.0f && mode == kPingPong) direction = -1;
  } else {
    value = start;
  }
  step = 0.0f;
  firstFrame = 1;
}

void CHUDTimer::update() {
  // Game time: the ramp slows with the time factor and stands still when no time passes.
  step = float(gFrameTicks) * (1.0f / 65536.0f);
  if (firstFrame) {
    firstFrame = 0;
    return;
  }
  if (direction == 1) {
    if (rate > 0.0f) {
      value += step * rate;
      if (value >= end) hudtimer::arrive(this);
    } else if (rate < 0.0f) {
      value += step * rate;
      if (value <= end) hudtimer::arrive(this);
    }
    return;
  }
  switch (mode) {
    case kPingPong:
      // Coming back the value is clamped to the start, not reflected.
      value -= step * rate;
      if (value <= start) {
        value = start;
        direction = 1;
        cycles++;
      }
      break;
    case kLoop:  // the frame after the wrap shows the start exactly
      direction = 1;
      value = start;
      break;
    case kOnce: value = end; break;
    default: break;
  }
}
