// The demo level's arena: a fourth room beyond the yard (x 60..80), through a doorway in line with
// the others, with a ledge 6 high along its far end, walls that keep its creatures in, its own
// lamp and path points for their hunts and a crab's patrol ("arn1" .. "arn3").
#pragma once

#include "tools/lib/bstwriter.h"

// Adds the arena to a copy of the demo set.
void addDemoArena(tools::SBstSet* set);
