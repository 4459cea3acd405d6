// The per-sample option file parser.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sfxfile.h"
#include "tools/lib/files.h"
#include "tools/lib/samplelistwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  CInStreamMemory stream(copy.data(), int(copy.size()));
  SampleInfo info;
  // Every input starts from the same defaults, so what the parser leaves in info depends on that
  // input alone.
  info.setDefaults();
  char error[kSfxErrorSize];
  // Neither the result nor the error text is looked at: a refused file ends the input as normally
  // as a parsed one.
  parseSfxStream(&info, &stream, error);
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  const std::string base = std::string(folder) + "/";
  tools::writeFile(base + "distances.sfx", tools::buildSfxFile({"refDist = 8", "maxVol = 2", "maxDist = 300"}));
  // Mixes a comment, a blank line, an option without a value and one whose value is a word.
  tools::writeFile(base + "stream.sfx",
                   tools::buildSfxFile({"// music", "", "length = 1000", "loop", "cacheControl = stream", "priority = 5"}));
}
