// The demo spider boss: its bone table and its motions (a turn carrying the mid footsteps, a slow
// web motion whose first key segment outlasts the webs' delay, a short throw wind-up leading into
// the charge, which starts the glow with signal 1400 and throws with 700, the dying motion ending
// in the dead pose). mkdemo writes it into the demo pods; tests load it from a temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

// "BOSS_SPIDER" with the class's bones.
SDemoCreature demoSpiderBoss();
// The skeleton with the web motion slowed and the throw's wind-up leading into the charge.
SSkbSkeleton makeSpiderBossSkeleton(const SDemoCreature& boss);

}  // namespace tools
