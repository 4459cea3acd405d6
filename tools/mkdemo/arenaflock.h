// The arena's second brood, out of the world with the first until the hero reaches the arena's
// doorway: two parasites hovering over its floor, three piranhas by the doorway, a roach at the far
// end with three crates to scavenge, two swarms and three bats circling their home points with a
// call. With their models, the parasite's needle and its soft-body set, the needle's effect and
// their sound sets.
#pragma once

#include <vector>

#include "tools/lib/missionwriter.h"
#include "tools/lib/samplelistwriter.h"

// Appends the actors and their classes to the mission, and their models, effects and soft-body
// values to the pods.
void addArenaFlockActors(tools::SMissionFile& mission);
// Adds their samples to the sound pod and their entries to the sample list.
void addArenaFlockSounds(std::vector<tools::SSampleListEntry>* list);
