// The demo's creatures in the arena beyond the yard: a beast, a crab at its post and one on a
// patrol, a crawler, two dogs (one on the ledge), two spiders, out of the world until the hero
// reaches the arena's doorway, when a trigger brings their group in; a grenade emitter over the
// arena; a spawn trigger at the doorway whose marker brings in a reserve dog kept out of the world.
// With their models, the crawler's breath and the dog's shot, the burn overlay's texture and the
// creatures' sound sets.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/missionwriter.h"
#include "tools/lib/samplelistwriter.h"

// Where the arena's grenades are dropped from, under its ceiling.
constexpr float kArenaGrenadeX = 68, kArenaGrenadeY = 8.5f, kArenaGrenadeZ = 6;

// Appends the actors and their classes to the mission, and their models, effects and textures to
// the pods.
void addCreatureDemoActors(tools::SMissionFile& mission);
// Adds the creatures' samples to the sound pod and their entries to the sample list.
void addCreatureDemoSounds(std::vector<tools::SSampleListEntry>* list);
// The block taken out of the world into the arena's group, which the hero brings in at the
// arena's doorway.
std::string inArenaGroup(std::string block);
