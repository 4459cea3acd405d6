// What the weapons and pickups did in a level, for its end: the hero's guns that were used, and
// every powerup, drone, sentry turret and mine of the level with its state. Main thread only.
#pragma once

// One "WEAPONS:" line each to the debug log.
void reportWeapons();
