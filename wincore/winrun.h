// The Windows layer's run-time services: application record, timer, threads and mutexes, the
// message pump and the debug log.
#pragma once

#include <cstdint>

#include "engine/base/fatal.h"
#include "platform/os/handles.h"

struct SApplication {
  const char* name = "Quelmar";   // main window class, caption of the fatal-error box
  const char* title = "Quelmar";  // main window caption, caption of the timer warning
  int32_t active = 1;
  int32_t sleepWhileInactive = 1;
  int32_t language = 1;
  int32_t lastActive = -1;
};
extern SApplication gApplication;

// Set when the main window is closed or destroyed; every long loop winds down when it sees it.
extern int32_t gQuitRequested;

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

// Threads and recursive mutexes. A null mutex stands for none, and every operation accepts it.
using HANDLE = plat::Handle*;
using ThreadFunction = void (*)(void* param);

HANDLE createMutex();
int lockMutex(HANDLE mutex);
int lockMutexTimeout(HANDLE mutex, double seconds);
int unlockMutex(HANDLE mutex);
HANDLE createThread(ThreadFunction function, void* param);
int setThreadPriority(HANDLE thread, int level);
void closeHandle(HANDLE handle);
void sleepSeconds(double seconds);

// The per-frame message pump.
void processMessages();
