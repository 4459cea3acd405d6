// The demo's breakable: a wooden crate that breaks when the hero runs through a trigger
// on his route, with its model and the two effects breakables cache.
#pragma once

#include "tools/lib/missionwriter.h"

void addBreakableDemoActors(tools::SMissionFile& mission);
