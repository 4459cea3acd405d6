// Where the resident memory lies: /proc/self/smaps summed by the kind of mapping, so that a growth
// can be told apart (the allocator's brk heap, anonymous mappings such as large blocks, thread
// arenas and stacks, executable anonymous code such as a shader compiler's, and files).
#pragma once

#include <string>

namespace soak {

enum EResidentKind : int {
  kResidentHeap,       // [heap]: the allocator's main arena
  kResidentAnonymous,  // anonymous and not executable: large blocks, other arenas, stacks, driver buffers
  kResidentCode,       // anonymous and executable: code compiled at run time
  kResidentFiles,      // mapped files and devices, the program's and libraries' images included
  kResidentKinds
};

extern const char* const kResidentKindNames[kResidentKinds];

struct SResident {
  double mb[kResidentKinds] = {};
};

// Sums the Rss lines of smaps text under each mapping's kind.
SResident residentByKind(const std::string& smaps);
SResident readResident();

}  // namespace soak
