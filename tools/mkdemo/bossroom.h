// The boss mission's set (models\BOSSROOM.BST): one closed hall, 80 square (x and z -40..40) and
// 30 high, floored in concrete, lit by one lamp over its middle, with a grid of path points over
// its floor. Room enough for a ring of bosses around the hero.
#pragma once

// The set's name as a mission names it.
constexpr const char* kBossRoomSetName = "BOSSROOM";

// Adds the set to the demo pods; false after printing why on failure.
bool addDemoBossRoom();
