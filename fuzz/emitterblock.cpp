// Fuzz target: one emitter block read at a chosen save version (the first byte), then set up and
// stepped a few frames at each of three rates with what it throws: its kind, its timers, its
// period and the speed, spread, size and life of its pieces come from the text.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/fx/emitter.h"
#include "core/fx/fire.h"
#include "core/state/eventlist.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "fuzzstep.h"
#include "fuzzsupport.h"
#include "tools/lib/propwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);
  const int version = 1 + data[0] % kEmitterLatestVersion;
  gFire.reset();
  gEventList.reset();
  fuzz::guarded([&] {
    CEmitter emitter;
    gEmitterType.loadVersionValue = version;
    CInStreamMemory in(copy.data(), int(copy.size()));
    emitter.load(&in);
    gEmitterType.loadVersionValue = kEmitterLatestVersion;
    char error[256] = "";
    if (!emitter.setup(error, nullptr)) return;
    fuzz::stepFrames(
        "emitter",
        [&](float dt) {
          gFrameCounter++;
          emitter.stampFrame();
          emitter.process(dt);
          gFire.update();
        },
        [&] {
          for (const CDebris& d : gFire.debris)
            if (d.life > 0 && (!fuzz::isFinite(d.position) || !fuzz::isFinite(d.velocity))) return false;
          return std::isfinite(emitter.emitClock) && fuzz::isFinite(emitter.position);
        });
  });
  gEmitterType.loadVersionValue = kEmitterLatestVersion;
  gFire.reset();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  const std::string latest(1, char(kEmitterLatestVersion - 1));
  tools::SEmitterBlock debris;
  debris.name = "debris";
  debris.x = 500, debris.y = 20, debris.z = -300;
  debris.emitterType = 13;
  fuzz::putSeed(folder, "debris", latest + tools::buildEmitterBlock(debris));
  tools::SEmitterBlock effect = debris;
  effect.name = "steam";
  effect.emitterType = 21;
  fuzz::putSeed(folder, "effect", latest + tools::buildEmitterBlock(effect));
  tools::SEmitterBlock periodic = debris;
  periodic.name = "sparks";
  periodic.emitterType = 17;
  periodic.periodicFlag = 1;
  periodic.minEmitTime = 0.2f, periodic.maxEmitTime = 0.5f;
  periodic.minWaitTime = 0.1f, periodic.maxWaitTime = 0.3f;
  periodic.emitPeriod = 0.01f;
  fuzz::putSeed(folder, "periodic", latest + tools::buildEmitterBlock(periodic));
}
