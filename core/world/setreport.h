// A summary of the loaded set for the debug log: the room table, what stands under each room's
// centre, the rooms seen from an eye in the first room, and the first breaker taking damage
// until it breaks.
#pragma once

class CPortalSet;

// Logs the summary of the loaded set; nothing for a set without rooms. Breaks the first breaker
// and puts the set's parts back afterwards.
void reportSet(CPortalSet* set);

// Looks from the middle of the first room toward the middle of the set with the drawing layer's
// viewport and zoom, logs the rooms the view reaches and the lights they bring, and puts the
// camera back.
void reportVisibleRooms(CPortalSet* set);
