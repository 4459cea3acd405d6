/*
 * Wraps Linux and POSIX calls, among them clocks, /proc files, the password database and file
 * locks, in small functions. Apart from the stored command line and the lock descriptor that
 * acquireInstanceLock leaves open, nothing is kept here between calls. Until setCommandLine has
 * run, commandLine gives an empty text.
 */
#include "platform/os/os.h"

#include "platform/os/debugout.h"

#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace plat {

namespace {
std::string gCommandLine;
}

void setCommandLine(int argc, char** argv) {
  gCommandLine.clear();
  for (int i = 0; i < argc; i++) {
    if (i) gCommandLine += ' ';
    gCommandLine += argv[i];
  }
}

const char* commandLine() { return gCommandLine.c_str(); }

std::string programPath() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = 0;
  return buf;
}

bool setWorkingFolder(const char* path) { return chdir(path) == 0; }

int64_t counterFrequency() { return 1000000000; }

int64_t counterValue() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The cast keeps the low 32 bits, so the value wraps to 0 about every 49.7 days; differences taken
// in uint32_t stay right across one wrap.
uint32_t milliseconds() { return uint32_t(counterValue() / 1000000); }

void sleepMilliseconds(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000};
  // A signal cuts the sleep short and nanosleep then stores the time left in ts, so the next round
  // sleeps only the remainder.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void returnFreedMemory() { malloc_trim(0); }

MemoryStatus memoryStatus() {
  MemoryStatus st{0, 0};
  struct sysinfo si;
  if (sysinfo(&si) == 0) {
    st.totalPhysical = int64_t(si.totalram) * si.mem_unit;
    st.availablePageFile = (int64_t(si.freeram) + int64_t(si.freeswap)) * si.mem_unit;
  }
  // MemAvailable counts reclaimable caches as well, which is what "free" means to a user.
  std::ifstream in("/proc/meminfo");
  std::string key;
  int64_t kb;
  std::string unit;
  while (in >> key >> kb) {
    std::getline(in, unit);
    if (key == "MemAvailable:") st.availablePageFile = kb * 1024 + int64_t(si.freeswap) * si.mem_unit;
  }
  return st;
}

bool clockTimeOfSeconds(int64_t seconds, timespec* out) {
  if (seconds < 0) return false;
  out->tv_sec = time_t(seconds);
  out->tv_nsec = 0;
  return true;
}

bool setSystemClock(int64_t seconds) {
  timespec ts;
  return clockTimeOfSeconds(seconds, &ts) && clock_settime(CLOCK_REALTIME, &ts) == 0;
}

std::string hostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

std::string userName() {
  char buf[4096];
  passwd entry;
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry, so found is tested too.
  if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found && found->pw_name)
    return found->pw_name;
  // No password entry (a container with a bare uid): the login name, when there is a terminal.
  char login[256] = {};
  if (getlogin_r(login, sizeof login - 1) == 0) return login;
  return std::string();
}

bool debuggerAttached() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The label is 10 characters long, so atoi starts right behind it; 0 means that no process is
    // tracing this one.
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  }
  return false;
}

void debugBreak() { raise(SIGTRAP); }

bool setCurrentThreadPriority(ThreadPriority) { return true; }

bool acquireInstanceLock(const char* folder) {
  std::string path = std::string(folder) + "/quelmar.lock";
  // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which could hold
  // the lock beyond this process's end.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return true;  // a read-only folder cannot hold the lock; nothing to compete for
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  return true;  // the descriptor stays open, holding the lock, until the process ends
}

void exitNow(int code) {
  flushDebugOutput();
  // _exit does not flush the C runtime's buffers, so this has to come before it.
  fflush(nullptr);
  _exit(code);
}

}  // namespace plat
