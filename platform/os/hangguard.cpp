/*
 * Counts presented frames and has a detached thread end the process when that count stands still
 * for too long. The presenting side only bumps one atomic counter and the guard thread samples it
 * once a second, so counting needs no lock that a hung frame could hold. The limit is passed to
 * startHangGuard, and hangGuardSeconds works out a value for it from the environment.
 */
#include "platform/os/hangguard.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/os/debugout.h"

namespace plat {

namespace {

std::atomic<uint64_t> gPresented{0};
std::atomic<bool> gStarted{false};

// Only async-signal-safe calls from here: the game thread may hold any lock as it hangs.
[[noreturn]] void endHungRun(int seconds) {
  char text[160];
  const int length = snprintf(text, sizeof text,
                              "hang guard: no frame presented for %d s (%s); the run is ended with exit code %d\n",
                              seconds, kHangSecondsVariable, kHangGuardExitCode);
  writeHeldDebugOutput();  // the hung frame's log shows where it stopped
  if (length > 0) {
    (void)!write(STDOUT_FILENO, text, size_t(length));
    (void)!write(STDERR_FILENO, text, size_t(length));
  }
  _exit(kHangGuardExitCode);
}

}  // namespace

void notePresentedFrame() { gPresented.fetch_add(1, std::memory_order_relaxed); }

void startHangGuard(int seconds) {
  // The range test comes first, so a call with 0 does not use up the single start.
  if (seconds < 1 || gStarted.exchange(true)) return;
  std::thread([seconds] {
    uint64_t seen = gPresented.load(std::memory_order_relaxed);
    auto since = std::chrono::steady_clock::now();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const uint64_t now = gPresented.load(std::memory_order_relaxed);
      if (now != seen) {
        seen = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since >= std::chrono::seconds(seconds)) {
        endHungRun(seconds);
      }
    }
  }).detach();
}

int hangGuardSeconds() {
  const char* text = getenv(kHangSecondsVariable);
  if (!text || !*text) return kHangGuardDefaultSeconds;
  char* end = nullptr;
  const long seconds = strtol(text, &end, 10);
  // The whole text must be a number: "90" gives 90, while "90s", "0" and "86401" give the default.
  return *end == 0 && seconds > 0 && seconds <= 86400 ? int(seconds) : kHangGuardDefaultSeconds;
}

}  // namespace plat
