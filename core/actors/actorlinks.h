// The entries of the services record that the actor layer and the set answer: the set's search
// for characters (doors), hero 0 for triggers and the set pass's table of active characters
// (spawns).
#pragma once

// Fills those entries of gCoreServices; the rest keep their values. Doing it again is harmless.
void linkActorServices();
