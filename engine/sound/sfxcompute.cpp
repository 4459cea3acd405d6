// The computation of a voice: followed sources, listener, delay, Doppler, distances, ear volumes
// and delays, and the effective frequency.
#include <algorithm>
#include <cmath>

#include "engine/base/fatal.h"
#include "engine/sound/mixbuf.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

namespace {

// Straight-line distance in game units; the callers multiply by gSoundDistanceUnit before dividing
// by the speed of sound.
float distance(const float* a, const float* b) {
  float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Copies a followed source into value and sets the bit only when a component differs. Doubles are
// narrowed to float before the comparison, so a movement too small for a float leaves the voice
// unmarked. Kind 0 keeps the voice's own value.
void refresh(const void* source, int kind, float* value, uint32_t bit, uint32_t* dirty) {
  if (kind != 1 && kind != 2) return;
  float read[3];
  for (int i = 0; i < 3; i++)
    read[i] = kind == 1 ? static_cast<const float*>(source)[i] : float(static_cast<const double*>(source)[i]);
  if (read[0] != value[0] || read[1] != value[1] || read[2] != value[2]) {
    std::copy(read, read + 3, value);
    *dirty |= bit;
  }
}

// Never above kMaxOutputChannels, because the result bounds the loops over the per-ear arrays.
int outputChannels() { return std::clamp(getSoundOutputChannels(), 1, kMaxOutputChannels); }

}  // namespace

void SfxSlot::autoCalcDelayRemaining(const float* listenerPos) {
  options.delay = isSpatialised() ? distance(options.pos, listenerPos) * gSoundDistanceUnit / kSpeedOfSound : 0.0f;
  if (debug == 1) debugPrintf("  auto computing delay...\n");
}

bool SfxSlot::compute(float step) {
  if (!isSoundLocked()) FATAL("SfxSlot::compute - must be locked!");
  if (!sample) return false;
  const bool trace = debug == 1;
  if (trace) debugPrintf("SFXDBG: sample = %s\n", sample->name);
  if (!serial || playPos < 0) {
    debugPrintf("Killing %s in compute()\n", sample->name);
    kill();
    return false;
  }
  // A negative fadeTimeLeft means no fade, and a step of zero leaves a running one where it is.
  // Dividing by the time left keeps the slope constant: from 1 to 0 with 2 s left, steps of 0.5 s
  // give 0.75, then 0.75 - 0.75 * 0.5 / 1.5 = 0.5.
  if (step > 0.0f && fadeTimeLeft >= 0.0f) {
    if (fadeTimeLeft > step) {
      options.vol += (fadeTargetVol - options.vol) * step / fadeTimeLeft;
      fadeTimeLeft -= step;
    } else if (fadeStop != 0.0f) {
      kill();
      return false;
    } else {
      // The fade has ended: the voice keeps its target until someone sets another volume.
      options.vol = fadeTargetVol;
      fadeTimeLeft = -1.0f;
    }
    dirty |= kSfxDirtyVol;
  }
  // A followed source is game memory the game thread writes without the sound lock: only that
  // thread reads it; the polling thread works with the value it last copied.
  if (!isSoundPollingThread()) {
    refresh(options.posSource, options.posKind, options.pos, kSfxDirtyPos, &dirty);
    refresh(options.velSource, options.velKind, options.vel, kSfxDirtyVel, &dirty);
  }

  // gCurrentListener is shared by all voices, so with several listeners it is chosen again for
  // each voice, after the position has been refreshed.
  if (gNumListeners >= 2) {
    gCurrentListener = findNearestListener(options.pos[0], options.pos[1], options.pos[2]);
    computeEarPositions();
  }
  const SListener& l = gListeners[gCurrentListener];
  // Exactly -1 asks for the distance delay. The result replaces it in the options, so later calls
  // keep that delay even when the voice moves.
  if (options.delay == -1.0f) autoCalcDelayRemaining(l.pos);
  if (trace) debugPrintf("  delayRemaining = %7.2fs\n", double(options.delay));
  effFreq = options.freq * getSfxChannelFreq(options.channel);
  if (trace) debugPrintf("  freq = %5.2f\n", double(effFreq));
  if (step == 0.0f) computeEarPositions();

  const int ears = outputChannels();
  if (isSpatialised()) {
    float d[3] = {options.pos[0] - l.pos[0], options.pos[1] - l.pos[1], options.pos[2] - l.pos[2]};
    // d points from the listener to the source and w is the listener's velocity relative to it, so
    // v is positive while they approach: d = (10,0,0) and w = (5,0,0) give v = 5 and a factor
    // above 1.
    float w[3] = {l.vel[0] - options.vel[0], l.vel[1] - options.vel[1], l.vel[2] - options.vel[2]};
    float D = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // At distance zero there is no direction to project on; the full relative speed counts as
    // approach, and the division by zero is avoided.
    float v = D > 0.0f ? (d[0] * w[0] + d[1] * w[1] + d[2] * w[2]) / D
                       : std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    float doppler = (v * gSoundDistanceUnit + kSpeedOfSound) / kSpeedOfSound;
    if (trace) debugPrintf("  distToEar = %7.2fs\n  doppler = %5.2f\n", double(D), double(doppler));
    doppler = std::clamp(doppler, 0.25f, 4.0f);
    if (trace) debugPrintf("  doppler (clamped) = %5.2f\n", double(doppler));
    effFreq *= doppler;
  } else if (trace) {
    debugPrintf("  non spatialized\n");
  }
  for (int e = 0; e < ears; e++) earDist[e] = distance(options.pos, gEarPos[e]);

  const int hz = getSoundOutputHz();
  // Ear delays are worked out only for voices without a device voice, in a device mode below 1,
  // and with at least two ears to differ.
  if (ears < 2 || !isSpatialised() || hwVoice || getSoundDeviceMode() >= 1) {
    for (int e = 0; e < ears; e++) earDelay[e] = 0;
  } else {
    int32_t least = INT32_MAX;
    for (int e = 0; e < ears; e++) {
      // The cap keeps the conversion to int32_t in range for very distant sources.
      double samples = double(earDist[e]) * gSoundDistanceUnit / kSpeedOfSound * hz;
      earDelay[e] = samples > 0.0 ? int32_t(std::min(samples, 1e9)) : 0;
      least = std::min(least, earDelay[e]);
    }
    // Only the difference between the ears is kept: 480 and 500 samples become 0 and 20. The cap
    // is the mix length.
    for (int e = 0; e < ears; e++) earDelay[e] = std::min(earDelay[e] - least, gMixBuffers.mixLength);
  }

  const float vol = getSfxChannelVol(options.channel) * options.vol;
  if (trace) debugPrintf("  vol = %5.2f\n", double(vol));
  for (int e = 0; e < ears; e++) {
    if (!isSpatialised()) {
      earVol[e] = vol;
    } else {
      // The maximum is applied last, so it wins over a larger minimum. Beyond it the gain stays at
      // volrefdist / volmaxdist instead of falling to silence.
      float d = std::max(earDist[e], options.volmindist);
      d = std::min(d, options.volmaxdist);
      // With a reference of 10, distance 20 gives 0.5 and anything up to 0.5 gives 20. The limit
      // also keeps a distance of zero out of the division.
      float gain = d <= options.volrefdist * 0.05f ? 20.0f : options.volrefdist / d;
      earVol[e] = vol * gain;
    }
    if (trace) debugPrintf("  channelVol[%d] = %5.2f\n", e, double(earVol[e]) * double((1 << (sample->bits - 1)) - 1));
  }
  effFreq = std::clamp(effFreq, 0.05f, 20.0f);
  if (trace) debugPrintf("  effFreq = %5.2f\n", double(effFreq));
  return true;
}
