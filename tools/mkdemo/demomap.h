// The demo mission's level map file (data\1_demo_map.inf): the calibration that ties the map to
// the demo's three rooms along x, with plain pictures for the map's halves and furniture.
#pragma once

// Adds it to the demo pods; false after printing why on failure.
bool addDemoMapInfo();
