/*
 * Holds the application record and the quit flag, and wraps the platform's mutexes, threads and
 * sleep behind handles. createMutex and createThread give the caller a new object that closeHandle
 * deletes; the mutex calls check the handle's real type and return 0 for null or another kind.
 */
#include "wincore/winrun.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/os/os.h"
#include "platform/window/msgbox.h"

SApplication gApplication;
int32_t gQuitRequested = 0;

// ---------------------------------------------------------------------------------------------
// Threads and mutexes

HANDLE createMutex() { return new plat::Mutex; }

int lockMutex(HANDLE mutex) {
  auto* m = dynamic_cast<plat::Mutex*>(mutex);
  if (!m) return 0;
  m->lock();
  return 1;
}

int lockMutexTimeout(HANDLE mutex, double seconds) {
  auto* m = dynamic_cast<plat::Mutex*>(mutex);
  if (!m) return 0;
  // Fractions of a millisecond are cut off, so 0.0005 seconds asks for no wait.
  int64_t ms = seconds > 0 ? int64_t(seconds * 1000.0) : 0;
  return m->lockFor(std::chrono::milliseconds(ms)) ? 1 : 0;
}

int unlockMutex(HANDLE mutex) {
  auto* m = dynamic_cast<plat::Mutex*>(mutex);
  if (!m) return 0;
  m->unlock();
  return 1;
}

HANDLE createThread(ThreadFunction function, void* param) {
  return new plat::Thread([function, param] { function(param); });
}

int setThreadPriority(HANDLE thread, int level) {
  // Priorities are hints on this platform; the level is accepted and nothing changes.
  return thread ? 1 : 0;
}

void closeHandle(HANDLE handle) { delete handle; }

void sleepSeconds(double seconds) {
  if (seconds <= 0) {
    plat::sleepMilliseconds(0);
    return;
  }
  // Rounded up, so a short positive wait never becomes zero: 0.0004 seconds sleeps 1 ms.
  plat::sleepMilliseconds(uint32_t(std::ceil(seconds * 1000.0)));
}
