// The character entries of the services record as the actor layer answers them until the
// characters land: the set's search for doors, the mission's hero 0 for triggers and a count of
// spawned characters.
#pragma once

// Fills those entries of gCoreServices; the rest keep their values. Doing it again is harmless.
void linkCharacterStandIns();
