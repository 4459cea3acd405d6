/*
 * Plays the engine's sound through OpenAL in one of two ways. Below device mode 1, a single
 * streaming source is fed with blocks from the engine's mixer; from mode 1 on, each voice has its
 * own source, fed in chunks from its sample's memory. poll keeps either kind supplied. All state
 * is in globals, so one device is open at a time: createDirectSoundDevice opens it, setOutputMode
 * prepares the format, then start begins playback. Closing frees voices before samples, and both
 * before the OpenAL device.
 */
#include "wincore/snddx.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"
#include "platform/audio/openal.h"

namespace al = plat::al;

// setReverb picks a row by index and convertEaxListener translates it. The first two rows differ
// only in their first value, -10000 against -1000.
const SEaxListener gEaxListenerPresets[kNumEaxPresets] = {
    {-10000, -100, 0, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0, 7.5f, 1, -5, 0x3F},
    {-1000, -100, 0, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0, 7.5f, 1, -5, 0x3F},
    {-1000, -6000, 0, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 1, 1.4f, 1, -5, 0x3F},
    {-1000, -454, 0, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 2, 1.9f, 1, -5, 0x3F},
    {-1000, -1200, 0, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 3, 1.4f, 1, -5, 0x3F},
    {-1000, -6000, 0, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 4, 2.5f, 1, -5, 0x3F},
    {-1000, -300, 0, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 5, 11.6f, 1, -5, 0x3F},
    {-1000, -476, 0, 4.32f, 0.59f, -789, 0.02f, -289, 0.03f, 6, 21.6f, 1, -5, 0x3F},
    {-1000, -500, 0, 3.92f, 0.7f, -1230, 0.02f, -2, 0.029f, 7, 19.6f, 1, -5, 0x3F},
    {-1000, 0, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 8, 14.6f, 1, -5, 0x1F},
    {-1000, -698, 0, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 9, 36.2f, 1, -5, 0x3F},
    {-1000, -1000, 0, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 10, 50.3f, 1, -5, 0x3F},
    {-1000, -4000, 0, 0.3f, 0.1f, -1831, 0.002f, -1630, 0.03f, 11, 1.9f, 1, -5, 0x3F},
    {-1000, -300, 0, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 12, 1.8f, 1, -5, 0x3F},
    {-1000, -237, 0, 2.7f, 0.79f, -1214, 0.013f, 395, 0.02f, 13, 13.5f, 1, -5, 0x3F},
    {-1000, -270, 0, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 14, 7.5f, 0.3f, -5, 0x3F},
    {-1000, -3300, 0, 1.49f, 0.54f, -2560, 0.162f, -229, 0.088f, 15, 38, 0.3f, -5, 0x3F},
    {-1000, -800, 0, 1.49f, 0.67f, -2273, 0.007f, -1691, 0.011f, 16, 7.5f, 0.5f, -5, 0x3F},
    {-1000, -2500, 0, 1.49f, 0.21f, -2780, 0.3f, -1434, 0.1f, 17, 100, 0.27f, -5, 0x1F},
    {-1000, -1000, 0, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 18, 17.5f, 1, -5, 0x3F},
    {-1000, -2000, 0, 1.49f, 0.5f, -2466, 0.179f, -1926, 0.1f, 19, 42.5f, 0.21f, -5, 0x3F},
    {-1000, 0, 0, 1.65f, 1.5f, -1363, 0.008f, -1153, 0.012f, 20, 8.3f, 1, -5, 0x1F},
    {-1000, -1000, 0, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 21, 1.7f, 0.8f, -5, 0x3F},
    {-1000, -4000, 0, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 22, 1.8f, 1, -5, 0x3F},
    {-1000, 0, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.03f, 23, 1.9f, 0.5f, -5, 0x1F},
    {-1000, -400, 0, 17.23f, 0.56f, -1713, 0.02f, -613, 0.03f, 24, 1.8f, 0.6f, -5, 0x1F},
    {-1000, -151, 0, 7.56f, 0.91f, -626, 0.02f, 774, 0.03f, 25, 1, 0.5f, -5, 0x1F},
};

// An entry is free while its memory is empty. Entry 0 is never handed out, as handle 0 means
// failure.
SHwSampleBuffer gHwSamples[kNumHwSamples];
// An entry is free while its source is 0. Index 0 is never handed out: it ends the voice lists
// that start at a sample's firstVoice.
SHwSfxBuffer gHwVoices[kNumHwVoices];
SDirectSoundDriver gSoundDrivers[kMaxSoundDrivers];
// -1 until the devices have been listed; 0 means that they were listed and none opened.
int32_t gSoundDriverCount = -1;

namespace {

constexpr int kBlockCount = 8;
// 2000 / ln 10, so logf(gain) times this is 2000 x log10(gain), the gain in hundredths of a
// decibel.
constexpr float kMillibelsPerLn = 868.589f;

// Device state.
bool gOpen = false;
// True when OpenAL places the voices in 3D around its listener. It is fixed when the device opens,
// and each voice copies it into has3D.
bool gListener = false;
uint32_t gReverbSlot = 0;  // stands where the property set would
int gBits = 16, gChannels = 2, gHz = 22050;
int gBlockFrames = 0, gBlockBytes = 0, gNextBlock = 0;
uint32_t gStream = 0;
uint32_t gStreamBuffers[kBlockCount];
std::vector<uint8_t> gBlock;
std::vector<uint8_t> gLoopedChunk;  // a looping voice's buffer that runs over its sample's end
// The preset last asked for. -1 makes the next setReverb go through, which a new reverb slot
// needs.
int gEnvironment = -1;

void fail(const char* action) { soundError("DirectSux: Unable to %s.  (%s)", action, al::lastError()); }

// -2000 gives 0.1 and -600 about 0.5; from -10000 down the result is exactly 0.
float millibelsToGain(int32_t mb) { return mb <= -10000 ? 0.0f : powf(10.0f, float(mb) / 2000.0f); }

// Driver enumeration: a device is kept when a device and a context open on it.
void enumerateDrivers() {
  // The list is made once. Listing opens and closes each device, which must not happen while one
  // is in use.
  if (gSoundDriverCount >= 0) return;
  gSoundDriverCount = 0;
  const std::string def = al::defaultDeviceName();
  for (const std::string& name : al::deviceNames()) {
    if (gSoundDriverCount >= kMaxSoundDrivers) break;
    if (!al::openDevice(name.c_str())) {
      fail("create DirectSound object");
      continue;
    }
    SDirectSoundDriver& d = gSoundDrivers[gSoundDriverCount++];
    d = SDirectSoundDriver{};
    d.isDefault = name == def ? 1 : 0;
    snprintf(d.device, sizeof d.device, "%s", name.c_str());
    snprintf(d.description, sizeof d.description, "%s", name.c_str());
    d.emulated = 0;
    // Level 2 needs the EFX extension; createDirectSoundDevice uses the listener only on such a
    // device.
    d.level = al::hasEfx() ? 2 : 1;
    al::closeDevice();
    debugPrint("SOUND: No onboard RAM detected.  Forcing samples to load in system memory.\n");
  }
}

bool validVoice(int v) { return v >= 1 && v < kNumHwVoices && gHwVoices[v].source != 0; }
bool validSample(int s) { return s >= 1 && s < kNumHwSamples && !gHwSamples[s].memory.empty(); }

int32_t sampleFrames(const SHwSampleBuffer& s) {
  // Frame sizes are kept times 256: 16-bit stereo is 1024, so 88200 bytes are 22050 frames. The
  // 64-bit product keeps large samples from overflowing.
  return s.frameBytesX256 > 0 ? int32_t(int64_t(s.bufferBytes) * 256 / s.frameBytesX256) : 0;
}

// ---- Feeding a voice's source from its sample's memory

int32_t chunkFrames(const SHwSampleBuffer& s) {
  // 22050 Hz gives 1102 frames; 4000 Hz would give 200 and is raised to 256.
  int32_t n = s.rate / 20;  // 50 ms a buffer: four cover two passes of the polling thread
  return n < 256 ? 256 : n;
}

// A looping voice's buffer runs on over the sample's end from its start, so that every buffer
// holds a whole chunk: a short one there would leave the queue too little to play on until the
// polling thread's next pass, and the voice would fall silent for a moment at each lap.
const uint8_t* loopedChunk(const SHwSampleBuffer& s, int32_t first, int32_t count) {
  const int32_t frames = sampleFrames(s);
  const size_t frameBytes = size_t(s.frameBytesX256 / 256);
  gLoopedChunk.resize(size_t(count) * frameBytes);
  // Needs first < frames. With 1000 frames, a start at 900 and a count of 1102, the runs are 100,
  // 1000 and 2 frames, so a sample shorter than a chunk is simply repeated. The result is shared
  // by all voices and holds until the next call.
  for (int32_t done = 0, at = first; done < count; at = 0) {
    const int32_t run = std::min(count - done, frames - at);
    memcpy(gLoopedChunk.data() + size_t(done) * frameBytes, s.memory.data() + size_t(at) * frameBytes,
           size_t(run) * frameBytes);
    done += run;
  }
  return gLoopedChunk.data();
}

// Queues chunks until the voice has no free buffer or a one-shot reaches its sample's end. On
// failure the buffer stays on the free list, as freeCount drops only after it is queued.
bool feedVoice(SHwSfxBuffer& v) {
  const SHwSampleBuffer& s = gHwSamples[v.sample];
  const int32_t frames = sampleFrames(s);
  const int frameBytes = s.frameBytesX256 / 256;
  while (v.freeCount > 0 && v.queuedCount < kVoiceQueueBuffers && frames > 0) {
    if (v.feedFrame >= frames) {
      if (!v.looping) break;
      v.feedFrame = 0;
    }
    int32_t n = std::min(frames - v.feedFrame, chunkFrames(s));
    const uint8_t* data = s.memory.data() + size_t(v.feedFrame) * frameBytes;
    if (v.looping && n < chunkFrames(s)) {
      n = chunkFrames(s);
      data = loopedChunk(s, v.feedFrame, n);
    }
    uint32_t buffer = v.freeBuffers[v.freeCount - 1];
    if (!al::bufferData(buffer, s.bits, s.channels, data, n * frameBytes, s.rate) || !al::queue(v.source, buffer))
      return false;
    v.freeCount--;
    v.queuedFrames[v.queuedCount++] = n;
    // A looping voice goes on where the chunk's wrapped part stopped: 900 + 1102 in a sample of
    // 1000 frames is frame 2.
    v.feedFrame = v.looping ? int32_t((int64_t(v.feedFrame) + n) % frames) : v.feedFrame + n;
  }
  return true;
}

// Takes back played buffers and moves headFrame, the sample frame at the front of the queue, by
// the length of each. queuedFrames must stay in queue order for this, so it shifts down by one
// each time.
void unqueuePlayed(SHwSfxBuffer& v) {
  const int32_t frames = sampleFrames(gHwSamples[v.sample]);
  for (int n = al::processedCount(v.source); n > 0 && v.queuedCount > 0; n--) {
    uint32_t buffer = al::unqueue(v.source);
    if (!buffer) break;
    v.freeBuffers[v.freeCount++] = buffer;
    v.headFrame += v.queuedFrames[0];
    if (frames > 0) v.headFrame %= frames;
    memmove(v.queuedFrames, v.queuedFrames + 1, sizeof(int32_t) * (kVoiceQueueBuffers - 1));
    v.queuedCount--;
  }
}

// Keeps a playing voice's queue full; a one-shot ends once everything fed has played.
void serviceVoice(SHwSfxBuffer& v) {
  // Played buffers are taken back before feeding, since feeding needs free ones. A queue that is
  // still empty after feeding means that a one-shot is over.
  if (!v.playing) return;
  unqueuePlayed(v);
  if (!feedVoice(v)) fail("Refill hardware sfx secondary buffer");
  if (al::isPlaying(v.source)) return;
  if (v.queuedCount > 0)
    al::play(v.source);  // ran dry before the refill: go on
  else
    v.playing = false;
}

// Drops the queue and starts feeding again at a frame.
void rewindVoice(SHwSfxBuffer& v, int32_t frame) {
  // OpenAL gives back only buffers it counts as processed, and stopping the source makes all of
  // them so. Only then may the whole set return to the free list.
  al::stop(v.source);
  al::unqueueAll(v.source);
  v.queuedCount = 0;
  v.freeCount = kVoiceQueueBuffers;
  memcpy(v.freeBuffers, v.buffers, sizeof v.buffers);
  const int32_t frames = sampleFrames(gHwSamples[v.sample]);
  // Frame 1200 of a 1000-frame sample becomes 200; a negative frame or an empty sample gives 0.
  // The source is left stopped, so the caller must feed and play it.
  v.headFrame = v.feedFrame = frames > 0 && frame >= 0 ? frame % frames : 0;
}

// Deletes the voice's OpenAL objects and unlinks it from its sample's list. The entry is cleared
// even when the stop failed; the result only reports that.
bool freeHwSfxBuffer(int index) {
  SHwSfxBuffer& v = gHwVoices[index];
  if (!v.source) return true;
  bool stopped = al::stop(v.source);
  if (!stopped) fail("Stop hardware sfx secondary buffer");
  // The source goes first: OpenAL does not delete a buffer that is still attached to one.
  al::deleteSource(v.source);
  for (uint32_t b : v.buffers) al::deleteBuffer(b);
  SHwSampleBuffer& s = gHwSamples[v.sample];
  // No previous voice means that this one heads the list, so the sample itself must point past it.
  if (v.prevVoice)
    gHwVoices[v.prevVoice].nextVoice = v.nextVoice;
  else
    s.firstVoice = v.nextVoice;
  if (v.nextVoice) gHwVoices[v.nextVoice].prevVoice = v.prevVoice;
  v = SHwSfxBuffer{};
  return stopped;
}

// ---- The streaming source of software mixing

void releaseStream() {
  // The buffers are made only after the source was, so without a source there are none to delete.
  if (!gStream) return;
  al::deleteSource(gStream);
  for (uint32_t& b : gStreamBuffers) al::deleteBuffer(b), b = 0;
  gStream = 0;
}

bool fillNextOutputBlock() {
  gBlock.assign(size_t(gBlockBytes), gBits == 8 ? 0x80 : 0);
  void* outputs[kMaxOutputChannels];
  // Channels are interleaved: in 16-bit stereo the second starts at byte 2 and each steps by 4.
  for (int c = 0; c < gChannels; c++) outputs[c] = gBlock.data() + c * gBits / 8;
  nextMixingBuffer(outputs, gBits, gChannels, gHz, gBlockFrames, gBits / 8 * gChannels);
  // Blocks are queued and given back in the same order, so the buffer at gNextBlock is the one
  // poll has just taken off the queue. Filling one that is still queued would fail.
  uint32_t buffer = gStreamBuffers[gNextBlock];
  if (!al::bufferData(buffer, gBits, gChannels, gBlock.data(), gBlockBytes, gHz) || !al::queue(gStream, buffer)) {
    fail("Lock secondary buffer");
    return false;
  }
  gNextBlock = (gNextBlock + 1) % kBlockCount;
  return true;
}

// Every step runs even when an earlier one failed, so that as much as possible is stopped; the
// result tells whether all of them worked.
bool stopDevice() {
  bool ok = true;
  if (gStream && !al::stop(gStream)) {
    fail("Stop secondary sound buffer");
    ok = false;
  }
  for (int i = 0; i < kNumHwVoices; i++)
    if (!freeHwSfxBuffer(i)) ok = false;
  if (!killSoundThread()) ok = false;
  return ok;
}

void freeSampleEntry(int handle) {
  if (handle < 0 || handle >= kNumHwSamples) return;
  SHwSampleBuffer& s = gHwSamples[handle];
  s.memory.clear();
  s.memory.shrink_to_fit();
  s = SHwSampleBuffer{};
}

// Also runs with nothing open, as createDirectSoundDevice calls it first. Voices go before samples
// because freeing a voice updates its sample's list, and sources go before the reverb slot they
// may send to.
bool closeDevice() {
  bool ok = stopDevice();
  for (int i = 0; i < kNumHwSamples; i++) freeSampleEntry(i);
  gListener = false;
  releaseStream();
  al::deleteReverbSlot(gReverbSlot);
  gReverbSlot = 0;
  al::closeDevice();
  gOpen = false;
  return ok;
}

// Mode 1: the pan as a head-relative direction on the unit circle whose constant-power split
// gives the left/right ratio of the pan.
void panPosition(int32_t pan, float* x, float* z) {
  // Pan 0 gives 45 degrees here and an azimuth of 0, straight ahead (x 0, z -1). Pan 10000 comes
  // close to 90 degrees, fully right (x 1, z 0).
  const float theta = atanf(powf(10.0f, float(pan) / 2000.0f));  // atan(R / L)
  const float azimuth = 2.0f * theta - float(M_PI) / 2.0f;
  *x = sinf(azimuth);
  *z = -cosf(azimuth);
}

// A difference of one is taken as rounding and spares an OpenAL call; `all` sets the value
// regardless.
bool changed(int32_t now, int32_t last, bool all) { return all || std::abs(now - last) > 1; }

// The engine's view of the globals above. It has no fields, so nothing is kept per object.
class DirectSoundDevice : public SoundDevice {
 public:
  int close() override { return closeDevice() ? 1 : 0; }

  // *framesPerBlock stays 0 on every failure, and a stream left from the mode before is released.
  int setOutputMode(int bits, int channels, int hz, int* framesPerBlock) override {
    al::deleteReverbSlot(gReverbSlot);
    gReverbSlot = 0;
    *framesPerBlock = 0;
    if (!gOpen) {
      releaseStream();
      return 0;
    }
    if ((bits != 8 && bits != 16) || channels < 1 || channels > 2) {
      soundError("DirectSux: Unable to %s.  (%s)", "Set Primary buffer format",
                 "AL_INVALID_ENUM: OpenAL takes 8 or 16 bits in 1 or 2 channels");
      releaseStream();
      return 0;
    }
    if (!isPlayableOutputHz(hz)) {
      soundError("DirectSux: Unable to %s.  (%s)", "Set Primary buffer format", "AL_INVALID_VALUE: output rate");
      releaseStream();
      return 0;
    }
    gBits = bits, gChannels = channels, gHz = hz;
    gReverbSlot = al::newReverbSlot();
    if (!gReverbSlot) fail("Create temp secondary buffer for property set creation");
    gEnvironment = -1;
    // Voices have sources of their own, so no stream is made; the call succeeds with 0 frames per
    // block.
    if (getSoundDeviceMode() >= 1) return 1;
    // The latency is split over the eight blocks: 0.2 s at 22050 Hz gives 551 frames, rounded up
    // to 560, which is 2240 bytes in 16-bit stereo.
    int frames = int(getMaxSwSoundLatency() * float(hz) / kBlockCount);
    frames = (frames + 15) & ~15;
    gBlockFrames = frames;
    gBlockBytes = frames * bits / 8 * channels;
    releaseStream();
    gStream = al::newSource();
    // Relative to the listener, so the mixed output stays put when the listener moves.
    bool ok = gStream != 0 && al::setRelative(gStream, true);
    for (uint32_t& b : gStreamBuffers) ok = ok && (b = al::newBuffer()) != 0;
    if (!ok) {
      fail("Create the secondary buffer");
      releaseStream();
      return 0;
    }
    *framesPerBlock = frames;
    return 1;
  }

  int start() override {
    double interval = 0.1;
    if (gStream) {
      // Polls twice per block: 560 frames at 22050 Hz give about 12.7 ms. Without a stream the 0.1
      // s above fits the voices, whose queues are sized for it.
      interval = double(gBlockFrames) / gHz * 0.5;
      // The index and the queue start over together, or the order of the buffers would no longer
      // match gNextBlock.
      gNextBlock = 0;
      al::stop(gStream);
      al::unqueueAll(gStream);
      for (int i = 0; i < kBlockCount; i++)
        if (!fillNextOutputBlock()) return stopAndFail();
    }
    if (!startSoundThread(interval)) return stopAndFail();
    if (gStream && !al::play(gStream)) {
      fail("Play the secondary buffer");
      return stopAndFail();
    }
    return 1;
  }

  int stop() override { return stopDevice() ? 1 : 0; }

  // Runs once per pass of the sound thread. Voices are serviced one by one; the stream has each
  // played block mixed afresh and queued again.
  int poll() override {
    if (getSoundDeviceMode() >= 1) {
      for (SHwSfxBuffer& v : gHwVoices)
        if (v.source) serviceVoice(v);
      SfxSlot::pollSfx();
      return 1;
    }
    if (!gStream) return 0;
    for (int n = al::processedCount(gStream); n > 0; n--) {
      if (!al::unqueue(gStream)) {
        fail("Get position of secondary buffer");
        return 0;
      }
      if (!fillNextOutputBlock()) return 0;
    }
    // A late poll lets the queue run dry; the refilled blocks play on.
    if (!al::isPlaying(gStream) && al::queuedCount(gStream) > 0) al::play(gStream);
    return 1;
  }

  // 2 is 3D voices, 1 is voices placed by pan and volume, 0 is software mixing or no open device.
  int getMode() override {
    if (!gOpen) return 0;
    if (gListener) return 2;
    return getHwSoundMixing() < 1 ? 0 : 1;
  }

  void setListenerPos(float x, float y, float z) override {
    // z changes sign here, as it does for directions, velocities and voices. All must agree, or
    // the scene would be mirrored front to back.
    if (gListener) al::setListenerPos(x, y, -z);
  }
  void setListenerOrient(float, float, float, float ux, float uy, float uz, float fx, float fy, float fz) override {
    if (!gListener) return;
    // OpenAL wants the forward vector before the up vector, the reverse of the order they arrive
    // in. The first three arguments are not needed, as these two fix the orientation.
    const float at[3] = {fx, fy, -fz}, up[3] = {ux, uy, -uz};
    al::setListenerOrient(at, up);
  }
  void setListenerVel(float x, float y, float z) override {
    if (gListener) al::setListenerVel(x, y, -z);
  }
  // 0.3048 is the metres in a foot, so a unit of 1 is passed on as 0.3048 m.
  void setDistanceUnit(float unit) override { al::setMetersPerUnit(unit * 0.3048f); }
  void commit() override {
    // Applies what was set since the last deferUpdates in one go, then starts collecting again.
    // createDirectSoundDevice starts the first round.
    if (!al::processUpdates()) fail("Commit hardware sfx 3d buffer settings");
    al::deferUpdates();
  }

  void setReverb(int environment, float, float) override {
    if (!gReverbSlot || environment < 0 || environment >= kNumEaxPresets || environment == gEnvironment) return;
    gEnvironment = environment;
    al::SReverb r;
    convertEaxListener(gEaxListenerPresets[environment], &r);
    if (!al::setReverb(gReverbSlot, r)) {
      fail("Set EAX Listener Properties");
      return;
    }
    debugPrintf("Environment %d set\n", int(gEaxListenerPresets[environment].environment));
  }

  // Takes the first free handle and fills its memory with silence; 0 means failure. Only plain 8-
  // or 16-bit samples in one or two channels are taken.
  int allocateSample(const SampleInfo* info) override {
    if (!gOpen) return 0;
    int handle = 1;
    while (handle < kNumHwSamples && !gHwSamples[handle].memory.empty()) handle++;
    if (handle >= kNumHwSamples) return 0;
    SHwSampleBuffer& s = gHwSamples[handle];
    const bool pcm = info->type != kSampleWav4Bit && (info->bits == 8 || info->bits == 16) &&
                     (info->channels == 1 || info->channels == 2) && info->rate > 0 && info->length > 0;
    // In 64 bits, so that a product too large for bufferBytes is seen and refused below.
    const int64_t bytes = pcm ? int64_t(info->length) * info->channels * info->bits / 8 : 0;
    if (bytes <= 0 || bytes > INT32_MAX) {
      soundError("DirectSoundDevice::allocateSample - access failed\n");
      return 0;
    }
    s = SHwSampleBuffer{};
    s.memory.assign(size_t(bytes), info->bits == 8 ? 0x80 : 0);
    s.frameBytesX256 = info->bits * 256 * info->channels / 8;
    s.bufferBytes = int32_t(bytes);
    s.bits = info->bits, s.channels = info->channels, s.rate = info->rate;
    return handle;
  }

  void freeSample(int handle) override { freeSampleEntry(handle); }

  // Widens the range to 32-byte steps but returns the address of the frame asked for. Frame 10 and
  // a count of 100 in 16-bit mono start at byte 20: the lock covers bytes 0 to 223 and the pointer
  // is 20 bytes into it.
  void* lockSample(int handle, int first, int count, const SampleInfo*) override {
    if (!validSample(handle) || gHwSamples[handle].frameBytesX256 < 1) return nullptr;
    SHwSampleBuffer& s = gHwSamples[handle];
    // A sample holds one lock at a time, so each lockSample needs its unlockSample before the
    // next.
    if (s.lockPointer) FATAL("DirectSoundDevice::lockSample - already locked!");
    const int64_t startByte = int64_t(first) * s.frameBytesX256 / 256;
    const int64_t lockStart = startByte & ~int64_t(31);
    int64_t bytes = (int64_t(count) * s.frameBytesX256 / 256 + 31) & ~int64_t(31);
    if (first < 0 || count < 0 || lockStart >= s.bufferBytes) return nullptr;
    if (bytes > s.bufferBytes - lockStart) bytes = s.bufferBytes - lockStart;
    s.lockPointer = s.memory.data() + lockStart;
    s.lockBytes = int32_t(bytes);
    if (lockStart + bytes >= s.bufferBytes) {
      // When the lock reaches the sample's end, its last 32 bytes, or all of a shorter one, are
      // cleared before the caller writes. What the caller leaves unwritten there is then zero.
      const int32_t tail = s.bufferBytes < 32 ? s.bufferBytes : 32;
      memset(s.memory.data() + s.bufferBytes - tail, 0, size_t(tail));
    }
    return s.lockPointer + (startByte - lockStart);
  }

  int unlockSample(int handle, int, int, const SampleInfo*) override {
    if (!validSample(handle) || gHwSamples[handle].frameBytesX256 < 1)
      FATAL("DirectSoundDevice::unlockSample - Can't unlock invalid handle: %d", handle);
    SHwSampleBuffer& s = gHwSamples[handle];
    // -1 means that nothing was locked; an invalid handle is fatal above.
    if (!s.lockPointer) return -1;
    s.lockPointer = nullptr;
    s.lockBytes = 0;
    return 1;
  }

  // Gives a sample a voice with its own source and queue buffers, and returns its index or 0. The
  // voice plays nothing until startSfx.
  int allocateSfx(int sampleHandle) override {
    if (!validSample(sampleHandle)) FATAL("DirectSoundDevice::allocateSfx - Invalid sample handle: %d", sampleHandle);
    if (!gOpen) FATAL("DirectSoundDevice::allocateSfx - dSound not allocated?");
    int index = 1;
    while (index < kNumHwVoices && gHwVoices[index].source) index++;
    if (index >= kNumHwVoices) {
      debugPrint("DirectSoundDevice::allocateSfx - no free buffers\n");
      return 0;
    }
    SHwSampleBuffer& s = gHwSamples[sampleHandle];
    bool ownInUse = false;
    // Looks for a voice of this sample that has ownBuffer. It decides the new voice's flag and the
    // wording of a failure, not how the voice plays.
    for (int i = s.firstVoice; i; i = gHwVoices[i].nextVoice) ownInUse = ownInUse || gHwVoices[i].ownBuffer;
    SHwSfxBuffer& v = gHwVoices[index];
    v = SHwSfxBuffer{};
    v.source = al::newSource();
    bool ok = v.source != 0;
    for (int i = 0; ok && i < kVoiceQueueBuffers; i++) ok = (v.buffers[i] = al::newBuffer()) != 0;
    memcpy(v.freeBuffers, v.buffers, sizeof v.buffers);
    v.freeCount = kVoiceQueueBuffers;
    if (ok && gReverbSlot) ok = al::setSend(v.source, gReverbSlot);
    // Without 3D the source is tied to the listener's head, because setSfxPos then places it by
    // pan.
    if (ok) ok = gListener ? al::setDistances(v.source, 1.0f, FLT_MAX, 1.0f) : al::setRelative(v.source, true);
    if (!ok) {
      fail(ownInUse ? "Duplicate sound buffer" : "Create secondary buffer");
      // The voice is not yet in its sample's list, so deleting its objects and clearing the entry
      // undoes everything.
      al::deleteSource(v.source);
      for (uint32_t b : v.buffers) al::deleteBuffer(b);
      v = SHwSfxBuffer{};
      return 0;
    }
    v.ownBuffer = !ownInUse;
    v.has3D = gListener;
    v.sample = sampleHandle;
    // New voices go to the front of the sample's list; prevVoice stays 0, which marks the head.
    v.nextVoice = s.firstVoice;
    if (s.firstVoice) gHwVoices[s.firstVoice].prevVoice = index;
    s.firstVoice = index;
    // -1 is further than one from any clamped frequency (100 or more), so the first one is always
    // set.
    v.lastVolume = 0, v.lastPan = 0, v.lastFrequency = -1, v.reserved = -1;
    return index;
  }

  // Passes on the slot's values whose bits are in the mask. With all bits set, values are sent
  // even when they seem unchanged, and the source's relative flag is set as well.
  int setSfxPos(SfxSlot* slot, uint32_t mask) override {
    const int index = int(slot->hwVoice);
    if (!validVoice(index)) FATAL("DirectSoundDevice::setSfxPos - invalid handle");
    SHwSfxBuffer& v = gHwVoices[index];
    const SHwSampleBuffer& s = gHwSamples[v.sample];
    const bool all = mask == 0xFFFFFFFFu;
    const int32_t frequency = clampBufferFrequency(s.rate, slot->effFreq);
    bool ok = true;
    auto applyFrequency = [&] {
      if (!changed(frequency, v.lastFrequency, all)) return;
      // Pitch is a ratio: 44100 Hz asked of a 22050 Hz sample gives 2.
      if (!al::setPitch(v.source, float(frequency) / float(s.rate))) {
        fail("Set hardware sfx secondary buffer frequency");
        ok = false;
      }
      v.lastFrequency = frequency;
    };
    auto applyVolume = [&](int32_t volume) {
      if (!changed(volume, v.lastVolume, all)) return;
      if (!al::setGain(v.source, millibelsToGain(volume))) {
        fail("Set hardware sfx secondary buffer volume");
        ok = false;
      }
      v.lastVolume = volume;
    };
    if (v.has3D) {
      const bool spatial = slot->isSpatialised();
      if (all && !al::setRelative(v.source, !spatial)) {
        fail("Set DirectSound3DBuffer spatialization mode");
        ok = false;
      }
      float ref = slot->options.volrefdist, maxDist = slot->options.volmaxdist;
      float g = getSfxChannelVol(slot->options.channel);
      if (mask & (kSfxDirtyVol | kSfxDirtyDistances)) {
        // For a spatial sound the channel's volume scales the distances instead of the gain: 0.5
        // turns 10 and 100 into 5 and 50. g then becomes 1, so that the gain below does not count
        // it again.
        if (spatial && g > 0) ref *= g, maxDist *= g, g = 1;
      }
      if (mask & kSfxDirtyPos) {
        const float* p = slot->options.pos;
        if (!(spatial ? al::setPosition(v.source, p[0], p[1], -p[2]) : al::setPosition(v.source, 0, 0, 0))) {
          fail("Set hardware sfx 3d buffer position");
          ok = false;
        }
      }
      if (mask & kSfxDirtyVel) {
        const float* p = slot->options.vel;
        if (!(spatial ? al::setVelocity(v.source, p[0], p[1], -p[2]) : al::setVelocity(v.source, 0, 0, 0))) {
          fail("Set hardware sfx 3d buffer velocity");
          ok = false;
        }
      }
      if (mask & kSfxDirtyVol) applyVolume(linearToMillibels(slot->options.vol * g));
      if (mask & kSfxDirtyFreq) applyFrequency();
      if (mask & kSfxDirtyDistances) {
        // A maximum distance of zero or less means no limit.
        if (!al::setDistances(v.source, ref > 0 ? ref : 0.0f, maxDist > 0 ? maxDist : FLT_MAX, 1.0f)) {
          fail("Set hardware sfx 3d buffer minimum distance");
          ok = false;
        }
      }
    } else {
      if (mask & (kSfxDirtyPos | kSfxDirtyVol | kSfxDirtyPan | kSfxDirtyDistances)) {
        const int channels = getSoundOutputChannels();
        float m = 0;
        // The louder ear gives the gain and the ratio of the ears gives the pan: 1.0 left and 0.5
        // right play at full gain with pan -603. With other than two channels, or in silence, the
        // pan is 0.
        for (int c = 0; c < channels && c < kMaxOutputChannels; c++) m = std::max(m, slot->earVol[c]);
        const int32_t pan = channels == 2 && m > 0 ? stereoPan(slot->earVol[0], slot->earVol[1]) : 0;
        applyVolume(linearToMillibels(m));
        if (changed(pan, v.lastPan, all)) {
          float x, z;
          panPosition(pan, &x, &z);
          if (!al::setPosition(v.source, x, 0, z)) {
            fail("Set hardware sfx secondary buffer pan");
            ok = false;
          }
          v.lastPan = pan;
        }
      }
      // This branch gives OpenAL no velocity, so a change of motion can be heard only through
      // effFreq.
      if (mask & (kSfxDirtyPos | kSfxDirtyVel | kSfxDirtyFreq | kSfxDirtyDistances)) applyFrequency();
    }
    if (mask & kSfxDirtyPlayPos) {
      const bool wasPlaying = v.playing;
      // Drops what is queued, so a voice that was playing must be fed and started again here. One
      // that was not playing stays silent at the new position.
      rewindVoice(v, slot->lastBufferPos);
      if (wasPlaying && (!feedVoice(v) || !al::play(v.source))) {
        fail("Set hardware sfx secondary buffer playback position");
        ok = false;
      }
    }
    // Clears the bits just handled but keeps kSfxDirtyStartPending, which startSfx clears once the
    // voice really plays.
    slot->dirty &= ~mask | kSfxDirtyStartPending;
    if (!ok) soundError("DirectSoundDevice::setSfxOpt - failed\n");
    return ok ? 1 : 0;
  }

  int startSfx(SfxSlot* slot) override {
    const int index = int(slot->hwVoice);
    if (!validVoice(index)) FATAL("DirectSoundDevice::startSfx - invalid handle: %d", index);
    // The full mask includes the play position, so this also empties the queue and sets the frame
    // to feed from.
    if (!setSfxPos(slot, 0xFFFFFFFFu)) return 0;
    const SfxSample* sample = slot->sample;
    if (!sample) FATAL("DirectSoundDevice::startSfx - no sample??");
    // The queue can only run through the whole sample or repeat it from frame 0, so a loop that
    // starts later, or more than one segment, cannot be played.
    if (sample->segmentCount > 1 || (sample->segmentCount == 1 && sample->loopStart[0] > 0))
      FATAL("DirectSoundDevice::startSfx - exotic jump sequences not allowed for hardware mixed sounds");
    SHwSfxBuffer& v = gHwVoices[index];
    v.looping = (sample->segmentCount == 1 && sample->loopStart[0] >= 0) || sample->bufferLength != sample->length ||
                (slot->options.optflags & kSfxLoop) != 0;
    v.playing = true;
    if (!feedVoice(v) || !al::play(v.source)) {
      v.playing = false;
      fail("Play hardware sfx secondary buffer");
      return 0;
    }
    slot->dirty &= ~kSfxDirtyStartPending;
    return 1;
  }

  int getSfxPlaybackPos(SfxSlot* slot) override {
    const int index = int(slot->hwVoice);
    if (!validVoice(index)) FATAL("DirectSoundDevice::getSfxPlaybackPos - invalid handle");
    if (!slot->sample) return -1;
    SHwSfxBuffer& v = gHwVoices[index];
    // Takes played buffers back first, so that headFrame matches the queue's front, from which
    // OpenAL counts its offset.
    serviceVoice(v);
    const int32_t frames = sampleFrames(gHwSamples[v.sample]);
    if (frames <= 0) return -1;
    const int64_t offset = v.queuedCount > 0 ? al::sampleOffset(v.source) : 0;
    // Head frame 900 and offset 250 in a sample of 1000 frames give 150.
    return int((v.headFrame + offset) % frames);
  }

  int isSfxPlaying(SfxSlot* slot) override {
    const int index = int(slot->hwVoice);
    if (!validVoice(index)) return 0;
    // Servicing here notices the end of a one-shot without waiting for the next poll.
    serviceVoice(gHwVoices[index]);
    return gHwVoices[index].playing ? 1 : 0;
  }

  // Afterwards the index is free for another voice; slot->hwVoice is not changed here.
  void killSfx(SfxSlot* slot) override {
    const int index = int(slot->hwVoice);
    if (validVoice(index))
      freeHwSfxBuffer(index);
    else
      soundError("DirectSoundDevice::killSfx - handle wasn't valid, call ignored");
  }

 private:
  int stopAndFail() {
    // Undoes a start that got part of the way: stops the stream, frees the voices and ends the
    // sound thread.
    stopDevice();
    return 0;
  }
};

}  // namespace

// The inverse of millibelsToGain, kept within -10000..0 and rounded down: 0.5 gives -603.
int32_t linearToMillibels(float gain) {
  if (gain <= 0) return -10000;
  if (gain >= 1) return 0;
  const float mb = floorf(logf(gain) * kMillibelsPerLn);
  return mb < -10000 ? -10000 : int32_t(mb);
}

int32_t clampBufferFrequency(int32_t rate, float effFreq) {
  const double hz = double(rate) * effFreq;
  // Written as a negation so that NaN gives 100 as well.
  if (!(hz >= 100)) return 100;
  return hz > 100000 ? 100000 : int32_t(hz);
}

// Positive when the right is louder, negative when the left is: 0.5 and 1.0 give 602. One silent
// side gives the full 10000 either way; equal sides, both silent included, give 0.
int32_t stereoPan(float left, float right) {
  if (left < right) {
    if (left <= 0) return 10000;
    const float p = floorf(logf(right / left) * kMillibelsPerLn);
    return p > 10000 ? 10000 : int32_t(p);
  }
  if (right < left) {
    if (right <= 0) return -10000;
    const float p = floorf(logf(left / right) * -kMillibelsPerLn);
    return p < -10000 ? -10000 : int32_t(p);
  }
  return 0;
}

void convertEaxListener(const SEaxListener& e, al::SReverb* r) {
  // Gains stop at 3.16, about +1000 millibels: a reverb of 1700 would be 7.08 and is cut to that.
  auto gain = [](int32_t mb) { return std::min(powf(10.0f, float(mb) / 2000.0f), 3.16f); };
  // The cube of the size over 16, at most 1: a size of 1.4 gives about 0.17, and 7.5 is already
  // far past the limit.
  const float density = e.environmentSize * e.environmentSize * e.environmentSize / 16.0f;
  r->density = density < 1 ? density : 1;
  r->diffusion = e.environmentDiffusion;
  r->gain = std::min(gain(e.room), 1.0f);
  r->gainHF = std::min(gain(e.roomHF), 1.0f);
  r->gainLF = 1;
  r->decayTime = e.decayTime;
  r->decayHFRatio = e.decayHFRatio;
  r->decayLFRatio = 1;
  r->reflectionsGain = gain(e.reflections);
  r->reflectionsDelay = e.reflectionsDelay;
  r->lateReverbGain = std::min(gain(e.reverb), 10.0f);
  r->lateReverbDelay = e.reverbDelay;
  r->echoTime = 0.25f;
  r->echoDepth = 0;
  r->modulationTime = 0.25f;
  r->modulationDepth = 0;
  r->airAbsorptionGainHF = gain(int32_t(e.airAbsorptionHF));
  r->hfReference = 5000;
  r->lfReference = 250;
  r->roomRolloffFactor = e.roomRolloffFactor;
  // Flags of 0x3F contain this bit, 0x1F do not.
  r->decayHFLimit = (e.flags & 0x20) != 0;
}

// Closes whatever is open first, since the globals hold one device, and gives up when that fails.
// The caller owns the returned object.
SoundDevice* createDirectSoundDevice(int driver) {
  if (!closeDevice()) return nullptr;
  enumerateDrivers();
  if (driver < 0 || driver >= gSoundDriverCount) return nullptr;
  const SDirectSoundDriver& d = gSoundDrivers[driver];
  // The default device is opened by null rather than by name, which leaves the choice to OpenAL.
  if (!al::openDevice(d.isDefault ? nullptr : d.device)) {
    fail("create DirectSound object");
    closeDevice();
    return nullptr;
  }
  gOpen = true;
  // Nothing stands for the cooperative level, the voice manager, the global focus or lost
  // buffers: OpenAL has no such things.
  gListener = getHwSoundMixing() >= 2 && d.level >= 2;
  al::setDistanceModel(gListener);
  al::deferUpdates();
  gEnvironment = -1;
  return new DirectSoundDevice;
}

// Returns 0 past the end of the list, so a caller can count up from 0 until then. It needs no open
// device.
int enumSoundDevices(int driver, SoundDeviceInfo* out) {
  enumerateDrivers();
  if (driver < 0 || driver >= gSoundDriverCount) return 0;
  const SDirectSoundDriver& d = gSoundDrivers[driver];
  out->kind = 1;
  out->index = driver;
  out->level = d.level;
  out->reserved = 0;
  out->emulated = d.emulated;
  out->isDefault = d.isDefault;
  snprintf(out->name, sizeof out->name, translateFormat("OpenAL: %s"), d.description);
  return 1;
}
