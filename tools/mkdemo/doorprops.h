// The demo's doors and spawns along the stand-in hero's walk.
#pragma once

#include "tools/lib/missionwriter.h"

void addDoorDemoActors(tools::SMissionFile& mission);
