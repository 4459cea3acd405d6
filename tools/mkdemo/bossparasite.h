// The parasite boss's demo data: its model and skeleton, its lightning shot's model, the charge,
// resurrection and acid effects, and its sounds; and the block that places it in a mission (the
// lead's boss mission calls it).
#pragma once

#include <vector>

#include "tools/lib/missionwriter.h"
#include "tools/lib/samplelistwriter.h"

// Adds the model, the shot's model and the effects to the pods.
bool addDemoBossParasite();
// Adds the boss's samples to the sound pod and their entries to the sample list (a sample another
// builder added already is left as it is).
void addBossParasiteDemoSounds(std::vector<tools::SSampleListEntry>* list);
// Appends "ParasiteBoss0" standing at x, y, z and facing heading (radians), awake and in the world,
// and its class when the mission lacks it.
void addParasiteBossDemoActor(tools::SMissionFile& mission, float x, float y, float z, float heading);
