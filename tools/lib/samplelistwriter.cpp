#include "tools/lib/samplelistwriter.h"

#include <cmath>
#include <cstdio>

#include "tools/lib/blocktext.h"

namespace tools {

namespace {

// Whole numbers and simple fractions as fixed text, so the text does not depend on the locale; any
// other value (a tiny one, a huge one, not a number) as the C locale's shortest form.
std::string distanceText(float v) {
  const double thousandths = double(v) * 1000.0;
  if (!std::isfinite(v) || std::fabs(v) >= 1e6f || thousandths != std::floor(thousandths) || v < 0)
    return blockNumber(v);
  char text[32];
  snprintf(text, sizeof text, "%d.%03d", int(v), int(thousandths) % 1000);
  return text;
}

}  // namespace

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
    out += distanceText(e.refDist) + ", " + distanceText(e.minDist) + ", " + distanceText(e.maxDist) + "\n";
  }
  return out;
}

std::string buildSfxFile(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace tools
