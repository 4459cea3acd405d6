// The roach boss's demo model: its class's bone names, and motions whose signals its code reads
// (footsteps at the fore feet in the walks, a shot from the shield's fall and from the throw, the
// fall's sound). The shield and the charge lead on to their held states; the dying motion leads to
// the fall and the fall to the dead pose. mkdemo writes it into the demo pods; tests load it from a
// temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

SDemoCreature demoRoachBoss();

}  // namespace tools
