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
// Timer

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
  if (gTimer.fallback) return plat::milliseconds() * 1180u;
  int64_t diff = counter - gTimer.base;
  if (diff < 0) return gTimer.ticks;
  double exact = std::nearbyint(double(diff) * gTimer.scale);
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
  plat::sleepMilliseconds(uint32_t(std::ceil(seconds * 1000.0)));
}

// ---------------------------------------------------------------------------------------------
// Debug log

namespace {
char gLogPath[256] = "";
char gDebugLine[1024];

void appendToLog(const char* text) {
  if (!gLogPath[0]) return;
  FILE* f = fopen(gLogPath, "a+");
  if (!f) return;
  fwrite(text, 1, strlen(text), f);
  fclose(f);
}
}  // namespace

void debugPrint(const char* text) {
  plat::debuggerOutput(text);
  appendToLog(text);
}

void debugPrintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vsnprintf(gDebugLine, sizeof gDebugLine, format, ap);
  va_end(ap);
  debugPrint(gDebugLine);
}

void setLogFile(const char* path) {
  if (!path) {
    gLogPath[0] = 0;
    return;
  }
  snprintf(gLogPath, sizeof gLogPath, "%s", path);
}

bool isDebuggerAttached() { return plat::debuggerAttached(); }

void assertionBox(const char* expression, const char* file, int line, int* ignore) {
  debugPrintf(" **** ASSERTION FAILED ****\nFile: %s\nLine: %d\n\n%s\n", file, line, expression);
  if (isDebuggerAttached()) {
    plat::debugBreak();
    return;
  }
  char text[512];
  snprintf(text, sizeof text,
           "File: %s\nLine: %d\n\n%s\n\nPress ABORT to terminate the application.\n"
           "Press RETRY to ignore this assertion this one time.\n"
           "Press IGNORE to ignore this assertion, now and for the remainder of this session",
           file, line, expression);
  switch (plat::messageBox("Assertion failed", text, plat::MsgButtons::AbortRetryIgnore,
                           plat::MsgResult::Retry)) {
    case plat::MsgResult::Ignore:
      if (ignore) *ignore = 1;
      return;
    case plat::MsgResult::Abort:
      plat::exitNow(1);
    default:
      return;
  }
}
