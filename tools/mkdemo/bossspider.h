// The spider boss's demo data: its model and skeleton, the web and the glowing shot's effects,
// and its sounds. The boss is not placed here: the arena places it.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds the model and effects to the pods.
bool addDemoBossSpider();
// Adds the boss's samples to the sound pod and their entries to the sample list (a sample another
// builder added already is left as it is).
void addBossSpiderDemoSounds(std::vector<tools::SSampleListEntry>* list);
