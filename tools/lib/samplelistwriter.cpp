#include "tools/lib/samplelistwriter.h"

#include <cstdio>

namespace tools {

SSampleListEntry describeWav(const std::string& name, const SWavFormat& format, size_t valueCount) {
  SSampleListEntry e;
  e.name = name;
  e.bits = format.bits;
  e.channels = format.channels;
  e.rate = format.rate;
  e.length = int(valueCount / size_t(format.channels));
  return e;
}

std::string buildSampleList(const std::vector<SSampleListEntry>& entries, int count, int version) {
  std::string out = std::to_string(version) + "\n" + std::to_string(count < 0 ? int(entries.size()) : count) + "\n";
  char line[256];
  for (const SSampleListEntry& e : entries) {
    out += "\"" + e.name + "\"\n";
    snprintf(line, sizeof line, "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", e.type, e.bits, e.channels, e.rate, e.length,
             e.loop, e.cacheKind, e.dataOffset, e.priority);
    out += line;
    // Whole numbers and simple fractions only, so the text does not depend on the locale.
    snprintf(line, sizeof line, "%d.%03d, %d.%03d, %d.%03d\n", int(e.refDist), int(e.refDist * 1000) % 1000,
             int(e.minDist), int(e.minDist * 1000) % 1000, int(e.maxDist), int(e.maxDist * 1000) % 1000);
    out += line;
  }
  return out;
}

std::string buildSfxFile(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace tools
