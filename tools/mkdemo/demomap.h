// The demo mission's level map file (data\1_demo_map.inf): the calibration that ties the map to
// the demo's three rooms along x, with plain pictures for the map's halves and furniture; the
// same map as the first area's (01_airlock_port), which a level without a map of its own shows.
#pragma once

#include "tools/lib/missionwriter.h"

// Adds it to the demo pods; false after printing why on failure.
bool addDemoMapInfo();
// The way points named "Obj_..." that mark the mission's objectives on the map.
void addMapDemoActors(tools::SMissionFile& mission);
