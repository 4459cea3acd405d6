// The platform's sound device family: OpenAL devices. In software mixing it streams the engine's
// mix through eight queued blocks; in the hardware modes every device voice is an OpenAL source fed
// from its device sample's memory, 3D in mode 2, with one EAX reverb slot every voice sends to.
// Thread-safety: the device's poll and voice operations run on the sound thread under the sound
// lock; the rest, and the tables here, are the game thread's. OpenAL's own thread runs none of ours.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sound/sounddevice.h"

namespace plat::al {
struct SReverb;
}

constexpr int kNumHwSamples = 257;  // entry 0 unused
constexpr int kNumHwVoices = 31;    // entry 0 unused
constexpr int kMaxSoundDrivers = 12;
constexpr int kNumEaxPresets = 27;

// One device sample: a memory block the voices read from.
struct SHwSampleBuffer {
  std::vector<uint8_t> memory;  // empty when the entry is free
  int32_t firstVoice;
  int32_t frameBytesX256;
  int32_t bufferBytes;
  uint8_t* lockPointer;
  int32_t lockBytes;
  int32_t bits, channels, rate;
};

// One device voice: an OpenAL source and the buffers it queues from its sample.
constexpr int kVoiceQueueBuffers = 4;
struct SHwSfxBuffer {
  uint32_t source;  // 0 when free
  bool ownBuffer;   // plays the sample's own memory (the first voice of it); else a duplicate
  bool has3D;
  int32_t sample;
  int32_t prevVoice, nextVoice;
  int32_t lastVolume, lastPan, lastFrequency, reserved;
  // Feeding: buffers not queued, frames of each queued buffer (oldest first), where the queue's
  // head sits in the sample and where the next buffer starts.
  uint32_t buffers[kVoiceQueueBuffers];
  uint32_t freeBuffers[kVoiceQueueBuffers];
  int32_t freeCount;
  int32_t queuedFrames[kVoiceQueueBuffers];
  int32_t queuedCount;
  int32_t headFrame, feedFrame;
  bool looping, playing;
};

struct SDirectSoundDriver {
  int32_t isDefault;
  char device[256];  // OpenAL's name of the device (it stands where a driver id would)
  char description[256];
  int32_t emulated;
  int32_t level;
};

// A listener environment in the EAX 2.0 layout.
struct SEaxListener {
  int32_t room, roomHF;
  float roomRolloffFactor, decayTime, decayHFRatio;
  int32_t reflections;
  float reflectionsDelay;
  int32_t reverb;
  float reverbDelay;
  uint32_t environment;
  float environmentSize, environmentDiffusion, airAbsorptionHF;
  uint32_t flags;
};
static_assert(sizeof(SEaxListener) == 56);
extern const SEaxListener gEaxListenerPresets[kNumEaxPresets];

// The device's tables (read by tests).
extern SHwSampleBuffer gHwSamples[kNumHwSamples];
extern SHwSfxBuffer gHwVoices[kNumHwVoices];
extern SDirectSoundDriver gSoundDrivers[kMaxSoundDrivers];
extern int32_t gSoundDriverCount;  // -1 until the first enumeration

SoundDevice* createDirectSoundDevice(int driver);
int enumSoundDevices(int driver, SoundDeviceInfo* out);

// Conversions.
int32_t linearToMillibels(float gain);
int32_t clampBufferFrequency(int32_t rate, float effFreq);
int32_t stereoPan(float left, float right);
void convertEaxListener(const SEaxListener& eax, plat::al::SReverb* out);
