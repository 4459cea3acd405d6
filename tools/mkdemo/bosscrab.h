// The crab queen's demo data: her model (the class's bones, her motion states with the impact
// signals her code reads, a stagger that plays on until she recovers, a dying motion long enough
// for her second cry), the acid spit's effect and splash, and her sounds.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds her model and effects to the demo pods; false after printing why on failure.
bool addDemoCrabBoss();
// Adds her samples to the sound pod and their entries to the sample list.
void addCrabBossDemoSounds(std::vector<tools::SSampleListEntry>* list);
