// The actor base's sounds as the services record gives them to it (playActorSound, stopActorSounds,
// playFootstep): voices of the game's sound started for an actor, and its footsteps.
// The game thread's only.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class COrvexActor;

// A sound by reference for the actor at the point; flags (kActorSoundFollow, kActorSoundDelayed)
// say whether the voice follows the point and whether it waits delay seconds. The sound's handle.
uint32_t playActorSound(COrvexActor* actor, const char* reference, const CVector* at, float delay, int flags);
// Every voice the actor started, stopped.
void stopActorSounds(COrvexActor* actor);
// A footstep on the ground type at the point, within 20 of the listener: the base name's sample
// for the ground ("footstep-str-0" when none), at the volume. The footsteps of every actor share
// four voices, the oldest stopped for the new one; answers the handle of the next to go.
uint32_t playActorFootstep(COrvexActor* actor, const CVector& at, int groundType, float volume, const char* baseName);
