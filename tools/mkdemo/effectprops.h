// The demo mission's placed effects and markers: a chain from a hook, a spiral rail, a sign and a
// lily pad, two torches, a swarm of flies and a barrier across the hero's run.
#pragma once

#include "tools/lib/missionwriter.h"

// Appends the actors and their classes to the mission and their textures to the art pod.
void addEffectDemoActors(tools::SMissionFile& mission);
