/*
 * Adds up resident memory per kind of mapping from smaps text. Each mapping's head line sets the
 * current kind, and the Rss line after it is added to that kind's total in MB. Parsing is kept
 * apart from reading /proc, so it works on any text.
 */
#include "bench/soak/resident.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace soak {

const char* const kResidentKindNames[kResidentKinds] = {"heap", "anonymous", "anonymous code", "files"};

namespace {

// A mapping's first line: "start-end perms offset dev inode [path]".
bool parseHead(const std::string& line, EResidentKind* kind) {
  char range[64], perms[8], offset[32], device[32];
  unsigned long long inode = 0;
  int used = 0;
  // The %n conversion is not counted in the result, so five means a full head; an attribute line
  // such as "Size: 132 kB" stops short and leaves the current kind in force.
  if (sscanf(line.c_str(), "%63s %7s %31s %31s %llu%n", range, perms, offset, device, &inode, &used) != 5) return false;
  if (!strchr(range, '-')) return false;
  std::string path = line.substr(size_t(used));
  // With no path the search gives npos, and the erase empties the string.
  path.erase(0, path.find_first_not_of(" \t"));
  if (path == "[heap]")
    *kind = kResidentHeap;
  else if (path.empty() || path[0] == '[')  // [stack], [anon:...]; [vdso] and the like hold next to nothing
    *kind = strchr(perms, 'x') && path.empty() ? kResidentCode : kResidentAnonymous;
  else
    *kind = kResidentFiles;
  return true;
}

}  // namespace

SResident residentByKind(const std::string& smaps) {
  SResident r;
  std::istringstream in(smaps);
  std::string line;
  bool inMapping = false;
  EResidentKind kind = kResidentFiles;
  while (std::getline(in, line)) {
    if (line.rfind("Rss:", 0) == 0) {
      if (inMapping) r.mb[kind] += strtod(line.c_str() + 4, nullptr) / 1024.0;  // in kB
      continue;
    }
    EResidentKind head;
    if (parseHead(line, &head)) {
      kind = head;
      inMapping = true;
    }
  }
  return r;
}

SResident readResident() {
  std::ifstream in("/proc/self/smaps");
  std::ostringstream text;
  text << in.rdbuf();
  return residentByKind(text.str());
}

}  // namespace soak
