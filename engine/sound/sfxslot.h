// The voices: 64 playing instances of cached samples, each started from a copy of the start
// options, and the stopping of a voice.
// Thread-safety: compute, kill, pollSfx and pollHwHandle run on the sound polling thread too; every
// call needs the sound lock. A followed source (posSource, velSource) is game memory: compute reads
// it on the game thread only, and the polling thread uses the position last copied from it.
#pragma once

#include <cstdint>

struct SfxSample;

struct SfxOptions {
  int32_t channel = 0;
  float pos[3] = {0, 0, 0};
  const void* posSource = nullptr;
  int32_t posKind = 0;  // 0 pos, 1 posSource as floats, 2 as doubles
  float vel[3] = {0, 0, 0};
  const void* velSource = nullptr;
  int32_t velKind = 0;
  float vol = 1.0f;
  float freq = 1.0f;
  float delay = -1.0f;  // -1: from the distance
  uint32_t userData[2] = {0, 0};
  int32_t optflags = 0;  // 1 not spatialised, 2 loop the whole sample
  int32_t priority = -1;
  float playpos = 0.0f;
  int32_t playposKind = 0;  // unit of playpos
  float volrefdist = -1.0f;
  float volmindist = -1.0f;
  float volmaxdist = -1.0f;

  void setDefaults() { *this = SfxOptions(); }
};

enum : int32_t { kSfxNotSpatialised = 1, kSfxLoop = 2 };

constexpr int kNumSfxSlots = 64;
constexpr int kMaxOutputChannels = 8;

struct SfxSlot {
  SfxOptions options;
  uint32_t hwVoice = 0;
  int32_t serial = 0;  // 0: free
  int32_t playPos = 0;
  SfxSample* sample = nullptr;
  float effFreq = 1.0f;
  float earDist[kMaxOutputChannels] = {};
  float earVol[kMaxOutputChannels] = {};
  int32_t earDelay[kMaxOutputChannels] = {};
  int32_t mixPos[kMaxOutputChannels] = {};
  float fadeTargetVol = 0.0f;
  float fadeTimeLeft = -1.0f;
  float fadeStop = 0.0f;
  int32_t debug = 0;
  int32_t lastBufferPos = 0;
  uint32_t dirty = 0;

  double mixFraction = 0.0;  // the software mixer's position between playPos and the next frame
  double mixedFrames = 0.0;  // source frames the software mixer has played since the start

  bool isActive() const { return serial != 0; }
  bool isStartPending() const;
  bool isSpatialised() const { return (options.optflags & kSfxNotSpatialised) == 0; }
  // Stops and frees the voice; requires the sound lock.
  void kill();
  // playPos from the options' start position; requires the sample.
  void seek();
  // Options to the values the device or the mixer uses; false once the voice is dead.
  bool compute(float step);
  void autoCalcDelayRemaining(const float* listenerPos);
  // The device buffer position (frames) advances playPos.
  void updatePlaybackPos(int32_t bufferPos);
  // Kills the voice when its device voice has ended.
  void pollHwHandle();
  // The voice pass; requires the sound lock.
  static void pollSfx();
};

extern SfxSlot gSfxSlots[kNumSfxSlots];
