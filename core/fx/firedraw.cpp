// The world pass's draws of projectiles and debris: nothing flies until the projectile and debris
// manager lands, so both only note their first call.
#include "core/fx/fire.h"
#include "engine/base/stub.h"

void CFire::renderSolid() { traceStub("CFire::renderSolid"); }

void CFire::renderEffects() { traceStub("CFire::renderEffects"); }
