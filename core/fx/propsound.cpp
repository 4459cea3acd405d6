/*
 * Fills a table of function pointers with thin wrappers over the sound layer, so a prop that calls
 * through gPropSound can be run against replaced entries.
 */
#include "core/fx/propsound.h"

#include <cfloat>

#include "core/actors/orvexactor.h"
#include "engine/sound/sndmain.h"

namespace {

// Handle 0 stands for no sound, so it is answered here without asking the sound layer.
bool engineIsPlaying(uint32_t handle) { return handle && isSfxActive(handle); }

// With no valid current listener the distance is FLT_MAX, so a caller's "near enough" test fails
// and the listener array is not read out of range.
float engineDistanceSq(const CVector& point) {
  if (gNumListeners <= 0 || gCurrentListener < 0 || gCurrentListener >= kMaxListeners) return FLT_MAX;
  const float* l = gListeners[gCurrentListener].pos;
  const float dx = point.x - l[0], dy = point.y - l[1], dz = point.z - l[2];
  return dx * dx + dy * dy + dz * dz;
}

void engineStop(uint32_t handle) {
  if (handle) stopSfx(handle);
}

uint32_t actorPlay(COrvexActor* actor, const char* reference) { return actor->playSound(reference); }

// Kind 2: a fraction of the sound's length.
void enginePlayFraction(float fraction) { setNextSfxPlayPos(fraction, 2); }

}  // namespace

const SPropSound kDefaultPropSound{engineIsPlaying, engineDistanceSq, engineStop, actorPlay, enginePlayFraction};
SPropSound gPropSound = kDefaultPropSound;

void pushPropSoundOptions() { pushSfxOptions(); }
void popPropSoundOptions() { popSfxOptions(); }
