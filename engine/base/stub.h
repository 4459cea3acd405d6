// Entry points of parts that are not in the program yet write their name to the debug log the
// first time they are called, so a run shows the order in which start-up and shut-down first
// reach them without a stub that runs every frame flooding the log. A package handler for a chunk
// that nothing reads yet says that it skipped it, so no chunk disappears unseen.
#pragma once

#include <cstdint>

#include "engine/base/fatal.h"

// Logs the name once per name for the life of the process; safe from any thread.
void traceStub(const char* name);

inline void traceSkippedChunk(uint32_t tag, const char* name) {
  // The tag holds its first character in its high byte.
  char code[5] = {char(tag >> 24), char((tag >> 16) & 0xFF), char((tag >> 8) & 0xFF), char(tag & 0xFF), 0};
  for (int i = 0; i < 4; i++)
    if (uint8_t(code[i]) < 32 || uint8_t(code[i]) > 126) code[i] = '?';
  debugPrintf("PACKAGE: skipped '%s' chunk '%s': nothing reads it yet\n", code, name ? name : "");
}
