// The demo's camera paths, platform, lift and lamps: a platform shuttling along a path in the
// store, a three-stop lift in the yard, two lamps switched by events and the path the headless
// camera rides past them.
#pragma once

#include "tools/lib/missionwriter.h"

// Adds the actors and their classes to the mission, and the lift's model to the pods.
void addPathDemoActors(tools::SMissionFile& mission);
