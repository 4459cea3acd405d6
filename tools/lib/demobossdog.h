// The dog boss's demo model: its class's bone names, and motions whose signals its code reads
// (footsteps in the runs, a projectile from each throw, the beam's start in the tail beam).
// mkdemo writes it into the demo pods; tests load it from a temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

SDemoCreature demoDogBoss();

}  // namespace tools
