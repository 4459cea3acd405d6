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
  if (!gThreadless && !due(now, gLastVoicePass, kVoicePassTicks)) return;
  uint32_t elapsed = now - gLastVoicePass;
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
