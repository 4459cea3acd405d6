// Where the live grenades went this frame. The projectile system fills the list once a frame; glass
// panes read it to shatter when a grenade flies through them.
#pragma once

#include "engine/math/vector.h"

constexpr int kMaxGrenadePositions = 10;

// One grenade's way this frame: where its step began and where it ended.
struct SGrenadeTrack {
  CVector from;
  CVector to;
};

// The tracks recorded for this frame; their count.
int getGrenadeTracks(const SGrenadeTrack** out);
// Replaces the frame's list; tracks beyond the grenade ring's size are dropped.
void setGrenadeTracks(const SGrenadeTrack* tracks, int count);
// The same for grenades that did not move this frame: each track starts and ends at its position.
void setGrenadePositions(const CVector* positions, int count);
