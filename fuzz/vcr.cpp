// Fuzz target: input recordings as the recorder loads them, then played a few steps into a
// control block.
#include <cstdint>
#include <vector>

#include "core/game/vcr.h"
#include "core/characters/character.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/vcrwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The copy sits outside the guarded body, so the bytes outlast the stream that reads them, even
  // when a fatal error unwinds the body.
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CVcr vcr;
    CInStreamMemory in(copy.data(), int(copy.size()));
    vcr.load("fuzz.vcr", &in);
    vcr.play("FUZZ.VCR");
    SCharacterControls controls{};
    // Steps range from no time at all through short ones to a jump of 100, all on one recorder, so
    // each starts where the last one left it.
    for (float dt : {0.0f, 0.03f, 0.5f, 1.0f, 100.0f}) CVcr::playStep(&vcr, &controls, dt);
    vcr.resetCache();
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::putSeed(folder, "walk.vcr",
                tools::buildVcr({{0.5f, 1, 0, 0, 0, 1}, {0.25f, 0.5f, -0.25f, 0.125f, 0, 3}, {1, 0, 0, 0, 0, 0}}));
  fuzz::putSeed(folder, "one.vcr", tools::buildVcr({{5, 1, 0, 0, 0, 0x0fffffff}}));
}
