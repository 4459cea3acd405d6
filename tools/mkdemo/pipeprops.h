// The demo's pipes: a steam pipe and a ceiling sprinkler that burst when the hero runs
// through a trigger past the gate on his route, with their models and spray effects.
#pragma once

#include "tools/lib/missionwriter.h"

void addPipeDemoActors(tools::SMissionFile& mission);
