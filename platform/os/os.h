// Process, time, memory and debugger services of the host system.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The command line as the system gives it: the arguments joined by single spaces.
void setCommandLine(int argc, char** argv);
const char* commandLine();

// Full path of the running program file.
std::string programPath();
bool setWorkingFolder(const char* path);

// High-resolution counter (the monotonic clock in nanoseconds) and a millisecond clock.
int64_t counterFrequency();
int64_t counterValue();
uint32_t milliseconds();
// Sleeps whole milliseconds; 0 gives up the rest of the time slice.
void sleepMilliseconds(uint32_t ms);

// Memory figures in bytes. The page file is the free memory plus the free swap.
struct MemoryStatus {
  int64_t totalPhysical;
  int64_t availablePageFile;
};
MemoryStatus memoryStatus();

bool debuggerAttached();
// The debugger's output channel: standard output, flushed at once so nothing is lost on exit.
void debuggerOutput(const char* text);
void debugBreak();

// Thread priorities are hints only: an ordinary user cannot raise them, and nothing depends on them.
enum class ThreadPriority { Idle, BelowNormal, Normal, AboveNormal, Highest };
bool setCurrentThreadPriority(ThreadPriority priority);

// The single-instance test: an exclusive lock on a file in the program folder, held until the
// process ends. False when another running instance holds it.
bool acquireInstanceLock(const char* folder);

// Ends the process at once with the exit code, without running static destructors.
[[noreturn]] void exitNow(int code);

}  // namespace plat
