// Fuzz target: lip-sync tracks (.lip) through the "_lip" package handler, read at a few times.
#include <cstdint>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/model/lipsync.h"
#include "fuzzsupport.h"
#include "tools/lib/lipwriter.h"

// Passes the input to the package handler as one track, looks that track up and samples it, then
// resets the cache so that the next input starts without it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    packageHandler__lip(0, "sound\\fuzz.wav", &in);
    // The lookup uses the bare name, without the folder and extension given to the handler; a null
    // result skips the sampling.
    if (CLipSyncData* track = getLipSyncData("fuzz", false))
      for (float t : {0.0f, 0.1f, 1.0f, 100.0f}) track->getMouthValue(t);
  });
  resetLipSyncCache();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::putSeed(folder, "line.lip", tools::buildLip({1, 5, 9, 15, 0, 3, 7}));
  fuzz::putSeed(folder, "empty.lip", tools::buildLip({}));
}
