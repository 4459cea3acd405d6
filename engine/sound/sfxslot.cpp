/*
 * Holds the voice table and ends voices: kill releases the device voice first, then the sample
 * reference, and finally lets the cache trim itself.
 */
#include "engine/sound/sfxslot.h"

#include "engine/base/fatal.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sounddevice.h"

SfxSlot gSfxSlots[kNumSfxSlots];

bool SfxSlot::isStartPending() const { return (dirty & kSfxDirtyStartPending) != 0; }

void SfxSlot::kill() {
  if (!isSoundLocked()) FATAL("SfxSlot::kill - must be locked!");
  if (debug) debugPrintf("Killing sfx %s\n", sample ? sample->name : "[NULLsamplePtr]");
  if (hwVoice) {
    if (gSoundDevice) gSoundDevice->killSfx(this);
    hwVoice = 0;
  }
  debug = 0;
  serial = 0;
  if (SfxSample* s = sample) {
    if (s->referenceCount < 1) FATAL("SfxSlot::kill - ref count out of balance!");
    s->referenceCount--;
    s->lastUse = nextSampleUse();
    sample = nullptr;
    // A continuous stream is freed with its voice; other owned samples stay cached and lose their
    // owner only if it was this slot.
    if (s->ownerVoice >= 0) {
      if (s->streamMode == kStreamContinuous)
        s->freeMemory();
      else if (s->ownerVoice == int32_t(this - gSfxSlots))
        s->ownerVoice = -1;
    }
    makeRoomInCache(0);
  }
  dirty = 0;
}
