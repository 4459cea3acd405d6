// The demo mission's hostile machines: the four obstacle kinds and a gun and a laser turret by the
// hero's run, with their models, textures, effects and sounds.
#pragma once

#include <vector>

#include "tools/lib/missionwriter.h"
#include "tools/lib/samplelistwriter.h"

void addHazardDemoActors(tools::SMissionFile& mission);
// Writes the machines' samples into the sound pod and lists them.
void addHazardDemoSounds(std::vector<tools::SSampleListEntry>* list);
