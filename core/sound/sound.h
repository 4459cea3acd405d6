// The game-side sound layer.
#pragma once

#include <cstdint>

#include "engine/sound/sampletable.h"

class CInStream;
class CIniFile;

class CSound {
 public:
  void init();
  // Safe when the sound system never started, and when called twice.
  void shutdown();

  int32_t cacheSizeKB = 0;

 private:
  bool started_ = false;
};
extern CSound gSound;

// The sound system's settings as the settings file holds them; applied when the device opens.
constexpr int kNumSfxChannels = 32;
struct SSoundSettings {
  char deviceName[256] = "";
  char recordingDeviceName[256] = "";
  int32_t accelEnabled = 1;
  float maxSwLatency = 0.5f;
  int32_t bits = 16;
  int32_t channels = 2;
  int32_t hz = 22050;
  int32_t mute = 0;
  int32_t keptChannels = kNumSfxChannels;  // channels whose keys the settings file keeps
  int32_t channelEnabled[kNumSfxChannels];
  float channelVolume[kNumSfxChannels];
  SSoundSettings();
};
extern SSoundSettings gSoundSettings;

void pollSound();
void loadSoundSettings(CIniFile* ini);
void saveSoundSettings(CIniFile* ini);
