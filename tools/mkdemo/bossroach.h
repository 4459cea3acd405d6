// The roach boss's demo data: its model and skeleton, its shot's model "roach_bullet.smf", the
// charge, shield, absorb and shot effects, and its sounds. The boss is not placed here: the arena
// places it.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds the model, the shot's model and the effects to the pods.
bool addDemoBossRoach();
// Adds the boss's samples to the sound pod and their entries to the sample list.
void addBossRoachDemoSounds(std::vector<tools::SSampleListEntry>* list);
