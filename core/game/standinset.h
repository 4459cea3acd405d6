// The stand-in level's play of the demo set through the set facade: scene start, ground
// probes, a walker led by the path search into the open room, and the crate dropped as a
// simulated box and as a rigid body until both rest; then the scene's end and the unload.
#pragma once

// Starts the set the mission's reset loaded and logs its summary; false when no set is loaded.
bool beginStandInSet();
void stepStandInSet(int frame);
void endStandInSet();
