// A summary of the loaded set for the debug log: the room table, what stands under each room's
// centre, the rooms seen from an eye in the first room, and the first breaker taking damage
// until it breaks.
#pragma once

class CPortalSet;

// Loads models\<name>.bst when the file exists and logs the summary; false when there is none.
bool loadAndReportSet(const char* name);

// Looks from the middle of the first room toward the middle of the set with the drawing layer's
// viewport and zoom, logs the rooms the view reaches and the lights they bring, and puts the
// camera back.
void reportVisibleRooms(CPortalSet* set);
