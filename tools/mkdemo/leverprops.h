// The demo's levers and switches along the hero's run, with the keypad model and the
// screens' textures.
#pragma once

#include "tools/lib/missionwriter.h"

void addLeverDemoActors(tools::SMissionFile& mission);
