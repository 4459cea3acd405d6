// The demo's doors and spawns along the hero's run.
#pragma once

#include "tools/lib/missionwriter.h"

void addDoorDemoActors(tools::SMissionFile& mission);
