// What the soak measures of the running game: its memory and the counts of what its managers hold.
#pragma once

#include <cstdint>

namespace soak {

enum ECount : int {
  kTextures,     // cached textures
  kModels,       // rigid models
  kDeformables,  // deformable models
  kSamples,      // cached samples, playing or idle
  kActors,       // the set's live actors
  kVoices,       // playing voices
  kEffects,      // effect instances in use
  kMenuBlocks,   // menu work blocks held (the credit lines)
  kCountKinds
};

extern const char* const kCountNames[kCountKinds];

struct SCounts {
  int32_t value[kCountKinds] = {};
};

struct SMemory {
  double rssMb = 0.0;   // resident set
  double heapMb = 0.0;  // heap in use, mapped blocks included
  double heldMb = 0.0;  // what the allocator holds from the system: the heap in use and its free space
};

SCounts readCounts();
SMemory readMemory();
// The heap in use alone: cheap enough for every frame.
double readHeapMb();
// Raises each count of *peak to the one in now.
void raisePeaks(SCounts* peak, const SCounts& now);

}  // namespace soak
