// The debug output channels: standard output (the debugger's channel) and the debug log file.
// Thread-safety: every call is safe from any thread; each text is written whole, never interleaved
// with another's.
#pragma once

namespace plat {

// Standard output.
void debuggerOutput(const char* text);
// Appends to the file at path (its folder must exist); nothing is written when it does not open.
void debugFileOutput(const char* path, const char* text);

// Off (the default), every text is written at once: standard output is flushed and the file is
// opened, appended to and closed for each one. On, texts gather in memory and are written by
// flushDebugOutput (the game calls it once a frame), when the store grows large, at exit and
// exitNow, and when a crash signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) arrives, before the
// signal takes its course: what was logged before a crash is never lost.
void bufferDebugOutput(bool on);
void flushDebugOutput();
// For the crash and hang paths: writes what is held without taking the lock (the thread that
// crashed or hangs may hold it), with plain system calls only.
void writeHeldDebugOutput();

}  // namespace plat
