// The soak's record of a run, its table and its verdict.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/soak/resident.h"
#include "bench/soak/sample.h"

namespace soak {

constexpr uint64_t kFramesPerMinute = 1800;  // at 1/30 s a frame
constexpr uint64_t kHourMinutes = 60;

struct SMinute {
  uint64_t minute = 0;
  uint64_t frames = 0;  // headless clock steps so far
  SMemory memory;
  SCounts counts;
  double frameMs = 0.0;  // mean wall-clock time of this minute's frames
};

// Taken as a loop comes back to the title: what is held then, and the most held during it.
struct SLoop {
  uint64_t endFrame = 0;
  SMemory memory;
  SCounts counts;
  SCounts peak;
  double heapPeakMb = 0.0;  // the most heap in use during the loop
  SResident resident;       // the resident set by kind of mapping
};

struct SRun {
  uint64_t plannedMinutes = kHourMinutes;
  std::vector<SMinute> minutes;
  std::vector<SLoop> loops;
  std::vector<uint64_t> resumed;  // frames at which a loop was taken up again from the main menu
};

void printTable(FILE* out, const SRun& run);
// Prints each check and the verdict; true when every check passed.
bool judgeRun(FILE* out, const SRun& run);

}  // namespace soak
