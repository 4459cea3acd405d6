// The demo mission's level map file (data\1_demo_map.inf): the calibration that ties the map to
// the demo's three rooms along x.
#pragma once

// Adds it to the demo pods; false after printing why on failure.
bool addDemoMapInfo();
