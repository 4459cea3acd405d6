// The piranha boss's demo data: its model and skeleton (one skeleton of its own), the spiked
// ball's model "SPIKED_BALL.SMF", the fire worm's effect and its sounds. The boss mission places
// the boss and its companions.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds the model, the ball's model and the effect to the pods.
bool addDemoBossPiranha();
// Adds the boss's samples to the sound pod and their entries to the sample list.
void addBossPiranhaDemoSounds(std::vector<tools::SSampleListEntry>* list);
