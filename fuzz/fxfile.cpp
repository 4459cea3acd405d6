// Effect files (.fx) of both forms, each line-form system through the line-format record.
#include <string>

#include "core/fx/effects.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/fxwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::guarded([&] {
    CInStreamMemory in(const_cast<uint8_t*>(data), int(size));
    static CEffectInfo info;
    char error[128];
    loadEffectStream(&in, "fuzz.fx", &info, error, int(sizeof error));
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::CFxKeyText keys;
  keys.version(2).numSystems(1).system({{"Rate", "25"}, {"EmitAngles", "10 20 0"}, {"StartColor", "255 1 2 3"},
                                        {"AnimatedTex", "3"}, {"NumFrames", "4"}});
  fuzz::putSeed(folder, "keys", keys.text());
  tools::SFxLineSystem s;
  s.shapeType = 6;
  fuzz::putSeed(folder, "line-v3", tools::buildFxLineFile(1, 1, 1, {s}, 3));
  fuzz::putSeed(folder, "line-v6", tools::buildFxLineFile(2, 2, 0, {s, s}, 6));
}
