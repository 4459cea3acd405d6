#include "platform/os/debugout.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace plat {

namespace {

// A store past this size is written at once, so a flood between two frames cannot eat memory.
constexpr size_t kStoreLimit = 256 * 1024;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

struct SDebugStores {
  std::mutex lock;
  bool buffered = false;
  bool handlersInstalled = false;
  std::string out;       // texts for standard output
  std::string file;      // texts for the log file at filePath
  std::string filePath;
  struct sigaction previous[sizeof kCrashSignals / sizeof kCrashSignals[0]];
};
SDebugStores gStores;

void appendToFile(const char* path, const char* text, size_t size) {
  if (!path[0] || !size) return;
  FILE* f = fopen(path, "a+");
  if (!f) return;
  fwrite(text, 1, size, f);
  fclose(f);
}

void writeOut(const std::string& text) {
  if (text.empty()) return;
  fwrite(text.data(), 1, text.size(), stdout);
  fflush(stdout);
}

// Called with the lock held.
void flushStores() {
  writeOut(gStores.out);
  gStores.out.clear();
  appendToFile(gStores.filePath.c_str(), gStores.file.data(), gStores.file.size());
  gStores.file.clear();
}

void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= size_t(n);
  }
}

// What the stores hold is written, then the signal goes on to whatever handled it before.
void onCrashSignal(int signal) {
  writeHeldDebugOutput();
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; i++)
    if (kCrashSignals[i] == signal) sigaction(signal, &gStores.previous[i], nullptr);
  // Pending until the handler returns; a fault's instruction would fault again anyway.
  raise(signal);
}

void installCrashHandlers() {
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; i++) {
    struct sigaction action {};
    action.sa_handler = onCrashSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kCrashSignals[i], &action, &gStores.previous[i]);
  }
  atexit(flushDebugOutput);
}

}  // namespace

void debuggerOutput(const char* text) {
  std::lock_guard<std::mutex> g(gStores.lock);
  if (!gStores.buffered) {
    fputs(text, stdout);
    fflush(stdout);
    return;
  }
  gStores.out += text;
  if (gStores.out.size() > kStoreLimit) flushStores();
}

void debugFileOutput(const char* path, const char* text) {
  std::lock_guard<std::mutex> g(gStores.lock);
  if (!gStores.buffered) {
    appendToFile(path, text, strlen(text));
    return;
  }
  if (gStores.filePath != path) {
    appendToFile(gStores.filePath.c_str(), gStores.file.data(), gStores.file.size());
    gStores.file.clear();
    gStores.filePath = path;
  }
  gStores.file += text;
  if (gStores.file.size() > kStoreLimit) flushStores();
}

void bufferDebugOutput(bool on) {
  std::lock_guard<std::mutex> g(gStores.lock);
  if (!on) flushStores();
  gStores.buffered = on;
  if (on && !gStores.handlersInstalled) {
    gStores.handlersInstalled = true;
    // Room enough that appending never moves a store while a crash handler may read it.
    gStores.out.reserve(2 * kStoreLimit);
    gStores.file.reserve(2 * kStoreLimit);
    installCrashHandlers();
  }
}

void flushDebugOutput() {
  std::lock_guard<std::mutex> g(gStores.lock);
  flushStores();
}

void writeHeldDebugOutput() {
  writeAll(STDOUT_FILENO, gStores.out.data(), gStores.out.size());
  if (!gStores.filePath.empty()) {
    const int fd = open(gStores.filePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      writeAll(fd, gStores.file.data(), gStores.file.size());
      close(fd);
    }
  }
}

}  // namespace plat
