// The second demo mission, the bosses' hall (world\02_science_port.msn, root name "2_bosses"): the
// hero stands in the middle of a closed hall while a ring of bosses attacks him, his input played
// from the mission's own recording, until the mission's script ends the level.
#pragma once

// Adds the mission file, its set and its models' blocks to the demo pods; false after printing
// why on failure.
bool addDemoBossMission();
