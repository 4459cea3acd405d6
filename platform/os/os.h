// Process, time, memory and debugger services of the host system.
// Thread-safety: the clocks, sleepMilliseconds and exitNow are safe from any thread
// (the sound thread and the file reader use them); the rest is the game thread's.
#pragma once

#include <cstdint>
#include <ctime>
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
// Hands the heap's free pages back to the system, as a freed level leaves many. Main thread.
void returnFreedMemory();

// The system clock as the time of day: seconds since 1970-01-01 UTC. A value the clock cannot
// hold (before 1970) gives false and leaves the result alone.
bool clockTimeOfSeconds(int64_t seconds, timespec* out);
// Sets the system clock; false when the time is out of range or the program lacks the right to
// set it (an ordinary user never has it).
bool setSystemClock(int64_t seconds);

// The machine's network name and the name of the user running the program; empty when the system
// cannot say.
std::string hostName();
std::string userName();

bool debuggerAttached();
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
