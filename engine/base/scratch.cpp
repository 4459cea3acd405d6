/*
 * Keeps a stack of work blocks in one 16-byte aligned area, each followed by a guard of four known
 * words. A push returns the old top and moves it past block and guard; a pop checks the topmost
 * guard and moves back. initScratchMemory must come first, and pops must mirror the pushes in
 * reverse order with the same sizes.
 */
#include "engine/base/scratch.h"

#include <cstdint>
#include <cstdlib>

#include "engine/base/fatal.h"

namespace {

constexpr uint32_t kGuard = 0xDEADBEEF;
constexpr int kGuardBytes = 16;

char* gBlock = nullptr;
char* gBase = nullptr;
char* gTop = nullptr;

int rounded(int size) { return (size + 15) & ~15; }

uint32_t* guardBelow(char* top) { return reinterpret_cast<uint32_t*>(top - kGuardBytes); }

}  // namespace

void initScratchMemory() {
  free(gBlock);  // a second start-up (tests) begins with an empty stack
  // The 16 spare bytes cover what aligning gBase skips.
  gBlock = static_cast<char*>(malloc(kScratchCapacity + 16));
  if (!gBlock) FATAL("out of memory");
  gBase = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(gBlock) + 15) & ~uintptr_t(15));
  gTop = gBase;
}

void killScratchMemory() {
  free(gBlock);
  gBlock = gBase = gTop = nullptr;
}

void* pushScratchMemory(int size) {
  char* block = gTop;
  // Compare as integers: the new top may lie past the end of the area.
  intptr_t used = (gTop - gBase) + rounded(size) + kGuardBytes;
  if (used > kScratchCapacity) FATAL("pushScratchMemory - stack overflow");
  gTop = gBase + used;
  uint32_t* guard = guardBelow(gTop);
  for (int i = 0; i < 4; i++) guard[i] = kGuard;
  return block;
}

void popScratchMemory(int size) {
  const uint32_t* guard = guardBelow(gTop);
  for (int i = 0; i < 4; i++)
    if (guard[i] != kGuard) FATAL("popScratchMemory - Overrun detected");
  intptr_t used = (gTop - gBase) - rounded(size) - kGuardBytes;
  if (used < 0) FATAL("popScratchMemory - stack imbalance");
  gTop = gBase + used;
}
