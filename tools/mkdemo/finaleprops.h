// The demo's finale in the yard: the trigger at the end of the hero's route that starts the
// mission script's closing scene, the marker the hero walks back to, and the two gems the scene
// swaps while the screen is black.
#pragma once

#include "tools/lib/missionwriter.h"

void addFinaleDemoActors(tools::SMissionFile& mission);
