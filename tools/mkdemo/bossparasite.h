// The parasite boss's demo data: its model and skeleton, its lightning shot's model, the charge,
// resurrection and acid effects, and its sounds. The boss mission places it.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds the model, the shot's model and the effects to the pods.
bool addDemoBossParasite();
// Adds the boss's samples to the sound pod and their entries to the sample list (a sample another
// builder added already is left as it is).
void addBossParasiteDemoSounds(std::vector<tools::SSampleListEntry>* list);
