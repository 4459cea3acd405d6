// Streamed samples: the per-slot service that keeps their buffers fed, and the one background
// read of sample data that the sound system keeps in flight.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/sound/asyncread.h"
#include "engine/sound/mp3decoder.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"
#include "engine/sound/sounddevice.h"

namespace {

constexpr int32_t kReadBufferBytes = 131072;
constexpr int32_t kDecodeBufferBytes = 15360;
// An MPEG-1 Layer III frame decodes to 1152 samples per channel, so this is the least worth asking
// of the decoder at a time.
constexpr int32_t kMp3FrameLength = 1152;

// A null sample means that no read is in flight. The position and count are those at queueing
// time, so completion can tell whether the stream has moved since.
struct SPendingRead {
  SfxSample* sample = nullptr;
  int32_t sourcePos = -1;
  int32_t count = -1;
  int32_t handle = 0;
};
SPendingRead gRead;
alignas(16) uint8_t gReadBuffer[kReadBufferBytes];
// Audio for device samples is produced here first, so that the device lock covers just the frames
// that were really decoded.
alignas(16) uint8_t gDecodeBuffer[kDecodeBufferBytes];

void clearPendingRead() { gRead = SPendingRead(); }

// With 28-frame packets, 100 frames become 84; one-frame packets need no rounding.
int32_t roundDownToPacket(const SfxSample* s, int32_t frames) {
  int32_t fpp;
  s->getPacketSize(&fpp, nullptr);
  return fpp > 1 ? frames - frames % fpp : frames;
}

// The owner voice's playback position in frames of the sound. A device reports where it is in
// its buffer (the ring of a stream); the voice's own update turns that into the position.
bool pollVoicePosition(SfxSlot* voice, int32_t* position) {
  if (voice->hwVoice && !pollHwPlaybackPos(voice)) return false;
  *position = voice->playPos;
  return true;
}

// Turning the sample resident and dropping its voice takes it out of streaming: later polls return
// at once.
void finishInitialFill(SfxSample* s) {
  debugPrintf("SOUND: Finished initial fill of '%s'\n", s->name);
  s->ownerVoice = -1;
  s->streamMode = kStreamResident;
}

// The decoder writes frames of the file's own channels: they must be the frames the buffer was
// sized for, or a file that disagrees with its sample's description would write past the buffer.
// Until a header has been read the decoder cannot tell, so a frame is decoded ahead first (its
// frames wait in the decoder); false while none has arrived, or when the file disagrees.
bool decoderMatches(SfxSample* s) {
  if (s->decoder->channels == 0) {
    int32_t r = s->decoder->decodeAhead(true);
    if (r < 0) s->length = s->sourcePos;  // the file ends before its stated length
    if (r < 1) return false;
  }
  return int32_t(s->decoder->channels) == s->channels;
}

}  // namespace

bool isAsyncSampleReadPending() { return gRead.sample != nullptr; }

SfxSample* getAsyncSampleReadSample() { return gRead.sample; }

void releaseAsyncSampleRead(SfxSample* sample) {
  if (!gRead.sample || gRead.sample != sample) return;
  soundReleaseAsyncRead(gRead.handle);
  clearPendingRead();
}

// Moves both ends of the stream: where the next data come from and where they go in the ring. A
// looping sample wraps an outside position and a one-shot clamps it. Rounding to packets comes
// before the decoder's seek, so the decoder starts at the very frame that sourcePos records.
void SfxSample::seek(int32_t position, int32_t ringPosition) {
  if (streamMode == kStreamResident) FATAL("SfxSample::seek - '%s' isn't streamed!", name);
  double rel = cvtPlaybackPos(position, kPosFrames, kPosRelative);
  if (getLoopKind() != 0)
    rel -= std::floor(rel);
  else
    rel = std::clamp(rel, 0.0, 1.0);
  sourcePos = std::max(0, int32_t(rel * length));
  if (ringPosition < 0 || ringPosition >= bufferLength) FATAL("SfxSample::seek - invalid destPtr");
  ringPos = ringPosition;
  sourcePos = roundDownToPacket(this, sourcePos);
  ringPos = roundDownToPacket(this, ringPos);
  if (decoder && !decoder->seek(sourcePos)) FATAL("Error seeking %s to %d", name, sourcePos);
}

// Books frames that have just been stored. Callers clip count to the end of the ring, so ringPos
// lands exactly on bufferLength and can restart at 0 with no remainder to carry.
void SfxSample::advanceStream(int32_t count) {
  filled += count;
  sourcePos += count;
  ringPos += count;
  if (ringPos >= bufferLength) ringPos = 0;
  if (length < 0 || sourcePos < length) return;
  // Silence written past the end of a one-shot is booked here too, and sourcePos is put back to
  // length each time.
  sourcePos = getLoopKind() == 1 ? 0 : length;
  if (streamMode == kStreamInitialFill) {
    finishInitialFill(this);
    lastVoicePos = 0;
    filled = 0;
  } else if (sourcePos == 0) {
    // The source wraps to the start while the ring carries on where it was; the seek also rewinds
    // the decoder.
    seek(0, ringPos);
  }
}

// Accounts for what the voice has played, then refills the buffer. Decoded MP3 and silence are
// stored right here, while data in other formats are requested by returning the number of frames
// to read in the background. Returns 0 when there is nothing to request and -1 after the sample's
// memory has been freed.
int32_t SfxSample::pollStream() {
  if (!isSoundLocked()) FATAL("SfxSample::pollStream - must be locked!");
  if (streamMode == kStreamResident) return 0;
  if (getLoopKind() == 2) FATAL("SfxSample::pollStream - cannot stream sample with exotic loop points: %s", name);
  SfxSlot* voice = ownerVoice >= 0 && ownerVoice < kNumSfxSlots ? &gSfxSlots[ownerVoice] : nullptr;
  if (voice && (!voice->isActive() || voice->sample != this))
    FATAL("SfxSample::pollStream - my sfx isn't active with me!");
  if (!gSoundDevice) {
    soundError("SfxSample::pollStream - no sound device?");
    freeMemory();
    return -1;
  }
  if (voice) {
    int32_t position;
    if (!pollVoicePosition(voice, &position)) {
      soundError("SfxSample::pollStream - error querrying hw playback position");
      freeMemory();
      return -1;
    }
    // A continuous one-shot has no use for its buffer once the voice reaches the end.
    if (getLoopKind() == 0 && length >= 0 && streamMode == kStreamContinuous && position >= length) {
      freeMemory();
      return -1;
    }
    int32_t played = position - lastVoicePos;
    // A backward step means that the loop came round: with length 1000, going from 900 to 100
    // counts as 200 frames played. The poll must therefore run at least once per pass of the loop.
    if (played < 0) played += length;
    lastVoicePos = position;
    filled -= played;
  }
  if (lockState == kSampleLocked) {
    freeMemory();
    return -1;
  }
  if (lockState == kSampleUnlocking) {
    pollUnlock();
    // Nothing more can be written until the device has finished the previous unlock, so the rest
    // waits for a later poll.
    if (lockState == kSampleUnlocking) return 0;
  }

  int32_t want, ahead;
  // The buffer holds the whole sample and no voice is draining it yet, so it is filled straight
  // through to its end rather than topped up as a ring.
  if (bufferLength == length && (!voice || voice->isStartPending())) {
    want = bufferLength - ringPos;
    ahead = rate / 2;
  } else {
    // File reads wait until the ring is less than half full, which keeps them few and large.
    if (!decoder && filled >= bufferLength / 2) return 0;
    want = bufferLength - filled;
    ahead = rate / 2 - filled;
  }
  // Decoding is spread over polls, aiming at half a second in hand but asking for at least one MP3
  // frame if there is room. At 22050 Hz with 10000 frames filled, ahead is 1025 and is raised to
  // 1152.
  if (decoder) want = std::min(want, std::max(ahead, kMp3FrameLength));
  want = roundDownToPacket(this, want);
  if (want <= 0) return 0;

  while (want > 0) {
    // A device unlock begun in the previous pass may still be running; the remaining frames are
    // left for the next poll.
    if (lockState != kSampleUnlocked) return 0;
    if (ringPos < 0 || ringPos >= bufferLength) FATAL("nextLoadSampleDest = %d, allocLength = %d", ringPos, bufferLength);
    int32_t chunk = std::min(want, bufferLength - ringPos);
    bool silence = false;
    if (length >= 0) {
      if (sourcePos < length) {
        // A chunk stops at the end of the ring or of the sample, whichever comes first, so one
        // store never wraps.
        chunk = std::min(chunk, length - sourcePos);
      } else if (getLoopKind() != 0 && bufferLength < length) {
        seek(0, ringPos);
      } else if (streamMode == kStreamInitialFill) {
        finishInitialFill(this);
        return 0;
      } else if (!deviceSample || bufferLength == length) {
        return 0;
      } else {
        // A one-shot in a device ring has run out of data but the voice has not finished, so
        // silence goes in behind it to replace old sound.
        silence = true;
      }
    }
    int32_t batch = roundDownToPacket(this, chunk);
    if (!silence && !decoder) return batch;
    // One device unlock is tracked at a time, so another sample's must end before this one is
    // locked.
    if (getPendingUnlockSample() && getPendingUnlockSample() != this) return 0;
    if (!silence && !decoderMatches(this)) {
      if (decoder->channels == 0) return 0;  // no frame has arrived to tell
      soundError("Can't stream '%s': its MP3 file has %d channel(s) where the sample has %d", name,
                 int(decoder->channels), channels);
      freeMemory();
      return -1;
    }
    uint8_t* target;
    if (deviceSample) {
      target = gDecodeBuffer;
      // For 16-bit stereo, 15360 bytes hold 3840 frames.
      batch = std::min(batch, int32_t(bytesToSamples(kDecodeBufferBytes, -1)));
    } else {
      target = lock(ringPos, batch);
      if (!target) {
        soundError("Error locking %s while streaming", name);
        freeMemory();
        return -1;
      }
    }
    int32_t stored;
    if (silence) {
      fillSilence(target, this, batch);
      stored = batch;
    } else {
      stored = decoder->readPcm(reinterpret_cast<int16_t*>(target), batch, true);
    }
    if (deviceSample) {
      if (stored > 0) {
        uint8_t* p = lock(ringPos, stored);
        if (!p) {
          soundError("Error locking %s while streaming", name);
          freeMemory();
          return -1;
        }
        memcpy(p, gDecodeBuffer, size_t(samplesToBytes(stored)));
        beginUnlock();
      }
    } else {
      beginUnlock();
    }
    if (stored == 0) return 0;
    if (stored > batch) FATAL("MP3 decoded more than batch: r = %d, batch = %d", stored, batch);
    if (stored < 0) {
      // A negative count ends the data early. Cutting length to the frames delivered makes later
      // polls take the end-of-sample path.
      length = sourcePos;
      return 0;
    }
    want -= stored;
    advanceStream(stored);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The background read

void completeAsyncSampleRead() {
  if (!gRead.sample) return;
  int32_t state = soundGetAsyncReadState(gRead.handle);
  if (state == 1 || state == 2) return;
  SfxSample* s = gRead.sample;
  if (state == 3) {
    // The read stays pending with its data in gReadBuffer, and a later call stores it once the
    // unlock is over.
    if (getPendingUnlockSample()) return;
    bool stored = false;
    // The stream may have been moved or become resident since the read was queued; the data fit
    // just where they were asked for.
    if (s->streamMode != kStreamResident && s->sourcePos == gRead.sourcePos &&
        int64_t(s->ringPos) + gRead.count <= s->bufferLength) {
      if (uint8_t* p = s->lock(s->ringPos, gRead.count)) {
        memcpy(p, gReadBuffer, size_t(s->samplesToBytes(gRead.count)));
        s->beginUnlock();
        s->advanceStream(gRead.count);
        stored = true;
      }
    }
    if (!stored) killSfxOfSample(s);
  } else {
    killSfxOfSample(s);
  }
  // The voices' end may have freed the slot, which releases the read itself.
  if (gRead.sample) {
    soundReleaseAsyncRead(gRead.handle);
    clearPendingRead();
  }
}

void startAsyncSampleRead(SfxSample* sample, int32_t count) {
  if (gRead.sample || sample->streamMode == kStreamResident) return;
  // For 16-bit stereo the cap is 131072 / 4 = 32768 frames.
  count = std::min(count, int32_t(sample->bytesToSamples(kReadBufferBytes, -1)));
  // A store never wraps the ring.
  count = std::min(count, sample->bufferLength - sample->ringPos);
  if (count <= 0) return;
  // Worked out in 64 bits so that the range test below sees an overflow before the offset is
  // narrowed.
  int64_t offset = int64_t(sample->dataOffset) + sample->samplesToBytes(sample->sourcePos);
  int64_t size = sample->samplesToBytes(count);
  SFileInfo file;
  int32_t handle = 0;
  if (findSampleFile(sample, &file) && offset >= 0 && offset <= INT32_MAX)
    handle = soundQueueAsyncRead(&file, int32_t(offset), int32_t(size), gReadBuffer);
  if (!handle) {
    killSfxOfSample(sample);
    return;
  }
  // Recording the sample marks gReadBuffer as taken, so it is done once the read has been queued.
  gRead.sample = sample;
  gRead.sourcePos = sample->sourcePos;
  gRead.count = count;
  gRead.handle = handle;
}

// The order matters: a finished read can't be stored while a device unlock is pending, and storing
// it first frees the single read for a new request in the same pass.
void pollSampleStreams() {
  pollPendingUnlock();
  completeAsyncSampleRead();
  SfxSample* best = nullptr;
  int32_t bestWant = 0, bestPriority = -999999;
  double bestSeconds = 9999.9;
  for (SfxSample& s : gSfxSamples) {
    if (s.isEmpty()) continue;
    int32_t want = s.pollStream();
    // Slots are still polled while a read is in flight, since polling also tracks voices and
    // decodes MP3.
    if (want <= 0 || gRead.sample) continue;
    double seconds = s.ownerVoice >= 0 && s.rate > 0 ? double(s.filled) / s.rate : 999.9;
    // Priority decides first, then the least sound in hand: at equal priority, 11025 frames at
    // 22050 Hz (0.5 s) go before a full second. A sample without a voice counts as 999.9 s and so
    // yields to voices running low.
    if (s.priority > bestPriority || (s.priority == bestPriority && seconds < bestSeconds)) {
      best = &s;
      bestWant = want;
      bestPriority = s.priority;
      bestSeconds = seconds;
    }
  }
  if (best && best->streamMode != kStreamResident && !gRead.sample) startAsyncSampleRead(best, bestWant);
}
