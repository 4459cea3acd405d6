// The rooms seen from an eye in the first room of the loaded set, for the debug log.
#pragma once

class CPortalSet;

// Looks from the middle of the first room toward the middle of the set with the drawing layer's
// viewport and zoom, logs the rooms the view reaches and the lights they bring, and puts the
// camera back.
void reportVisibleRooms(CPortalSet* set);
