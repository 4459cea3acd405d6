// The swarm boss's demo data: its model and skeleton, the volley's glowing shot effect, and its
// sounds. The boss is not placed here: the arena places it.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds the model and the shot's effect to the pods.
bool addDemoBossSwarm();
// Adds the boss's samples to the sound pod and their entries to the sample list.
void addBossSwarmDemoSounds(std::vector<tools::SSampleListEntry>* list);
