// What the creatures did in a level, for its end: one line per creature of the set with its life
// state, hit points, the hits it landed and took, and whether its corpse was registered with the
// score. Main thread only.
#pragma once

// One "CREATURE:" line each to the debug log.
void reportCreatures();
