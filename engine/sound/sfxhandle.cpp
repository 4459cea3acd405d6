// Sound handles and what they do to their voices, and the device position of a voice.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/sound/mixbuf.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

namespace {

bool gMuted = false;

// A handle is serial * 64 + slot: 325 is slot 5 with serial 5. Values below 64 would carry serial
// 0, which marks a free slot. kill clears the serial, so the handle of a stopped voice no longer
// matches. Takes no lock itself.
SfxSlot* unchecked(uint32_t handle) {
  if (handle < 64 || handle >= 0x3FFFFFC0u) return nullptr;
  SfxSlot* v = &gSfxSlots[handle & 63];
  return v->serial == int32_t(handle >> 6) ? v : nullptr;
}

// Runs the change on the voice the handle names, under the lock; false when it names none.
template <class Change>
bool withVoice(uint32_t handle, Change change) {
  // A voice found this way comes back with the lock held, which the unlock below releases; on null
  // there is nothing to release.
  SfxSlot* v = getSfxSlot(handle, true);
  if (!v) return false;
  change(*v);
  unlockSound();
  return true;
}

}  // namespace

// With check set, a non-null result means that the sound lock is held and the caller must release
// it; on null it has already been released. Without check no lock is taken, and the voice may end
// at any moment.
SfxSlot* getSfxSlot(uint32_t handle, bool check) {
  if (!unchecked(handle)) return nullptr;
  if (!check) return unchecked(handle);
  lockSound();
  // Looked up again because the polling thread may have killed the voice between the first test
  // and the lock.
  SfxSlot* v = unchecked(handle);
  if (v && v->sample) {
    if (!v->hwVoice) return v;
    // A device voice must still be alive on the device, else its slot is freed here. One whose
    // start is pending is kept without asking the device.
    if (!gSoundDevice) {
      v->kill();
    } else if (v->isStartPending() || gSoundDevice->isSfxPlaying(v)) {
      return v;
    } else {
      v->kill();
    }
  }
  unlockSound();
  return nullptr;
}

bool isSfxActive(uint32_t handle) {
  // In the lower device modes the serial alone decides, without a lock. Otherwise the checked
  // lookup runs, and it may kill a voice that the device has finished.
  if (getSoundDeviceMode() < 1) return unchecked(handle) != nullptr;
  return withVoice(handle, [](SfxSlot&) {});
}

bool stopSfx(uint32_t handle) {
  return withVoice(handle, [](SfxSlot& v) { v.kill(); });
}

// Only records the fade; compute carries it out in steps. Zero seconds reaches the target, or
// stops the voice, at the next compute with a positive step, and a negative time cancels a running
// fade.
bool fadeSfx(uint32_t handle, float targetVol, float seconds, bool stop) {
  return withVoice(handle, [&](SfxSlot& v) {
    v.fadeTargetVol = targetVol;
    v.fadeTimeLeft = seconds;
    v.fadeStop = stop ? 1.0f : 0.0f;
  });
}

namespace sfxmotion {

// Where the voice's position (or velocity) comes from: kind 0 its own value, else the source.
void follow(SfxSlot& v, bool velocity, const void* source, int kind) {
  // The source is not read here. The voice keeps its present value until the next compute outside
  // the polling thread copies the new one.
  if (velocity) {
    v.options.velSource = source, v.options.velKind = kind;
    v.dirty |= kSfxDirtyVel;
  } else {
    v.options.posSource = source, v.options.posKind = kind;
    v.dirty |= kSfxDirtyPos;
  }
}

template <class T>
bool setSource(uint32_t handle, bool velocity, const T* source, int kind) {
  return withVoice(handle, [&](SfxSlot& v) { follow(v, velocity, source, kind); });
}

// A value of the voice's own, which stops it following a source.
bool setValue(uint32_t handle, bool velocity, float x, float y, float z) {
  return withVoice(handle, [&](SfxSlot& v) {
    float* value = velocity ? v.options.vel : v.options.pos;
    value[0] = x, value[1] = y, value[2] = z;
    follow(v, velocity, nullptr, 0);
  });
}

}  // namespace sfxmotion

bool setSfxPos(uint32_t handle, float x, float y, float z) { return sfxmotion::setValue(handle, false, x, y, z); }
// The pointer is kept and read again at later computes, so the memory must outlive the voice's use
// of it; stopSfxUsingMemory ends the voices that follow a block about to go away.
bool setSfxPosSource(uint32_t handle, const float* source) { return sfxmotion::setSource(handle, false, source, 1); }
bool setSfxPosSourceDouble(uint32_t handle, const double* source) {
  return sfxmotion::setSource(handle, false, source, 2);
}

bool setSfxVel(uint32_t handle, float x, float y, float z) { return sfxmotion::setValue(handle, true, x, y, z); }
bool setSfxVelSource(uint32_t handle, const float* source) { return sfxmotion::setSource(handle, true, source, 1); }
bool setSfxVelSourceDouble(uint32_t handle, const double* source) {
  return sfxmotion::setSource(handle, true, source, 2);
}

// Does not cancel a fade: a running one continues from the new volume toward its target.
bool setSfxVol(uint32_t handle, float vol) {
  return withVoice(handle, [&](SfxSlot& v) {
    v.options.vol = vol;
    v.dirty |= kSfxDirtyVol;
  });
}

bool setSfxFreq(uint32_t handle, float freq) {
  return withVoice(handle, [&](SfxSlot& v) {
    v.options.freq = freq;
    v.dirty |= kSfxDirtyFreq;
  });
}

bool setSfxUserData(uint32_t handle, int index, uint32_t value) {
  if (index < 0 || index > 1) FATAL("setSfxUserData - invalid user data index: %d", index);
  return withVoice(handle, [&](SfxSlot& v) { v.options.userData[index] = value; });
}

bool setSfxDebug(uint32_t handle, int flag) {
  return withVoice(handle, [&](SfxSlot& v) { v.debug = flag; });
}

bool getSfxOptions(uint32_t handle, SfxOptions* out) {
  return withVoice(handle, [&](SfxSlot& v) {
    // A zero step brings followed positions and the delay up to date without advancing a fade.
    // Should compute kill the voice, its options survive, so the copy is still valid.
    v.compute(0.0f);
    *out = v.options;
  });
}

bool getSfxSampleInfo(uint32_t handle, SampleInfo* out) {
  // Copies only the SampleInfo part of the cached sample. The sample can't be null, since the
  // checked lookup refuses voices without one.
  return withVoice(handle, [&](SfxSlot& v) { *out = *static_cast<const SampleInfo*>(v.sample); });
}

// Returns -1 when the handle names no voice or the device can't give a position.
double getSfxPlaybackPos(uint32_t handle, int unit) {
  double result = -1.0;
  withVoice(handle, [&](SfxSlot& v) {
    if (v.hwVoice && !pollHwPlaybackPos(&v)) return;
    if (v.sample) result = v.sample->cvtPlaybackPos(v.playPos, kPosFrames, unit);
  });
  return result;
}

bool pollHwPlaybackPos(SfxSlot* v) {
  if (!v->hwVoice || !gSoundDevice || !v->sample) return false;
  // Before the device has started the voice, playPos still holds the start position and counts as
  // current.
  if (v->isStartPending()) return true;
  int position = gSoundDevice->getSfxPlaybackPos(v);
  if (position < 0) {
    soundError("Error polling hw playback pos %s", v->sample->name);
    return false;
  }
  v->updatePlaybackPos(position);
  return true;
}

// Turns a position in the circular device buffer into progress through the sample. With a buffer
// of 1000 frames, going from 900 to 100 gives -800 + 1000 = 200 frames. A whole trip round the
// buffer between two calls can't be seen, so calls must come more often than that.
void SfxSlot::updatePlaybackPos(int32_t bufferPos) {
  if (!sample) FATAL("SfxSlot::updatePlaybackPos - no samplePtr");
  const int32_t length = sample->bufferLength;
  if (bufferPos < 0 || bufferPos > length) FATAL("SfxSlot::updatePlaybackPos - invalid buffer position (%d)", bufferPos);
  int32_t step = bufferPos - lastBufferPos;
  if (step < 0) step += length;
  if (step < 0 || step > length)
    FATAL("SfxSlot::updatePlaybackPos - stepped too much: %d-%d=%d, sample=%d (%s)", bufferPos, lastBufferPos, step,
          length, sample->name);
  playPos = std::max(0, playPos + step);
  // A looping voice wraps, so 5100 in a sample of 5000 frames becomes 100; a one-shot stops at its
  // length. A negative length sets no bound.
  if (sample->length >= 0 && playPos >= sample->length)
    playPos = sample->getLoopKind() != 0 && sample->length > 0 ? playPos % sample->length : sample->length;
  lastBufferPos = bufferPos;
}

// Frees the slot once the device voice has ended or the device is gone. A looping sample has no
// end of its own, so its stopping is reported as an error first.
void SfxSlot::pollHwHandle() {
  if (!hwVoice) return;
  if (gSoundDevice) {
    if (!sample) FATAL("SfxSlot::pollHwHandle - no sample?");
    if (isStartPending() || gSoundDevice->isSfxPlaying(this)) return;
    if (sample->getLoopKind() != 0) soundError("Killing looped sfx %s, which died??", sample->name);
  }
  kill();
}

void stopAllSfx() {
  lockSound();
  // Free slots need no test: without a device voice or sample, kill merely resets fields.
  for (SfxSlot& v : gSfxSlots) v.kill();
  unlockSound();
}

// Call this before the memory is released, so that compute doesn't read a source that is gone. The
// end of the range is exclusive.
void stopSfxUsingMemory(const void* start, size_t size) {
  const char* begin = static_cast<const char*>(start);
  auto inside = [&](const void* p) {
    const char* c = static_cast<const char*>(p);
    return p && c >= begin && c < begin + size;
  };
  lockSound();
  for (SfxSlot& v : gSfxSlots)
    if (v.isActive() && (inside(v.options.posSource) || inside(v.options.velSource))) v.kill();
  unlockSound();
}

// Continues from the slot number in the handle and ignores its serial, so a walk can go on after
// that voice has been killed. A handle of slot 63 ends the walk with 0. No lock is taken.
uint32_t getNextSfx(uint32_t handle) {
  int from = handle ? int(handle & 63) + 1 : 0;
  for (int i = from; i < kNumSfxSlots; i++)
    if (gSfxSlots[i].sample && gSfxSlots[i].serial) return uint32_t(gSfxSlots[i].serial) * 64u + uint32_t(i);
  return 0;
}

uint32_t getFirstSfx() { return getNextSfx(0); }

int countPlayingSfx() {
  int count = 0;
  for (const SfxSlot& v : gSfxSlots) count += v.sample && v.serial ? 1 : 0;
  return count;
}

void listSfxSlots(char* text, size_t size) {
  if (!text || size == 0) return;
  size_t used = 0;
  text[0] = 0;
  lockSound();
  for (int i = 0; i < kNumSfxSlots; i++) {
    SfxSlot& v = gSfxSlots[i];
    if (!v.sample || !v.serial) continue;
    pollHwPlaybackPos(&v);
    if (!v.sample) continue;
    int n = snprintf(text + used, size - used, "sfx slot %d: %s, pos %d/%d\n", i, v.sample->name, v.playPos,
                     v.sample->length);
    // snprintf returns the length it needed, so a value reaching the space left means the line was
    // cut. Ending the text at used drops that line and keeps the whole ones.
    if (n < 0 || size_t(n) >= size - used) {
      text[used] = 0;  // no line is cut
      break;
    }
    used += size_t(n);
  }
  unlockSound();
}

bool isSoundMuted() { return gMuted; }

// Unmuting only clears the flag and succeeds; muting also stops the output and reports whether
// that worked.
bool muteSound(bool mute) {
  gMuted = mute;
  if (!mute) return true;
  return stopSoundOutput() != 0;
}

bool createUserSample(const SampleInfo* info) {
  lockSound();
  // Voices go first, because each playing voice holds a reference to its sample; then the cached
  // samples of this name are flushed to make way for the new one.
  stopSfxMatching(info->name);
  flushSamples(info->name, false);
  SfxSample* s = allocSampleSlot();
  bool ok = false;
  if (s) {
    *static_cast<SampleInfo*>(s) = *info;
    s->data = nullptr;
    int32_t fpp;
    s->getPacketSize(&fpp, nullptr);
    // The length must fill whole packets: with 64 frames per packet, 640 is accepted and 650
    // refused.
    if (fpp < 1 || s->length <= 0 || s->length % fpp != 0) {
      soundError("Can't create user sample '%s' - length %d is not a multiple of packet size of %d samples", s->name,
                 s->length, fpp);
      s->freeMemory();
    } else {
      // No voice owns the sample, so kill neither frees it nor changes its owner, and the buffer
      // is sized for the whole length.
      s->ownerVoice = -1;
      s->bufferLength = s->sourcePos = s->ringPos = s->length;
      s->bufferBytes = int32_t(s->samplesToBytes(s->length));
      ok = s->allocMemory();
      if (!ok) s->freeMemory();
    }
  }
  unlockSound();
  return ok;
}

// ---- Channels

namespace {
float gChannelVol[kNumSfxChannels];
float gChannelFreq[kNumSfxChannels];
bool gChannelEnabled[kNumSfxChannels];
int gKeptChannels = kNumSfxChannels;
// Static arrays start as zero, which would leave the channels silent and disabled, so this
// constructor gives them their defaults at start-up.
struct SChannelDefaults {
  SChannelDefaults() {
    for (int i = 0; i < kNumSfxChannels; i++) gChannelVol[i] = gChannelFreq[i] = 1.0f, gChannelEnabled[i] = true;
  }
} gChannelDefaults;

// False (after the fatal error, which returns only under a debugger) when the channel is out of range.
bool checkChannel(const char* function, int channel) {
  if (channel >= 0 && channel < kNumSfxChannels) return true;
  FATAL("%s - invalid channel index: %d", function, channel);
  return false;
}

// The voice computations read the channels on the polling thread: the game thread, their only
// writer, changes them under the lock (and compares without it).
void setChannelValue(const char* function, float* values, int channel, float value, uint32_t bit) {
  if (!checkChannel(function, channel) || values[channel] == value) return;
  lockSound();
  values[channel] = value;
  // Only device voices need marking; compute reads the channel values afresh on each call.
  if (gSoundDevice && getSoundDeviceMode() >= 1)
    for (SfxSlot& v : gSfxSlots)
      if (v.isActive() && v.hwVoice && v.options.channel == channel) v.dirty |= bit;
  unlockSound();
}
}  // namespace

void setSfxChannelVol(int channel, float vol) { setChannelValue("setSfxChannelVol", gChannelVol, channel, vol, kSfxDirtyVol); }

float getSfxChannelVol(int channel) {
  // An out-of-range channel gets the neutral factor 1, should FATAL return.
  return checkChannel("getSfxChannelVol", channel) ? gChannelVol[channel] : 1.0f;
}

void setSfxChannelFreq(int channel, float freq) {
  setChannelValue("setSfxChannelFreq", gChannelFreq, channel, freq, kSfxDirtyFreq);
}

float getSfxChannelFreq(int channel) {
  return checkChannel("getSfxChannelFreq", channel) ? gChannelFreq[channel] : 1.0f;
}

// The flag changes and the voices die under one lock. Enabling the channel again does not bring
// them back.
void enableSfxChannel(int channel, bool enable) {
  if (!checkChannel("enableSfxChannel", channel)) return;
  lockSound();
  gChannelEnabled[channel] = enable;
  if (!enable)
    for (SfxSlot& v : gSfxSlots)
      if (v.isActive() && v.options.channel == channel) v.kill();
  unlockSound();
}

// Unlike the other channel functions, an invalid index simply counts as disabled here, without a
// fatal error.
bool isSfxChannelEnabled(int channel) { return channel >= 0 && channel < kNumSfxChannels && gChannelEnabled[channel]; }

// Only stores the count, with negative values taken as 0; channel volumes and running voices are
// left alone.
void setNumberOfSfxChannels(int count) {
  if (count > kNumSfxChannels) FATAL("setNumberOfSfxChannels - too many!");
  gKeptChannels = std::max(0, count);
}

int getNumberOfSfxChannels() { return gKeptChannels; }
