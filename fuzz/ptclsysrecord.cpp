// One particle-system record of the effect editor's line format, as an effect file holds it; a
// record that loads runs as a system for a few frames.
#include <string>

#include "core/fx/particles.h"
#include "core/fx/ptclsysinfo.h"
#include "engine/base/kvstream.h"
#include "fuzzstep.h"
#include "fuzzsupport.h"
#include "tools/lib/fxwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::guarded([&] {
    CInStreamMemory in(const_cast<uint8_t*>(data), int(size));
    SPtclSysInfo info;
    info.loadText(&in);
    static bool poolReady = false;
    if (!poolReady) resetParticlePool();
    poolReady = true;
    static CParticleSystem system;
    system.setup(&info, 1);
    system.startBurst();
    fuzz::stepFrames(
        "particle system", [](float dt) { system.update(dt); },
        [] {
          if (!fuzz::isFinite(system.position)) return false;
          for (const CParticle* p = system.head; p; p = p->next)
            if (!fuzz::isFinite(p->position) || !std::isfinite(p->size)) return false;
          return true;
        });
    system.reset();
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SFxLineSystem s;
  s.shapeType = 1;
  s.animatedTex = 3;
  s.numFrames = 4;
  for (int version : {1, 4, 5, 6}) fuzz::putSeed(folder, "record-v" + std::to_string(version), tools::buildFxLineRecord(s, version));
}
