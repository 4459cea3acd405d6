// The demo level's arena: a fourth room beyond the yard (x 60..80), through a doorway in line with
// the others, with a ledge 6 high along its far end, walls that keep its creatures in, its own
// lamp, and path points over the yard's end, its floor and the ledge's top for their hunts, a
// crab's patrol ring ("arn0" .. "arn9") among them.
#pragma once

#include "tools/lib/bstwriter.h"

// Adds the arena to a copy of the demo set.
void addDemoArena(tools::SBstSet* set);
