// Where the live grenades are this frame. The projectile system fills the list once a frame; glass
// panes read it to shatter when a grenade flies through them.
#pragma once

#include "engine/math/vector.h"

constexpr int kMaxGrenadePositions = 10;

// The positions recorded for this frame; their count.
int getGrenadePositions(const CVector** out);
// Replaces the frame's list; positions beyond the grenade ring's size are dropped.
void setGrenadePositions(const CVector* positions, int count);
