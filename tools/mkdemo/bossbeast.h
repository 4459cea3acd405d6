// The demo's beast boss: its model and skeleton, the glow of its charge and projectiles, and its
// sound set with the projectiles' flying sounds.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds the model, skeleton and effect to the demo pods.
bool addBossBeastDemoData();
// Adds the samples to the sound pod and their entries to the sample list.
void addBossBeastDemoSounds(std::vector<tools::SSampleListEntry>* list);
