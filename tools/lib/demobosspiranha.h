// The demo piranha boss: its bone table and its motions (the leap opening the armour with signal
// 900, throwing with 700 and closing with 950; the fire attack throwing with 700 and leading into
// the held fire, which plays on until the boss ends it; the fire's end opening and closing the
// armour; the dying motion ending in the dead pose). mkdemo writes it into the demo pods; tests
// load it from a temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

// "BOSS_PIRANHA" with the class's bones.
SDemoCreature demoPiranhaBoss();
// The skeleton with the fire attack leading into the held fire.
SSkbSkeleton makePiranhaBossSkeleton(const SDemoCreature& boss);

}  // namespace tools
