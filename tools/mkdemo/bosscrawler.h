// The demo data of the crawler boss: its model and skeleton, the chunk's and the rocks' models,
// the charge glow and the falling rocks' dust, and its sounds.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

// Adds the boss's models and effects to the pods.
bool addDemoCrawlerBoss();
// Adds its samples to the sound pod and their entries to the sample list (a sample another
// builder added already is left as it is).
void addCrawlerBossDemoSounds(std::vector<tools::SSampleListEntry>* list);
