// The parasite boss's demo model: its class's bone names and motions whose signals its code reads
// (the charge-up sphere early in the lightning attack and the shots in its held part, the spit in
// the spit motion, fore footsteps as the attack ends). The lightning's start leads into its held
// part, which plays on until the boss ends it; its end leads to the end's second part. Each dying
// motion (7, 10, 13) ends in its dead pose, which holds; the get-ups (9, 12) return to standing.
// mkdemo writes it into the demo pods; tests load it from a temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

// "BOSS_PARASITE" with the class's bones.
SDemoCreature demoParasiteBoss();
// Its skeleton, the lightning and its end leading on into their second parts.
SSkbSkeleton makeParasiteBossSkeleton(const SDemoCreature& boss);

}  // namespace tools
