// The demo mission (world\01_airlock_port.msn, the first area's, with the root name 1_demo): the
// hero, the props of the demo's rooms, and the hero line naming the hero.
#pragma once

// Adds it to the demo pods; false after printing why on failure.
bool addDemoMissions();
