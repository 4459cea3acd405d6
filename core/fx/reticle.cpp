#include "core/fx/reticle.h"

#include "engine/base/stub.h"

void cacheReticleTexture() { traceStub("cacheReticleTexture"); }
