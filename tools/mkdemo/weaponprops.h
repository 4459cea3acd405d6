// The demo mission's weapons and what the projectile manager draws and plays: a gun of every kind
// lying beside the hero's walk, an emitter that lobs grenades at the store's crate stack, another
// that throws lightning under the store's ceiling, and the gun, shell, projectile and flash
// models, the gun effects and the beam texture, and the gun, bullet, ricochet, blast and grenade
// sounds.
#pragma once

#include <vector>

#include "tools/lib/missionwriter.h"
#include "tools/lib/samplelistwriter.h"

// Appends the actors and their classes to the mission, and their models, effects and textures to
// the pods.
void addWeaponDemoActors(tools::SMissionFile& mission);
// Adds the weapons' samples to the sound pod and their entries to the sample list.
void addWeaponDemoSounds(std::vector<tools::SSampleListEntry>* list);
