// The entries of the services record that the actor layer and the set answer: the set's search
// for characters (doors), hero 0 for triggers, the set pass's table of active characters
// (spawns), and what the actor base asks of the sound and the set: its sounds and footsteps, its
// links in the set's tree and list, its visibility and its base hit test.
#pragma once

// Fills those entries of gCoreServices; the rest keep their values. Doing it again is harmless.
void linkActorServices();
