// The demo's pictures of the arena fight, kept by a headless run: creatures.tga once creatures
// close on the hero, creatures2.tga once a parasite's corpse has come to rest while a swarm is in
// the set, weapons.tga once a drone's beam crosses a good part of the view while a creature burns
// (or a while into the drones' attacks when none does). Main thread only.
#pragma once

// Forgets the pictures of an earlier level.
void resetArenaShots();
// Watches the frame last presented; once per frame.
void noteArenaShots(int frame);
