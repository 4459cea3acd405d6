// The stand-in level's play of the demo set through the set facade: load, scene start, ground
// probes, a walker led by the path search into the open room, and the crate dropped as a
// simulated box and as a rigid body until both rest; then the scene's end and the unload.
#pragma once

// Loads models\<name>.bst through the set facade and logs its summary; false when the file is
// not there.
bool beginStandInSet(const char* name);
void stepStandInSet(int frame);
void endStandInSet();
