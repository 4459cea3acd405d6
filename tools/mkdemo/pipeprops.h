// The demo's pipes: a steam pipe and a ceiling sprinkler that burst when the stand-in hero walks
// through a trigger early on his route, with their models and spray effects.
#pragma once

#include "tools/lib/missionwriter.h"

void addPipeDemoActors(tools::SMissionFile& mission);
