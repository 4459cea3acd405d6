// The fatal-error path and the debug log, used by every part of the program.
#pragma once

#include <cstdint>

// Source file and line of the code that raises a fatal error; set immediately before each call.
extern const char* gFatalFile;
extern int32_t gFatalLine;
// 1 while fatalError runs; file output streams keep their backups while it is set.
extern int32_t gInError;

// Logs the error to errorlog.txt, closes sound, renderer and timer, shows the message and ends
// the process with exit code 1. Returns only when a debugger is attached.
void fatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void fatalErrorBox(const char* message);

// One statement per call site, recording where the error was raised.
#define FATAL(...)             \
  do {                         \
    gFatalFile = __FILE__;     \
    gFatalLine = __LINE__;     \
    fatalError(__VA_ARGS__);   \
  } while (0)

// The debug log: the debugger's output channel, and the log file when one is set.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debugPrint(const char* text);
void setLogFile(const char* path);
bool isDebuggerAttached();
void assertionBox(const char* expression, const char* file, int line, int* ignore);
