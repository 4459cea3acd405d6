// The swarm boss's demo model: its class's bone names, and motions whose signals its code reads
// (footsteps and roars in the swipes and the tail strike, the volley's launch, the death's quake).
// mkdemo writes it into the demo pods; tests load it from a temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

SDemoCreature demoSwarmBoss();

}  // namespace tools
