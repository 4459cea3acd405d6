// Effect files (.fx) of both forms, each line-form system through the line-format record; what
// loads is started and updated for a few frames.
#include <string>

#include "core/fx/effects.h"
#include "core/state/game.h"
#include "engine/base/kvstream.h"
#include "engine/render/texture.h"
#include "fuzzstep.h"
#include "fuzzsupport.h"
#include "tools/lib/fxwriter.h"

// Parses an effect from the input, registers it, starts it by name and steps it while checking
// that positions and particle sizes stay finite. Effects live in shared state, so they are reset
// before the new one is registered and again at the end, whichever step gave up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::guarded([&] {
    CInStreamMemory in(const_cast<uint8_t*>(data), int(size));
    // Static, so the record whose address goes to setEffectInfo outlives this call.
    static CEffectInfo info;
    char error[128];
    if (!loadEffectStream(&in, "fuzz.fx", &info, error, int(sizeof error))) return;
    // The cache is made by the first input that parses and is kept for later ones.
    if (textureCacheCapacity() == 0) initTextureCache(64);
    resetEffects();
    if (!setEffectInfo(&info)) return;
    const CVector zero(0, 0, 0);
    const uint32_t handle = startEffect("fuzz.fx", CVector(500, 20, -300), zero, zero, zero, 0.0f);
    fuzz::stepFrames(
        "fuzz.fx",
        [](float dt) {
          // updateEffects takes no argument, so the step length is passed through the game state.
          gGameState.dt = dt;
          updateEffects();
        },
        [handle] {
          const CEffect* e = getEffect(handle);
          // With a null effect the loop does nothing and the frame counts as good.
          for (int i = 0; e && i < e->numSystems; i++) {
            if (!fuzz::isFinite(e->systems[i].position)) return false;
            for (const CParticle* p = e->systems[i].head; p; p = p->next)
              if (!fuzz::isFinite(p->position) || !std::isfinite(p->size)) return false;
          }
          return true;
        });
  });
  resetEffects();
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
