// The demo's wall alarm: it hangs on the hall's back wall and blows up when the hero
// walks through a trigger on his route, with its fixture and bulb models and the halo texture.
#pragma once

#include "tools/lib/missionwriter.h"

void addAlarmDemoActors(tools::SMissionFile& mission);
