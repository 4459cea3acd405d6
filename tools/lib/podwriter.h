// Writes pod archives in the four directory layouts, with every checksum field filled in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

enum class PodLayout { Pod1, Pod2, Pod3, Epd };

struct SPodFileEntry {
  std::string name;  // as stored: folders joined by '\'
  std::vector<uint8_t> data;
  int32_t time = 0;  // seconds since 1970; POD1 and EPD entries take the pod file's time instead
};

struct SPodDependency {
  std::string pod;   // the other pod's file name
  int32_t relation;  // negative: this pod first; positive: the other pod first
};

struct SPodOptions {
  std::string comment;
  std::string author;  // POD3
  std::string legal;   // POD3
  int32_t mountPriority = 1000;
  int32_t secondOrdering = 1000;
  std::vector<SPodDependency> dependencies;                // POD3
  std::vector<std::array<uint8_t, 312>> auditRecords;      // POD2, POD3
};

// The CRC-32 that pods store: started at 0xFFFFFFFF, no final inversion.
uint32_t podChecksum(const void* data, size_t size);

// The pod's bytes. False, with the reason, when an entry does not fit the layout (a name too
// long for its field) or two entries share a name (compared without regard to case).
bool buildPod(PodLayout layout, const std::vector<SPodFileEntry>& entries, const SPodOptions& options,
              std::vector<uint8_t>* out, std::string* error = nullptr);
bool writePod(const std::string& path, PodLayout layout, const std::vector<SPodFileEntry>& entries,
              const SPodOptions& options = {}, std::string* error = nullptr);

}  // namespace tools
