// The character entries of the services record as the actor layer answers them until the
// characters land: the set's search for doors, hero 0 for triggers and a count of spawned
// characters; and the mission's respawn choice for spawns.
#pragma once

// Fills those entries of gCoreServices; the rest keep their values. Doing it again is harmless.
void linkCharacterStandIns();
