// The dog boss's demo data: its model and skeleton, its projectile, star and beam-end effects, the
// beam's scrolling texture, and its sounds. The boss is not placed here: the arena places it.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds the model, effects and texture to the pods.
bool addDemoBossDog();
// Adds the boss's samples to the sound pod and their entries to the sample list.
void addBossDogDemoSounds(std::vector<tools::SSampleListEntry>* list);
