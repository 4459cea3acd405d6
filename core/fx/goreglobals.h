// The static state of the gore code, shared by its files (gore.cpp, goresplats.cpp,
// goredraw.cpp) and nothing else.
#pragma once

#include "core/fx/gore.h"

namespace gore {

template <class T, int N>
struct SParticleRing {
  T items[N];
  int next = 0;
  float activity = 0.0f;  // the life of the newest particle launched in it
  bool updated = false;   // updated in the current frame

  T& take() {
    T& t = items[next];
    next = (next + 1) % N;
    return t;
  }
};

extern SParticleRing<CBloodParticle, CGore::kDrops> gDrops;
extern SParticleRing<CBloodMist, CGore::kMists> gMists;
extern SParticleRing<CLifeForceParticle, CGore::kLifeForces> gLifeForces;

extern SSplat gSplats[CGore::kSplats];
extern CVector gSplatCentres[CGore::kSplats];
extern int gSplatCount;
extern int gSplatNext;

extern SBloodPool gPools[CGore::kPools];
extern int gPoolNext;

constexpr float kPoolLift = 0.1f;

}  // namespace gore
