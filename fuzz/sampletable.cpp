// The sample table reader.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "engine/sound/sampletable.h"
#include "tools/lib/files.h"
#include "tools/lib/samplelistwriter.h"

// The stream reads from a heap copy of exactly size bytes, so a read past the end of the input
// leaves its own allocation, where a memory checker can see it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory stream(copy.data(), int(copy.size()));
    loadSampleTableStream(&stream, "fuzz.txt");
  });
  // Outside the guarded body, so the table is freed even when a fatal error cuts the load short;
  // the next input then starts without leftover entries.
  freeSampleTable();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SSampleListEntry a = tools::describeWav("ambience", {16, 2, 22050}, 22050 * 2 * 6);
  a.loop = 1;
  a.cacheKind = 2;
  tools::SSampleListEntry b = tools::describeWav("Hit", {8, 1, 11025}, 500);
  const std::string base = std::string(folder) + "/";
  tools::writeFile(base + "two.txt", tools::buildSampleList({a, b}));
  tools::writeFile(base + "empty.txt", tools::buildSampleList({}));
  tools::writeFile(base + "short.txt", tools::buildSampleList({b}, 3));
}
