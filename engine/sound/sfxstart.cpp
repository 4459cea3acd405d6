// The options stack and the start of a voice.
#include <cmath>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

// Holds the serial given out last. Slots use serial 0 to mean free, so a live voice has a nonzero
// one.
int32_t gSfxSerial = 0;

namespace {

SfxOptions gOptionsStack[kSfxOptionsDepth];
int gOptionsTop = 0;

SfxOptions& top() { return gOptionsStack[gOptionsTop]; }

void checkChannel(const char* function, int channel) {
  if (channel < 0 || channel >= kNumSfxChannels) FATAL("%s - invalid channel index: %d", function, channel);
}

// Counts from 1 up to 0xFFFFFE and then goes back to 1, skipping 0 because startSfx takes a slot
// with serial 0 as free. The limit also keeps serial * 64 + 63 within 32 bits.
int32_t nextSerial() {
  if (++gSfxSerial >= 0xFFFFFF) gSfxSerial = 1;
  return gSfxSerial;
}

}  // namespace

// The new top starts as a copy of the old one, so nested code inherits the caller's settings and
// can change them freely. With 8 records, 7 pushes fit above the base record; one more is fatal.
void pushSfxOptions() {
  if (gOptionsTop >= kSfxOptionsDepth - 1) FATAL("pushSfxOptions - stack full");
  gOptionsStack[gOptionsTop + 1] = gOptionsStack[gOptionsTop];
  gOptionsTop++;
}

void popSfxOptions() {
  if (gOptionsTop - 1 < 0) FATAL("popSfxOptions - stack empty");
  gOptionsTop--;
}

// The pointer is to the record on top at the time of the call; after a push it refers to the
// record below the new top.
SfxOptions* getNextSfxOptions() { return &top(); }
void resetNextSfxOptions() { top().setDefaults(); }

void setNextSfxChannel(int channel) {
  checkChannel("setNextSfxChannel", channel);
  top().channel = channel;
}

// Clearing the source and the kind makes this fixed position replace a source set earlier on the
// same record.
void setNextSfxPos(float x, float y, float z) {
  top().pos[0] = x, top().pos[1] = y, top().pos[2] = z;
  top().posSource = nullptr;
  top().posKind = 0;
}
// Stores the pointer, not the coordinates. posKind tells which type lies behind it: 1 for float, 2
// for double.
void setNextSfxPosSource(const float* source) { top().posSource = source, top().posKind = 1; }
void setNextSfxPosSourceDouble(const double* source) { top().posSource = source, top().posKind = 2; }

void setNextSfxVel(float x, float y, float z) {
  top().vel[0] = x, top().vel[1] = y, top().vel[2] = z;
  top().velSource = nullptr;
  top().velKind = 0;
}
void setNextSfxVelSource(const float* source) { top().velSource = source, top().velKind = 1; }
void setNextSfxVelSourceDouble(const double* source) { top().velSource = source, top().velKind = 2; }
void setNextSfxVol(float vol) { top().vol = vol; }
void setNextSfxFreq(float freq) { top().freq = freq; }
void setNextSfxDelay(float seconds) { top().delay = seconds; }

void setNextSfxUserData(int index, uint32_t value) {
  if (index < 0 || index > 1) FATAL("setNextSfxUserData - invalid user data index: %d", index);
  top().userData[index] = value;
}

void setNextSfxOptFlags(int flags) { top().optflags = flags; }
void addNextSfxOptFlags(int flags) { top().optflags |= flags; }
void clearNextSfxOptFlags(int flags) { top().optflags &= ~flags; }

void setNextSfxDistances(float ref, float min, float max) {
  top().volrefdist = ref, top().volmindist = min, top().volmaxdist = max;
}

// The unit is one of the kPos values; SfxSlot::seek converts the position from it when the voice
// starts.
void setNextSfxPlayPos(float position, int unit) { top().playpos = position, top().playposKind = unit; }
void setNextSfxPriority(int priority) { top().priority = priority; }

// Turns the start position in the options into a frame of the sample. A looped sample wraps, so
// 1.25 of its length becomes 0.25 and -0.25 becomes 0.75; an unlooped one is clamped to 0..1. The
// sample must be set first.
void SfxSlot::seek() {
  if (!sample) FATAL("SfxSlot::seek - no sample?!");
  double frames = sample->cvtPlaybackPos(options.playpos, options.playposKind, kPosFrames);
  double rel = sample->cvtPlaybackPos(frames, kPosFrames, kPosRelative);
  if (sample->getLoopKind() != 0)
    rel -= std::floor(rel);
  else
    rel = rel < 0.0 ? 0.0 : rel > 1.0 ? 1.0 : rel;
  int64_t position = int64_t(sample->cvtPlaybackPos(rel, kPosRelative, kPosFrames));
  int32_t fpp, bpp;
  sample->getPacketSize(&fpp, &bpp);
  // Moves back to the first frame of a packet: with fpp 4, frame 10 becomes 8.
  if (fpp > 1) position -= position % fpp;
  if (bpp > 0 && fpp > 0) {
    int64_t bytes = position * bpp / fpp;
    bytes -= bytes % bpp;
    position = bytes * fpp / bpp;
  }
  playPos = int32_t(position);
  mixFraction = 0.0;
  mixedFrames = 0.0;
}

// Starts a voice with the top options record and returns its handle, or 0 when nothing starts. The
// name is cut at its first dot, so "door.wav" loads "door", and a name too long for the buffer is
// shortened.
uint32_t startSfx(const char* name) {
  if (!name || !name[0] || !isSoundOutputActive()) return 0;
  SampleInfo defaults;
  defaults.setDefaults();
  size_t n = strcspn(name, ".");
  if (n >= sizeof defaults.name) n = sizeof defaults.name - 1;
  memcpy(defaults.name, name, n);
  defaults.name[n] = 0;

  SfxOptions options = top();
  // Writing the volume tests as !(x > 0) turns away NaN as well as zero and negative volumes.
  if (options.channel < 0 || options.channel >= kNumSfxChannels || !isSfxChannelEnabled(options.channel) ||
      !(options.vol > 0.0f) || !(getSfxChannelVol(options.channel) > 0.0f))
    return 0;

  lockSound();
  // Takes the first free slot. When all are taken the start fails; no playing voice is stopped to
  // make room.
  int index = 0;
  while (index < kNumSfxSlots && gSfxSlots[index].serial != 0) index++;
  if (index == kNumSfxSlots) {
    unlockSound();
    return 0;
  }
  SfxSlot& v = gSfxSlots[index];
  v.options = options;
  SfxSample* s = loadSample(defaults.name, kLoadForVoice, index);
  // Failures after this point go through here, because the slot is partly filled and the lock is
  // still held. s is null when the load itself failed.
  auto fail = [&]() -> uint32_t {
    v.kill();
    if (s) s->freeMemory();
    unlockSound();
    return 0;
  };
  if (!s) return fail();
  v.sample = s;
  // Makes the whole sample one segment that loops from frame 0. It has to come before seek, which
  // asks the sample for its loop kind to choose between wrapping and clamping.
  if (options.optflags & kSfxLoop) {
    s->segmentCount = 1;
    s->segmentEnd[0] = s->length;
    s->loopStart[0] = 0;
  }
  s->referenceCount++;
  v.seek();
  // A continuous stream is positioned at the voice's start frame, and the voice then counts from
  // the stream's place in its ring; other samples count from the play position itself.
  if (s->streamMode == kStreamContinuous) {
    s->seek(v.playPos, s->ringPos);
    v.lastBufferPos = s->ringPos;
  } else {
    v.lastBufferPos = v.playPos;
  }
  s->lastVoicePos = v.playPos;
  v.debug = 0;
  v.fadeTimeLeft = -1.0f;
  v.fadeStop = 0.0f;
  v.fadeTargetVol = v.options.vol;
  for (int32_t& m : v.mixPos) m = -1;
  // A negative distance means the caller left it to the sample; 0 counts as a real value and
  // stays.
  if (v.options.volrefdist < 0) v.options.volrefdist = s->refDist;
  if (v.options.volmindist < 0) v.options.volmindist = s->minDist;
  if (v.options.volmaxdist < 0) v.options.volmaxdist = s->maxDist;
  // Marks everything as changed, since the device knows nothing of this voice yet.
  v.dirty = 0xFFFFFFFFu;
  v.serial = nextSerial();
  v.compute(0.0f);
  // From mode 1 up the device plays the voice itself, so a start without a hardware voice fails.
  // Mode 0 skips this.
  if (getSoundDeviceMode() >= 1) {
    v.hwVoice = gSoundDevice ? uint32_t(gSoundDevice->allocateSfx(s->deviceSample)) : 0;
    if (!v.hwVoice) {
      soundError("Can't start '%s' - can't allocate hardware voice", s->name);
      return fail();
    }
  }
  if (v.isSpatialised() && s->channels != 1) {
    soundError("Can't play stereo file '%s' with spatialization", s->name);
    return fail();
  }
  s->lastUse = nextSampleUse();
  // The low 6 bits hold the slot and the rest the serial: serial 5 in slot 3 gives 323. The serial
  // is at least 1, so a handle can't be 0, and the index must stay below 64.
  uint32_t handle = uint32_t(v.serial) * 64u + uint32_t(index);
  unlockSound();
  return handle;
}

namespace {
// Applies the change to a pushed copy, so it affects this one start and the caller's record stays
// as it was. It needs one free level on the stack.
template <class Change>
uint32_t startWith(const char* name, Change change) {
  pushSfxOptions();
  change(top());
  uint32_t handle = startSfx(name);
  popSfxOptions();
  return handle;
}
}  // namespace

uint32_t playSfx(const char* name) {
  return startWith(name, [](SfxOptions& o) { o.optflags |= kSfxNotSpatialised; });
}

uint32_t playSfxAt(const char* name, float x, float y, float z) {
  return startWith(name, [&](SfxOptions& o) {
    o.pos[0] = x, o.pos[1] = y, o.pos[2] = z;
    o.posSource = nullptr;
    o.posKind = 0;
    o.optflags &= ~kSfxNotSpatialised;
  });
}

// The options keep the pointer, so the source must stay valid for as long as the voice follows it.
uint32_t playSfxAtSource(const char* name, const float* source) {
  return startWith(name, [&](SfxOptions& o) {
    o.posSource = source;
    o.posKind = 1;
    o.optflags &= ~kSfxNotSpatialised;
  });
}

uint32_t playSfxAtSourceDouble(const char* name, const double* source) {
  return startWith(name, [&](SfxOptions& o) {
    o.posSource = source;
    o.posKind = 2;
    o.optflags &= ~kSfxNotSpatialised;
  });
}
