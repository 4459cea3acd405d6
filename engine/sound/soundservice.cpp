// The flush of voice changes to the device, the service passes, the voice pass and the polling
// thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/fatal.h"
#include "engine/sound/mixbuf.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

namespace {

constexpr uint32_t kFlushTicks = 39321;      // 1/30 s
constexpr uint32_t kServiceTicks = 78643;    // 1/15 s
constexpr uint32_t kVoicePassTicks = 117964;  // 0.1 s

uint32_t steadyTicks() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  int64_t ns = duration_cast<nanoseconds>(steady_clock::now() - start).count();
  return uint32_t(int64_t(double(ns) * (kSoundTicksPerSecond / 1e9)));
}

uint32_t gLastFlush = 0;
uint32_t gLastService = 0;
uint32_t gLastVoicePass = 0;

bool gThreadless = false;
uint32_t gThreadlessFrame = kSoundTicksPerSecond / 4;
std::atomic<bool> gThreadRunning{false};
std::atomic<bool> gThreadKill{false};
// The thread handed a fatal error over and waits for the end: it is let go, never joined.
std::atomic<bool> gThreadParked{false};
thread_local bool tPollingThread = false;
double gThreadPeriod = 0.1;
std::thread gThread;

// Tick differences are unsigned, so a wrapped timer still counts forward.
bool due(uint32_t now, uint32_t last, uint32_t interval) { return uint32_t(now - last) >= interval; }

}  // namespace

uint32_t (*gSoundTimer)() = steadyTicks;

uint32_t soundTicks() { return gSoundTimer(); }
void setSoundTimer(uint32_t (*timer)()) { gSoundTimer = timer ? timer : steadyTicks; }

void flushSfxChanges(bool force) {
  if (!gSoundDevice || getSoundDeviceMode() < 1 || !isSoundOutputActive()) return;
  uint32_t now = soundTicks();
  if (!force && !due(now, gLastFlush, kFlushTicks)) return;
  gLastFlush = now;
  for (SfxSlot& v : gSfxSlots) {
    if (!v.hwVoice) continue;
    if (!v.isSpatialised())
      v.dirty &= ~(kSfxDirtyPos | kSfxDirtyVel | kSfxDirtyDistances | kSfxDirtyOrient);
    else if (getSoundDeviceMode() == 1)
      v.dirty |= gListenerDirty;
    if (!v.dirty) continue;
    uint32_t changes = v.dirty & ~kSfxDirtyStartPending;
    if (changes) {
      v.compute(0.0f);
      if (!v.isActive()) continue;
      if (!gSoundDevice->setSfxPos(&v, changes)) {
        v.kill();
        continue;
      }
    }
    if (v.isStartPending()) {
      SfxSample* s = v.sample;
      if (!s) {
        v.kill();
        continue;
      }
      // A sample still arriving starts once a second of it (or its whole buffer) is there.
      if (s->streamMode != kStreamResident && s->filled < std::min(s->rate, s->bufferLength)) continue;
      if (!gSoundDevice->startSfx(&v)) v.kill();
    }
  }
  const SListener& l = gListeners[0];
  if (gListenerDirty & kSfxDirtyPos) gSoundDevice->setListenerPos(l.pos[0], l.pos[1], l.pos[2]);
  if (gListenerDirty & kSfxDirtyOrient)
    gSoundDevice->setListenerOrient(l.right[0], l.right[1], l.right[2], l.up[0], l.up[1], l.up[2], l.forward[0],
                                    l.forward[1], l.forward[2]);
  if (gListenerDirty & kSfxDirtyVel) gSoundDevice->setListenerVel(l.vel[0], l.vel[1], l.vel[2]);
  gListenerDirty = 0;
  gSoundDevice->commit();
}

void serviceSound(bool fromThread, double lockWaitSeconds) {
  if (!lockSoundTimeout(lockWaitSeconds)) return;
  // The output's state is the game thread's to change, under the lock: asked only with it held.
  uint32_t now = soundTicks();
  if (!gSoundDevice || !isSoundOutputActive() || (fromThread && !due(now, gLastService, kServiceTicks))) {
    unlockSound();
    return;
  }
  gLastService = now;
  gSoundDevice->poll();
  lockSound();
  pollSampleStreams();
  unlockSound();
  flushSfxChanges(true);
  unlockSound();
}

void pollSound() { serviceSound(false, 3 * gThreadPeriod); }

void pollSoundSync() {
  lockSound();
  pollSampleStreams();
  unlockSound();
}

void SfxSlot::pollSfx() {
  if (!isSoundLocked()) FATAL("SfxSlot::pollSfx - must be locked!");
  uint32_t now = soundTicks();
  // Threadless, the pass runs at every service, on the frame's own time, so that its phase never
  // carries from the frames before.
  // The pass measures from the last one, or from the start of output when that came later: the
  // voices of a restarted output have played only since it started, whenever the last pass ran.
  const uint32_t since =
      uint32_t(now - gSoundStartTime) < uint32_t(now - gLastVoicePass) ? gSoundStartTime : gLastVoicePass;
  if (!gThreadless && !due(now, since, kVoicePassTicks)) return;
  uint32_t elapsed = now - since;
  if (gThreadless) elapsed = std::min(elapsed, gThreadlessFrame);
  gLastVoicePass = now;
  if (gNumListeners < 2) computeEarPositions();
  float step = 0.0f;
  if (getSoundDeviceMode() >= 1) step = std::clamp(float(elapsed * 8.477105e-7), 0.0f, 0.25f);
  for (SfxSlot& v : gSfxSlots) {
    if (!v.compute(step)) continue;
    if (v.hwVoice) v.pollHwHandle();
  }
}

// ---- The polling thread

namespace {
// A fatal error on the polling thread goes to the game thread, which takes the lock next.
void handFatalErrorOver() {
  gThreadParked = true;
  gThreadRunning = false;
  abandonSoundLock();
}

void threadMain() {
  tPollingThread = true;
  setThreadFatalHandOff(handFatalErrorOver);
  debugPrint("SOUND: Polling thread started\n");
  gThreadRunning = true;
  while (!gThreadKill) {
    serviceSound(true, 3 * gThreadPeriod);
    std::this_thread::sleep_for(std::chrono::duration<double>(gThreadPeriod));
  }
  debugPrint("SOUND: Polling thread exiting\n");
  gThreadRunning = false;
}

bool waitFor(bool running) {
  for (int i = 0; i < 100 && gThreadRunning != running; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return gThreadRunning == running;
}
}  // namespace

bool isSoundThreadRunning() { return gThreadRunning; }
bool isSoundPollingThread() { return tPollingThread; }
void setSoundThreadless(bool threadless, uint32_t longestFrame) {
  gThreadless = threadless;
  gThreadlessFrame = longestFrame;
}
bool isSoundThreadless() { return gThreadless; }
uint32_t getSoundThreadlessFrame() { return gThreadlessFrame; }

bool killSoundThread() {
  if (!gThread.joinable() && !gThreadRunning) return true;
  gThreadKill = true;
  if (!waitFor(false)) {
    soundError("killSoundThread - failed!");
    return false;
  }
  if (gThread.joinable()) {
    if (gThreadParked)
      gThread.detach();
    else
      gThread.join();
  }
  return true;
}

bool startSoundThread(double period) {
  if (!killSoundThread()) return false;
  gThreadPeriod = std::max(period, 0.002);
  if (gThreadless) return true;
  gThreadKill = false;
  gThreadParked = false;
  try {
    gThread = std::thread(threadMain);
  } catch (...) {
    return false;
  }
  return waitFor(true);
}

// ---- Levels of the mix

void getMixLevel(int channel, float* peak, float* mean) {
  *peak = *mean = 0.0f;
  lockSound();
  if (channel >= 0 && channel < kMaxOutputChannels && gMixBuffers.history[channel] && gMixBuffers.mixLength > 0) {
    const float* b = gMixBuffers.history[channel] + int64_t(gMixBuffers.blockCount - 1) * gMixBuffers.mixLength;
    double sum = 0.0;
    float top = 0.0f;
    for (int32_t i = 0; i < gMixBuffers.mixLength; i++) {
      top = std::max(top, std::fabs(b[i]));
      sum += std::fabs(b[i]);
    }
    *peak = std::min(top, 1.0f);
    *mean = std::min(float(sum / gMixBuffers.mixLength), 1.0f);
  }
  unlockSound();
}

namespace {

// A full-scale sine alone in a one-bin band reads (nearly) 1.0; a sine of amplitude a, sqrt(a).
constexpr float kBandLevelScale = 1.0f;

// In-place radix-2 transform of n complex values (re, im pairs); n a power of two.
void fourierTransform(float* v, int32_t n) {
  for (int32_t i = 1, j = 0; i < n; i++) {
    int32_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(v[2 * i], v[2 * j]);
      std::swap(v[2 * i + 1], v[2 * j + 1]);
    }
  }
  for (int32_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * M_PI / len;
    const int32_t half = len / 2;
    for (int32_t k = 0; k < half; k++) {
      const float wr = float(std::cos(angle * k)), wi = float(std::sin(angle * k));
      for (int32_t a = k; a < n; a += len) {
        const int32_t b = a + half;
        const float xr = v[2 * b] * wr - v[2 * b + 1] * wi;
        const float xi = v[2 * b] * wi + v[2 * b + 1] * wr;
        v[2 * b] = v[2 * a] - xr;
        v[2 * b + 1] = v[2 * a + 1] - xi;
        v[2 * a] += xr;
        v[2 * a + 1] += xi;
      }
    }
  }
}

// The magnitudes of bins 0 .. n/2 of the channel's newest mix buffer, transformed once a buffer.
const float* mixSpectrum(int channel) {
  float* magnitudes = gMixBuffers.block[channel];
  if (gMixBuffers.spectrumOf[channel] == gMixedBufferCount) return magnitudes;
  const int32_t n = gMixBuffers.mixLength;
  const float* newest = gMixBuffers.history[channel] + int64_t(gMixBuffers.blockCount - 1) * n;
  float* values = gMixBuffers.pair[channel];
  for (int32_t i = 0; i < n; i++) {
    values[2 * i] = newest[i];
    values[2 * i + 1] = 0.0f;
  }
  fourierTransform(values, n);
  for (int32_t k = 0; k <= n / 2; k++) magnitudes[k] = std::hypot(values[2 * k], values[2 * k + 1]);
  gMixBuffers.spectrumOf[channel] = gMixedBufferCount;
  return magnitudes;
}

}  // namespace

float getMixBandLevel(int channel, float lowHz, float highHz) {
  float level = 0.0f;
  lockSound();
  const int hz = getSoundOutputHz();
  if (channel >= 0 && channel < kMaxOutputChannels && gMixBuffers.history[channel] && gMixBuffers.block[channel] &&
      gMixBuffers.pair[channel] && gMixBuffers.mixLength > 0 && hz > 0) {
    const int32_t n = gMixBuffers.mixLength, last = n / 2;
    // Bin k of an n-value transform holds the frequency k x rate / n.
    auto binOf = [&](float f) {
      const double bin = double(f) * n / hz;
      return !(bin > 0.0) ? 0 : bin >= last ? last : int32_t(bin);
    };
    const int32_t low = binOf(lowHz), high = std::max(low, binOf(highHz));
    const float* magnitudes = mixSpectrum(channel);
    double sum = 0.0;
    for (int32_t k = low; k <= high; k++) sum += magnitudes[k];
    level = float(std::sqrt(sum / (high - low + 1) / (last + 1))) * kBandLevelScale;
  }
  unlockSound();
  return level;
}
