#include "core/state/hudtimer.h"

#include <cmath>

#include "core/state/game.h"
#include "engine/math/random.h"

void CHUDTimer::set(float start, float end, float ratePerSecond, int32_t timerMode) {
  startValue = start;
  endValue = end;
  rate = ratePerSecond;
  mode = timerMode;
  current = start;
  state = 1;
  skipFrame = true;
}

void CHUDTimer::restart(bool random) {
  current = random ? randomFloat(startValue, endValue) : startValue;
  state = 1;
  skipFrame = true;
}

void CHUDTimer::update() {
  if (skipFrame) {
    skipFrame = false;
    return;
  }
  if (state != 1) return;
  // Game time: the ramp slows with the time factor and stands still when the step is 0.
  const float step = float(gFrameTicks) * (1.0f / 65536.0f);
  current += rate * step;
  const bool upward = endValue >= startValue;
  const float past = upward ? current - endValue : endValue - current;
  if (past < 0.0f) return;
  const float span = std::fabs(endValue - startValue);
  switch (mode) {
    case kPingPong: {  // turn round at the end: the end becomes the start
      float back = span > 0.0f ? std::fmod(past, span) : 0.0f;
      current = upward ? endValue - back : endValue + back;
      float s = startValue;
      startValue = endValue;
      endValue = s;
      rate = -rate;
      break;
    }
    case kLoop: {
      float over = span > 0.0f ? std::fmod(past, span) : 0.0f;
      current = upward ? startValue + over : startValue - over;
      break;
    }
    default:  // held at the end, still running: a caller that moves the end sees the ramp go on
      current = endValue;
      break;
  }
}
