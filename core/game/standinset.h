// The demo level's play of the demo set through the set facade: the set's summary, ground
// probes, a walker led by the path search into the open room, and the crate dropped as a
// simulated box and as a rigid body until both rest; then the scene's end and the unload.
#pragma once

// Starts the set the mission's reset loaded and logs its summary; false when no set is loaded.
bool beginStandInSet();
// Once a frame of play.
void stepStandInSet(int frame);
void endStandInSet();
