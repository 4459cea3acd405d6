/*
 * Turns a hardware counter into 32-bit ticks, or scales the millisecond clock when there is no
 * counter. Each reading adds the ticks since base and moves base up, all under the lock; initTimer
 * must run first.
 */
#include "engine/base/timer.h"

#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/os/os.h"

float gGameTime = 0.0f;


namespace {

struct STimerState {
  uint32_t ticks = 0;
  int64_t base = 0;
  double scale = 0.0;
  bool fallback = false;
  std::mutex lock;  // one update of base and ticks stays whole between the threads
};
STimerState gTimer;

}  // namespace

void initTimerFrom(int64_t frequency, int64_t counter) {
  std::lock_guard<std::mutex> g(gTimer.lock);
  gTimer.ticks = 0;
  if (frequency > 0) {
    gTimer.fallback = false;
    gTimer.scale = double(kTicksPerSecond) / double(frequency);
    gTimer.base = counter;
  } else {
    // No counter: run on the millisecond clock. The 1 ms period needs no request here.
    gTimer.fallback = true;
  }
}

void initTimer() { initTimerFrom(plat::counterFrequency(), plat::counterValue()); }

uint32_t readTimerAt(int64_t counter) {
  std::lock_guard<std::mutex> g(gTimer.lock);
  // 1179.648 ticks per millisecond, rounded to 1180.
  if (gTimer.fallback) return plat::milliseconds() * 1180u;
  int64_t diff = counter - gTimer.base;
  // Another thread may have stored a later counter already, so time stands still instead of
  // running back.
  if (diff < 0) return gTimer.ticks;
  double exact = std::nearbyint(double(diff) * gTimer.scale);
  // base stays put so that short gaps add up: at 10 MHz a gap of 4 counts is 0.47 ticks and waits.
  if (exact == 0.0) return gTimer.ticks;
  gTimer.base = counter;
  if (exact > 0.0 && exact <= 2147483647.0) gTimer.ticks += uint32_t(exact);
  return gTimer.ticks;
}

uint32_t readTimer() { return readTimerAt(plat::counterValue()); }

void shutdownTimer() {}

void getLocalDateTime(SLocalDateTime* out) {
  time_t now = time(nullptr);
  tm t;
  localtime_r(&now, &t);
  *out = {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst};
}

