/*
 * Starts voices for an actor through gSound and keeps the footsteps of the actors in one ring of
 * four handles. The flags pick which play call is made; a footstep builds its sample reference
 * from the ground type and volume, then takes the next ring slot.
 */
#include "core/actors/actorsound.h"

#include <cstdio>

#include "core/state/orvexactor.h"
#include "core/state/services.h"
#include "core/sound/sound.h"
#include "core/world/groundtypes.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/sound/sndmain.h"

namespace {

// The footsteps of every actor share four voices.
constexpr int kFootstepRing = 4;
uint32_t gFootsteps[kFootstepRing] = {};
int gFootstepIndex = 0;

}  // namespace

uint32_t playActorSound(COrvexActor* actor, const char* reference, const CVector* at, float delay, int flags) {
  // Other flag bits are masked off. The delay is passed on only when kActorSoundDelayed is set.
  switch (flags & (kActorSoundFollow | kActorSoundDelayed)) {
    case kActorSoundFollow:
      return gSound.playSfxFollow(actor, reference, at);
    case kActorSoundDelayed:
      return gSound.playSfxAtDelayed(actor, reference, at, delay);
    case kActorSoundFollow | kActorSoundDelayed:
      return gSound.playSfxFollowDelayed(actor, reference, at, delay);
    default:
      return gSound.playSfxAt(actor, reference, at);
  }
}

void stopActorSounds(COrvexActor* actor) { gSound.stopSfxOfUser(actor); }

uint32_t playActorFootstep(COrvexActor* actor, const CVector& at, int groundType, float volume, const char* baseName) {
  // Leaves before the ring is touched, so a step out of range or on no ground cuts off no earlier
  // footstep.
  if (!isInListenerRange(at.x, at.y, at.z, 20.0f) || groundType == kGroundNone) return 0;
  if (groundType == kGroundDefault) {
    debugPrintf("SOUND: **Warning** '%s' is walking on GROUND_DEFAULT\n", actor->name);
    groundType = kGroundMetal;
  }
  char reference[160];
  if (baseName)
    formatC(reference, sizeof reference, "%s-%s-?.wav @ %f", baseName, getGroundFootstepCode(groundType),
            double(volume));
  else
    formatC(reference, sizeof reference, "footstep-str-0-%s-?.wav @ %f", getGroundFootstepCode(groundType),
            double(volume));
  // The slot about to be reused holds the oldest footstep: a fifth step stops the first, as the
  // index runs 0, 1, 2, 3 and back to 0.
  stopSfx(gFootsteps[gFootstepIndex]);
  gFootsteps[gFootstepIndex] = gSound.playSfxAt(actor, reference, &at);
  gFootstepIndex = (gFootstepIndex + 1) % kFootstepRing;
  return gFootsteps[gFootstepIndex];
}
