// The piranha boss's demo data: its model and skeleton (one skeleton of its own), the spiked
// ball's model "SPIKED_BALL.SMF", the fire worm's effect and its sounds; and the actor blocks that
// place the boss, with up to two companions beside it, in a mission.
#pragma once

#include <vector>

#include "tools/lib/missionwriter.h"
#include "tools/lib/samplelistwriter.h"

// Adds the model, the ball's model and the effect to the pods.
bool addDemoBossPiranha();
// Adds the boss's samples to the sound pod and their entries to the sample list.
void addBossPiranhaDemoSounds(std::vector<tools::SSampleListEntry>* list);
// Appends "piranhaBoss01" standing at x, y, z facing heading, in the world from the mission's
// start, and the class's entry when the mission lacks it; companions (0 to 2) more bosses
// "piranhaBoss02" and "piranhaBoss03" stand 8 to its left and right, well within the 100 in which
// bosses find each other.
void addPiranhaBossDemoActor(tools::SMissionFile& mission, float x, float y, float z, float heading,
                             int companions = 0);
