// The third and last demo mission, the cargo bay (world\03_cargo_starboard.msn, root name
// "3_cargo"): the hero runs along a closed bay picking up a weapon, ammunition and powerups while
// the self-destruct counts down; a checkpoint saves his progress; the dog boss comes at him from
// the bay's far end and falls; the countdown stops in time and the mission rolls the credits.
#pragma once

// Adds the mission file, its set, map, loading picture and script to the demo pods; false after
// printing why on failure.
bool addDemoCargoMission();
