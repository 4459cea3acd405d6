// The demo's levers and switches along the stand-in hero's walk, with the keypad model and the
// screens' textures.
#pragma once

#include "tools/lib/missionwriter.h"

void addLeverDemoActors(tools::SMissionFile& mission);
