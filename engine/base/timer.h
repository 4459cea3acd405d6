// The program clock: the timer every part reads, the local date and time, and the game's running
// time that the game loop keeps and the drawing code reads.
// Thread-safety: readTimer is safe from any thread (the sound thread reads it as its clock); the
// rest is the game thread's.
#pragma once

#include <cstdint>

// Time: ticks of 1/1,179,648 second.
constexpr uint32_t kTicksPerSecond = 1179648;
void initTimer();
uint32_t readTimer();
void shutdownTimer();
// The timer's arithmetic on a given counter, so that tests can drive it.
void initTimerFrom(int64_t frequency, int64_t counter);
uint32_t readTimerAt(int64_t counter);

struct SLocalDateTime {
  int32_t second, minute, hour, day, month, year, weekday, yearDay, daylightSaving;
};
void getLocalDateTime(SLocalDateTime* out);

// The game's running time in seconds since start-up.
extern float gGameTime;
