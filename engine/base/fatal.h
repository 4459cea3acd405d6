// The fatal-error path and the debug log, used by every part of the program.
// Thread-safety: the debug log is safe from any thread (below). The fatal steps and the message run
// on the main thread: a thread that set a hand-off step hands its fatal error over (below).
#pragma once

#include <cstdint>

// Source file and line of the code that raises a fatal error; set immediately before each call.
extern const char* gFatalFile;
extern int32_t gFatalLine;
// 1 while fatalError runs; file output streams keep their backups while it is set.
extern int32_t gInError;

// Logs the error to errorlog.txt, runs the added fatal-error steps (closing sound, renderer and
// timer), shows the message and ends the process with exit code 1. Returns only when a debugger
// is attached.
void fatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void fatalErrorBox(const char* message);

// What the layers above must do when a fatal error ends the process outside a debugger, run in
// the order added. Adding the same step twice keeps one. At most kMaxFatalErrorSteps.
using FatalErrorStep = void (*)();
constexpr int kMaxFatalErrorSteps = 8;
void addFatalErrorStep(FatalErrorStep step);
// A background thread names the step that lets go of what the main thread will need (its locks);
// the step must not raise a fatal error. A fatal error raised on that thread is then kept, the
// step runs, and the thread waits for the end of the process, while the main thread raises the
// error (the steps, the message, the exit) at its next raiseHandedOverFatalError.
void setThreadFatalHandOff(FatalErrorStep step);
// The main thread's check: raises the error a background thread handed over, if any. Cheap.
void raiseHandedOverFatalError();

// The caption of the fatal-error box (the application's name); the text is kept, not copied.
void setFatalErrorCaption(const char* caption);

// One statement per call site, recording where the error was raised.
#define FATAL(...)             \
  do {                         \
    gFatalFile = __FILE__;     \
    gFatalLine = __LINE__;     \
    fatalError(__VA_ARGS__);   \
  } while (0)

// The debug log: the debugger's output channel, and the log file when one is set. Safe from any
// thread: each call's text is written whole, never interleaved with another's.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debugPrint(const char* text);
void setLogFile(const char* path);
// The game's log: from here on it is written a frame at a time (plat::bufferDebugOutput: held in
// memory until the frame's end, a fatal error, exit or a crash signal), and a whole line written
// three times within a second, by the given clock, is counted instead of written for the rest of
// that second; the count follows in a line of its own once the second is over (or at exit). The game passes its frame clock, so
// that a headless run logs alike every time. Null writes every text at once again.
void startFrameDebugLog(uint32_t (*clock)());
// The clock given (listed with the start-up links); read under the log's lock.
extern uint32_t (*gDebugLogClock)();
// A frame's end: the counts whose second is over are written, then everything held.
void endDebugLogFrame();
bool isDebuggerAttached();
void assertionBox(const char* expression, const char* file, int line, int* ignore);
