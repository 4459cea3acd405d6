// The demo's water: a pool in the yard that rises once the teleporter is seen, and the textures
// of water and weather.
#pragma once

#include "tools/lib/missionwriter.h"

// Adds the pool and its class to the mission.
void addWaterDemoActors(tools::SMissionFile& mission);
// Adds the water frames and the rain, snow and lightning textures to the art pod; false after
// printing why.
bool addDemoWaterTextures();
