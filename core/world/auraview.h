// Aura view A: the world with the objectives marked, and a trail of the last six frames' rooms and
// living characters (tinted by their health) added over the screen from a ring of render textures.
#pragma once

class COrvexSet;

constexpr int kAuraTextureCount = 6;
// The aura render texture written last (1..6).
extern int gAuraTextureIndex;

void renderAuraView(COrvexSet* set);
