// The crab queen's demo model: her bones, her motion states with the impact signals her code
// reads (104 hind, 105 mid and 106 fore claws, 999 the body's fall), a stagger that plays on until
// she recovers, a rest that plays on, a dying motion long enough for her second cry. mkdemo
// writes it into the demo pods; tests load it from a temporary folder.
#pragma once

#include "tools/lib/democreature.h"

namespace tools {

SDemoCreature demoCrabQueen();

}  // namespace tools
