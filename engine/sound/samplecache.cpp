/*
 * Keeps sound samples in a fixed table of slots, backed by heap memory or device buffers.
 * loadSample reuses a cached slot or claims one, fills in its description, sizes and allocates the
 * buffer, then reads the file whole or positions it for streaming; a failure after the slot is
 * claimed empties it again through failLoad. Room is made by ejecting samples that are
 * unreferenced, unlocked and not static. Buffers are reached through lock, and a device unlock may
 * finish later, with at most one pending. Loading, flushing and reporting hold the sound lock
 * while they work on the slots.
 */
#include "engine/sound/samplecache.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <thread>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/textutil.h"
#include "engine/sound/mp3decoder.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxfile.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sounddevice.h"

SfxSample gSfxSamples[kNumSampleSlots];
// Limits heap buffers only: makeRoomInCache adds up slots that have data, so samples held by the
// device do not count against it.
int32_t gSampleCacheBudget = 4194304;
int32_t gSampleCacheLow = 2097152;
int32_t gSampleUseCounter = 0;
// Index of the empty slot last handed out. The searches for an empty and for an ejectable slot
// both start just after it, which spreads reuse over the table.
int32_t gSampleSlotRover = 0;

namespace {

// The one sample whose device unlock is still running, or null. beginUnlock finishes an earlier
// one before it sets this, so polling a single pointer is enough.
SfxSample* gPendingUnlock = nullptr;

// Builds the empty slots, and gives their heap blocks back at exit.
struct SSlotTable {
  SSlotTable() {
    for (SfxSample& s : gSfxSamples) s.clear();
  }
  // Frees only heap blocks and decoders, and nulls the pointers so that nothing is freed twice;
  // device handles are left alone.
  ~SSlotTable() {
    for (SfxSample& s : gSfxSamples) {
      free(s.data);
      delete s.decoder;
      s.data = nullptr;
      s.decoder = nullptr;
    }
  }
} gSlotTable;

// Device unlocks may finish later; waiting for one gives the device's thread the processor.
void waitForUnlock() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Subtracts as unsigned so that the age survives the counter's wrap: a counter of -2147483648 and
// a lastUse of 2147483647 give an age of 1.
int32_t ageOf(const SfxSample& s) { return int32_t(uint32_t(gSampleUseCounter) - uint32_t(s.lastUse)); }

bool isEjectable(const SfxSample& s) {
  return s.bufferBytes >= 1 && s.bufferLength >= 1 && s.referenceCount == 0 && s.lockCount == 0 &&
         s.cacheKind != kCacheStatic;
}

// Ignores case. Each load of a streamed sample takes a slot of its own, so several slots can carry
// one name; the lowest index wins.
SfxSample* findCachedSample(const char* baseName) {
  for (SfxSample& s : gSfxSamples)
    if (!s.isEmpty() && strcasecmp(s.name, baseName) == 0) return &s;
  return nullptr;
}

// The first ejectable slot after the rover that satisfies the extra test.
template <class Test>
SfxSample* findEjectable(Test test) {
  // Counting from 1 to kNumSampleSlots visits the rover's own slot last. The rover itself stays
  // where it is.
  for (int i = 1; i <= kNumSampleSlots; i++) {
    SfxSample& s = gSfxSamples[(gSampleSlotRover + i) % kNumSampleSlots];
    if (test(s) && isEjectable(s)) return &s;
  }
  return nullptr;
}

void eject(SfxSample* s) {
  debugPrintf("SOUND: Ejecting '%s' from the cache\n", s->name);
  s->freeMemory();
}

// Releases the sound lock that loadSample took, so a caller must return at once and not unlock
// again. The slot is null when none was claimed yet.
SfxSample* failLoad(SfxSample* slot) {
  if (slot) slot->freeMemory();
  unlockSound();
  return nullptr;
}

// The buffer and stream state of a slot that is being loaded; false when it cannot hold a frame.
bool setUpBuffer(SfxSample* slot, int method) {
  if (slot->cacheKind == kCacheStream) {
    slot->streamMode = kStreamContinuous;
    int32_t fpp;
    slot->getPacketSize(&fpp, nullptr);
    int64_t frames = int64_t(double(slot->rate) * kStreamBufferSeconds);
    // A ring of whole packets never has to split one at its end: 22050 frames with 1152 to a
    // packet become 21888, which is 19 packets.
    if (fpp > 1) frames -= frames % fpp;
    // Applied after the rounding, so a sample shorter than the ring gets a buffer of exactly its
    // own length, whole packets or not. A negative length sets no cap.
    if (slot->length >= 0 && frames > slot->length) frames = slot->length;
    slot->bufferLength = int32_t(frames);
  } else {
    switch (method) {
      case kLoadForVoice:
        // The buffer has room for the whole sample, but nothing is read yet: sourcePos starts at
        // 0, whereas the resident methods set it to the length because loadSample reads everything
        // at once.
        slot->streamMode = kStreamInitialFill;
        slot->sourcePos = 0;
        break;
      case kLoadStatic:
        // Turning the slot static exempts it from ejection and from slot reuse; apart from that it
        // loads like kLoadWhole.
        slot->cacheKind = kCacheStatic;
        [[fallthrough]];
      case kLoadWhole:
        slot->streamMode = kStreamResident;
        slot->sourcePos = slot->length;
        break;
      default: FATAL("SOUND: loadSample() - invalid load method");
    }
    slot->ringPos = 0;
    slot->bufferLength = slot->length;
  }
  return slot->bufferLength >= 1;
}

}  // namespace

// Increments as unsigned because signed overflow is undefined; 2147483647 is followed by
// -2147483648, which ageOf copes with.
int32_t nextSampleUse() {
  gSampleUseCounter = int32_t(uint32_t(gSampleUseCounter) + 1);
  return gSampleUseCounter;
}

SfxSample* getPendingUnlockSample() { return gPendingUnlock; }

void pollPendingUnlock() {
  if (gPendingUnlock) gPendingUnlock->pollUnlock();
}

// ---------------------------------------------------------------------------------------------
// Slots

void SfxSample::clear() {
  setDefaults();
  referenceCount = 0;
  deviceSample = 0;
  streamMode = kStreamResident;
  lastVoicePos = 0;
  filled = 0;
  ownerVoice = -1;
  bufferLength = 0;
  bufferBytes = 0;
  sourcePos = 0;
  ringPos = 0;
  decoder = nullptr;
  lockState = kSampleUnlocked;
  lockStart = 0;
  lockCount = 0;
  lastUse = 0;
}

// Prefers an empty slot and otherwise evicts the least recently used sample that is unreferenced,
// unlocked and not static. The returned slot has been cleared; null means that every slot is in
// use or static.
SfxSample* allocSampleSlot() {
  for (int i = 1; i <= kNumSampleSlots; i++) {
    int index = (gSampleSlotRover + i) % kNumSampleSlots;
    SfxSample& s = gSfxSamples[index];
    if (s.isEmpty()) {
      gSampleSlotRover = index;
      s.freeMemory();
      return &s;
    }
  }
  SfxSample* best = nullptr;
  // Starting below 0 lets a sample of age 0 be chosen. Among equal ages the lowest index wins, as
  // the comparison is strict.
  int32_t bestAge = -1;
  for (SfxSample& s : gSfxSamples) {
    if (s.referenceCount != 0 || s.lockCount != 0 || s.cacheKind == kCacheStatic) continue;
    int32_t age = ageOf(s);
    if (age > bestAge) {
      bestAge = age;
      best = &s;
    }
  }
  if (!best) {
    soundError("allocSampleSlot failed - all slots taken?!?");
    return nullptr;
  }
  best->freeMemory();
  return best;
}

// Ejects heap samples until the held bytes plus the request fit the budget. With 4,000,000 bytes
// held, a request for 300,000 exceeds 4,194,304, so samples go until the sum fits. False means
// that nothing more could be ejected. A request of 0 just trims the cache to its budget.
bool makeRoomInCache(int32_t bytes) {
  int64_t total = 0;
  for (const SfxSample& s : gSfxSamples)
    if (s.data) total += s.bufferBytes;
  while (total + bytes > gSampleCacheBudget) {
    SfxSample* s = findEjectable([](const SfxSample& c) { return c.data != nullptr; });
    if (!s) return false;
    // Must come before eject, which clears the slot and sets its bufferBytes to 0.
    total -= s->bufferBytes;
    eject(s);
  }
  return true;
}

// Returns a device handle, or 0 on failure. Each refusal by the device costs one idle device
// sample and leads to another try; the loop ends because an ejected slot no longer has a handle
// and cannot be found again.
int32_t allocateHwSample(const SampleInfo* info) {
  if (!gSoundDevice) return 0;
  int64_t bytes = info->samplesToBytes(info->length);
  if (bytes > kMaxDeviceSampleBytes) {
    debugPrintf("SOUND: **WARNING** can't create a really huge sample '%s': %d bytes\n", info->name,
                int32_t(bytes > INT_MAX ? INT_MAX : bytes));
    return 0;
  }
  for (;;) {
    int32_t handle = gSoundDevice->allocateSample(info);
    if (handle) return handle;
    SfxSample* s = findEjectable([](const SfxSample& c) { return c.deviceSample != 0; });
    if (!s) {
      soundError("allocateHwSample - failed");
      return 0;
    }
    eject(s);
  }
}

// Drops the slot's old storage first. That also keeps the slot from being ejected on its own
// behalf: with neither data nor a device handle it fails the tests used by makeRoomInCache and
// allocateHwSample.
bool SfxSample::allocMemory() {
  if (deviceSample) {
    if (gSoundDevice) gSoundDevice->freeSample(deviceSample);
    deviceSample = 0;
  }
  free(data);
  data = nullptr;
  int64_t bytes = samplesToBytes(bufferLength);
  if (bytes < 0 || bytes > INT_MAX) return false;
  bufferBytes = int32_t(bytes);
  if (type != kSampleWavPcm && type != kSampleMp3) return false;
  if (gSoundDeviceMode < 1) {
    makeRoomInCache(bufferBytes);
    // At least one byte is requested, since malloc may return null for size 0 and that would read
    // as a failure.
    data = static_cast<uint8_t*>(malloc(size_t(bufferBytes > 0 ? bufferBytes : 1)));
    return data != nullptr;
  }
  SampleInfo device;
  makeDeviceSampleInfo(this, &device);
  deviceSample = allocateHwSample(&device);
  return deviceSample != 0;
}

// Empties a slot from any state. Unlocking and stopping the voices come before the storage goes,
// and clear comes last because it wipes the pointers and handles that are released here.
void SfxSample::freeMemory() {
  releaseAsyncSampleRead(this);
  if (lockState == kSampleLocked) beginUnlock();
  while (lockState == kSampleUnlocking) {
    pollUnlock();
    if (lockState == kSampleUnlocking) waitForUnlock();
  }
  killSfxOfSample(this);
  // Killing the voices is expected to have dropped their references; one that remains would point
  // at freed memory, so it is fatal.
  if (referenceCount > 0) FATAL("SfxSample::freeMemory - freeing sample in use!");
  free(data);
  if (deviceSample && gSoundDevice) gSoundDevice->freeSample(deviceSample);
  delete decoder;
  if (gPendingUnlock == this) gPendingUnlock = nullptr;
  clear();
}

void killSfxOfSample(SfxSample* sample) {
  for (SfxSlot& v : gSfxSlots)
    if (v.sample == sample) v.kill();
}

// Describes the buffer rather than the sample to the device. When the buffer is shorter, as with a
// stream's ring, it becomes a single segment over the whole buffer with its loop start at 0.
void makeDeviceSampleInfo(const SfxSample* sample, SampleInfo* info) {
  *info = *static_cast<const SampleInfo*>(sample);
  if (sample->bufferLength != sample->length) {
    info->length = sample->bufferLength;
    info->segmentCount = 1;
    info->segmentEnd[0] = sample->bufferLength;
    info->loopStart[0] = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Locks

uint8_t* SfxSample::lock(int32_t start, int32_t count) {
  if (lockCount != 0) FATAL("SfxSample::lock - already locked %s!", name);
  if (lockState != kSampleUnlocked) FATAL("SfxSample::locked status should be %s!", name);
  // The sum is taken in 64 bits so that a large start plus count cannot overflow and slip past the
  // check.
  if (start < 0 || count < 1 || int64_t(start) + count > bufferLength)
    FATAL("SfxSample::lock - invalid region start %d count %d\nsample %s!", start, count, name);
  uint8_t* p = nullptr;
  if (deviceSample) {
    if (gSoundDevice) {
      SampleInfo device;
      makeDeviceSampleInfo(this, &device);
      p = static_cast<uint8_t*>(gSoundDevice->lockSample(deviceSample, start, count, &device));
    }
  } else if (data) {
    p = data + samplesToBytes(start);
  }
  if (p) {
    lockState = kSampleLocked;
    lockStart = start;
    lockCount = count;
  }
  return p;
}

// Does nothing unless the sample is locked. Heap buffers unlock at once; for device buffers a
// negative result is fatal, 0 leaves the unlock pending and a positive one completes it.
void SfxSample::beginUnlock() {
  if (lockState != kSampleLocked || lockCount <= 0) return;
  if (deviceSample && gSoundDevice) {
    if (gPendingUnlock && gPendingUnlock != this) gPendingUnlock->finishUnlock();
    SampleInfo device;
    makeDeviceSampleInfo(this, &device);
    int r = gSoundDevice->unlockSample(deviceSample, lockStart, lockCount, &device);
    if (r < 0) FATAL("SfxSample::beginUnlock - failed");
    if (r == 0) {
      gPendingUnlock = this;
      lockState = kSampleUnlocking;
      return;
    }
  }
  lockState = kSampleUnlocked;
  lockCount = 0;
}

// Completes the pending unlock once the device stops answering 0. If the device is gone there is
// nothing to wait for and the unlock counts as done.
void SfxSample::pollUnlock() {
  if (gPendingUnlock != this || lockState != kSampleUnlocking || lockCount <= 0) return;
  if (deviceSample && gSoundDevice && gSoundDevice->pollUnlockSample(deviceSample) == 0) return;
  lockState = kSampleUnlocked;
  lockCount = 0;
  gPendingUnlock = nullptr;
}

void SfxSample::finishUnlock() {
  beginUnlock();
  while (lockState == kSampleUnlocking) {
    pollUnlock();
    if (lockState == kSampleUnlocking) waitForUnlock();
  }
}

// Fills the whole buffer from the stream's current position. The unlock comes before the length
// check, so a short read does not leave the sample locked.
bool SfxSample::readData(CInStream* stream) {
  uint8_t* p = lock(0, bufferLength);
  if (!p) {
    soundError("Failed to lock sample %s", name);
    return false;
  }
  int n = stream->read(p, bufferBytes);
  finishUnlock();
  if (n != bufferBytes) {
    soundError("Error reading file data for %s", name);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Loading

SfxSample* loadSample(const char* name, int method, int voice) {
  lockSound();
  SampleInfo desc;
  desc.setDefaults();
  if (!sampleBaseName(desc.name, name)) {
    soundError("Sample name is too long: '%s'", name);
    unlockSound();
    return nullptr;
  }
  // A streamed slot is not shared, because its ring follows one voice; a further load of that name
  // takes a new slot. Any other hit is returned as it is, whatever method was asked for.
  if (SfxSample* hit = findCachedSample(desc.name); hit && hit->cacheKind != kCacheStream) {
    // A partly filled sample that lost its voice is taken over by the new one, and filling goes on
    // from the frames already read.
    if (hit->streamMode == kStreamInitialFill && hit->ownerVoice < 0) {
      hit->lastVoicePos = 0;
      hit->ownerVoice = voice;
      hit->filled = hit->sourcePos;
    }
    unlockSound();
    return hit;
  }
  SfxSample* slot = allocSampleSlot();
  if (!slot) {
    soundError("Out of sample slots trying to load '%s'", desc.name);
    return failLoad(nullptr);
  }
  // With a sample table loaded, it is the sole source of descriptions. Otherwise the sample's own
  // SFX file is parsed and opening the audio file must succeed too.
  if (getSampleTableCount() > 0) {
    if (!findSampleInfo(&desc)) {
      soundError("'%s' not found in the sample table.  I'm not playing it.", desc.name);
      return failLoad(slot);
    }
    *static_cast<SampleInfo*>(slot) = desc;
    if (slot->length <= 0) {
      soundError("Sample has 0 length %s\n", desc.name);
      return failLoad(slot);
    }
  } else {
    char error[kSfxErrorSize];
    if (!parseSfxFile(&desc, error)) {
      soundError("loadSample - Error with %s.SFX file:\n\t%s", desc.name, error);
      return failLoad(slot);
    }
    *static_cast<SampleInfo*>(slot) = desc;
    if (!openSampleFile(slot, nullptr)) return failLoad(slot);
  }
  if (slot->cacheKind == kCacheStream && voice == -1) {
    soundError("Cannot load streaming sample '%s' without a sfxSlot\n", name);
    return failLoad(slot);
  }
  SFileInfo file;
  if (!findSampleFile(slot, &file)) return failLoad(slot);
  if (slot->type == kSampleMp3) {
    // Frees a decoder that may already be attached to the slot, which the assignment below would
    // otherwise leak.
    delete slot->decoder;
    slot->decoder = new (std::nothrow) CMp3Decoder;
    if (!slot->decoder) {
      soundError("Out of memory for MP3 decoder");
      return failLoad(slot);
    }
    if (!slot->decoder->open(file.name, false)) {
      soundError("Error initializing MP3 decoder");
      return failLoad(slot);
    }
  }
  // A description that leaves no frame to hold (an unknown or empty length) cannot be stored.
  if (!setUpBuffer(slot, method)) {
    soundError("Sample has 0 length %s\n", slot->name);
    return failLoad(slot);
  }
  slot->filled = 0;
  slot->lastVoicePos = 0;
  slot->ownerVoice = voice;
  if (!slot->allocMemory()) return failLoad(slot);
  bool whole = slot->cacheKind != kCacheStream && (method == kLoadWhole || method == kLoadStatic);
  // A streamed sample, or one loaded for a voice, is only positioned at its start here; its buffer
  // has not been filled when loadSample returns.
  if (!whole) {
    slot->seek(0, 0);
  } else {
    CInStreamFile stream;
    if (!openSampleFile(slot, &stream)) return failLoad(slot);
    if (slot->dataOffset < 0 || !stream.seek(slot->dataOffset, 0)) {
      soundError("Error reading file data for %s", slot->name);
      return failLoad(slot);
    }
    if (!slot->readData(&stream)) return failLoad(slot);
  }
  unlockSound();
  if (slot->cacheKind == kCacheStream)
    debugPrintf("SOUND: Starting continuous streaming sound '%s' using %.1f-second buffer\n", slot->name,
                slot->rate > 0 ? double(slot->bufferLength) / slot->rate : 0.0);
  else if (method == kLoadForVoice)
    debugPrintf("SOUND: Starting initial fill '%s' (%d bytes)\n", slot->name, slot->bufferBytes);
  else
    debugPrintf("SOUND: Caching static sound '%s' (%d bytes)\n", slot->name, slot->bufferBytes);
  return slot;
}

bool preloadSample(const char* name, int method) { return loadSample(name, method, -1) != nullptr; }

// Describes a sample without loading it, looking in the cache, then the sample table, then the SFX
// file. info->name is input and is replaced by its base name.
bool getSampleInfo(SampleInfo* info) {
  char base[kSampleNameSize];
  if (!sampleBaseName(base, info->name)) {
    soundError("Sample name is too long: '%s'", info->name);
    return false;
  }
  strcpy(info->name, base);
  lockSound();
  bool ok = true;
  if (const SfxSample* hit = findCachedSample(base)) {
    *info = *static_cast<const SampleInfo*>(hit);
    // The copy must not hand out the cache's own buffer pointer, which goes stale when the sample
    // is ejected.
    info->data = nullptr;
  } else if (getSampleTableCount() > 0) {
    ok = findSampleInfo(info);
    if (!ok) soundError("'%s' not found in the sample table.", base);
  } else {
    char error[kSfxErrorSize];
    ok = parseSfxFile(info, error);
    if (!ok) {
      soundError("Can't get options for '%s'.  %s.", base, error);
    } else {
      // Opening the file works on a slot, so a temporary one outside the table stands in; its
      // decoder is deleted by hand because no table clean-up reaches it.
      SfxSample probe;
      probe.clear();
      *static_cast<SampleInfo*>(&probe) = *info;
      ok = openSampleFile(&probe, nullptr);
      if (ok) *info = *static_cast<const SampleInfo*>(&probe);
      info->data = nullptr;
      delete probe.decoder;
    }
  }
  unlockSound();
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Cache-wide operations

uint8_t* lockSample(const char* name, int32_t start, int32_t count) {
  char base[kSampleNameSize];
  sampleBaseName(base, name);
  lockSound();
  uint8_t* p = nullptr;
  SfxSample* s = findCachedSample(base);
  if (!s)
    soundError("lockSample(%s) - sample not in the cache", name);
  else if (s->lockCount != 0 || s->lockState != kSampleUnlocked)
    soundError("lockSample(%s) - already locked", name);
  else
    p = s->lock(start, count);
  unlockSound();
  return p;
}

void unlockSample(const char* name) {
  char base[kSampleNameSize];
  sampleBaseName(base, name);
  lockSound();
  if (SfxSample* s = findCachedSample(base)) s->finishUnlock();
  unlockSound();
}

void resetSampleCache() {
  debugPrint("SOUND: Resetting sample cache...\n");
  lockSound();
  for (SfxSlot& v : gSfxSlots) v.kill();
  for (SfxSample& s : gSfxSamples) s.freeMemory();
  unlockSound();
  debugPrint("SOUND: Sample cache reset OK\n");
}

void stopSfxMatching(const char* pattern) {
  lockSound();
  for (SfxSlot& v : gSfxSlots)
    if (v.sample && wildcardMatch(pattern, v.sample->name, false)) v.kill();
  unlockSound();
}

void flushSamples(const char* pattern, bool killVoices) {
  lockSound();
  // stopSfxMatching takes the sound lock again while it is held here, so the lock has to nest.
  if (killVoices) stopSfxMatching(pattern);
  // Samples still referenced are kept. Static ones are flushed as well, though ejection passes
  // them over.
  for (SfxSample& s : gSfxSamples)
    if (!s.isEmpty() && s.referenceCount == 0 && wildcardMatch(pattern, s.name, false)) s.freeMemory();
  unlockSound();
}

void setSampleCacheSize(int32_t lowBytes, int32_t budgetBytes) {
  lockSound();
  gSampleCacheLow = lowBytes;
  gSampleCacheBudget = budgetBytes;
  makeRoomInCache(0);
  unlockSound();
}

// Active samples are those with references, idle ones those without. Sizes include device buffers,
// unlike the sum in makeRoomInCache. Each output pointer may be null.
void getSampleCacheStats(int32_t* activeCount, int32_t* activeBytes, int32_t* idleCount, int32_t* idleBytes,
                         int32_t* freeSlots, int32_t* freeBytes) {
  int32_t counts[2] = {0, 0};
  int64_t bytes[2] = {0, 0};
  lockSound();
  for (const SfxSample& s : gSfxSamples) {
    if (s.bufferLength <= 0) continue;
    int which = s.referenceCount > 0 ? 0 : 1;
    counts[which]++;
    bytes[which] += s.bufferBytes;
  }
  unlockSound();
  int64_t left = int64_t(gSampleCacheBudget) - bytes[0] - bytes[1];
  if (activeCount) *activeCount = counts[0];
  if (activeBytes) *activeBytes = int32_t(bytes[0] > INT_MAX ? INT_MAX : bytes[0]);
  if (idleCount) *idleCount = counts[1];
  if (idleBytes) *idleBytes = int32_t(bytes[1] > INT_MAX ? INT_MAX : bytes[1]);
  if (freeSlots) *freeSlots = kNumSampleSlots - counts[0] - counts[1];
  // Reported as 0 when the buffers exceed the budget: 5,000,000 bytes held against 4,194,304 would
  // otherwise give a negative figure.
  if (freeBytes) *freeBytes = int32_t(left < 0 ? 0 : left);
}

void reportSampleCache(COutStream* stream) {
  double kbByKind[3] = {0, 0, 0};
  double totalKb = 0;
  int count = 0;
  writeFormatted(stream, "*** Sample cache memory report ***\n");
  writeFormatted(stream, "\n");
  lockSound();
  for (const SfxSample& s : gSfxSamples) {
    if (s.isEmpty()) continue;
    double kb = double(s.samplesToBytes(s.bufferLength, 1)) / 1024.0;
    // Length is the frame count divided by 1024 and MemSize the buffer's bytes divided by 1024, so
    // the two columns are not in the same unit.
    writeFormatted(stream, "%-32sType:%d  Stream:%d  Cache:%d  Hz:%d  Length:%5.1fk  MemSize:%5.1fk\n", s.name, s.type,
                   s.streamMode, s.cacheKind, s.rate, double(s.length) / 1024.0, kb);
    // The range check guards the array index; a sample of another kind still counts in the total.
    if (s.cacheKind >= 0 && s.cacheKind <= 2) kbByKind[s.cacheKind] += kb;
    totalKb += kb;
    count++;
  }
  unlockSound();
  writeFormatted(stream, "\nTotal: %d samples, %1.fk\n", count, totalKb);
  writeFormatted(stream, "Total Streaming : %0.01f Kb\n", kbByKind[kCacheStream]);
  writeFormatted(stream, "Total Normal : %0.01f Kb\n", kbByKind[kCacheNormal]);
  writeFormatted(stream, "Total Static : %0.01f Kb\n", kbByKind[kCacheStatic]);
}
