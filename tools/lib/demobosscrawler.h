// The demo crawler boss: its bone table, its motions (a throw start leading on to a looping
// charge, a short throw end carrying signal 700, a stomp carrying the hind footsteps and the
// rockfall's signals 900 and 950 and the shake 1200, a turn with the fore footsteps, the dying
// motion ending in the dead pose), the throw's end followed by a pause (state 6). mkdemo writes it into the demo pods; tests load it from a
// temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

// "BOSS_CRAWLER" with the class's bones.
SDemoCreature demoCrawlerBoss();
// The skeleton with the throw start leading to the charge and the throw's end to a pause.
SSkbSkeleton makeCrawlerBossSkeleton(const SDemoCreature& boss);

}  // namespace tools
