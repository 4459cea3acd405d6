// The "Sound" section of the settings file, and the software latency it holds.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/ini.h"
#include "engine/sound/sndmain.h"

namespace {
float gMaxSwLatency = 0.5f;
}

// Output must be inactive, or the call ends in FATAL; loadSoundSettings calls closeSoundDevice
// before it gets here. The value is clamped rather than refused: 0.01 becomes 0.05 and 5 becomes
// 2.
void setMaxSwSoundLatency(float seconds) {
  if (isSoundOutputActive()) FATAL("setMaxSwSoundLatency - can't do this while sound is active");
  gMaxSwLatency = std::clamp(seconds, 0.05f, 2.0f);
}

float getMaxSwSoundLatency() { return gMaxSwLatency; }

// Each key is read with the current value as its default, so a missing key changes nothing.
void loadSoundSettings(CIniFile* ini) {
  char name[256];
  // A local copy of the stored name serves as both the default and the output buffer for
  // getString, and it stays valid through the close and reselection below.
  snprintf(name, sizeof name, "%s", getStoredSoundDeviceName());
  ini->getString("DeviceName", name, sizeof name);
  closeSoundDevice();
  selectSoundDeviceByName(name);

  char recording[256] = "";
  ini->getString("RecordingDeviceName", recording, sizeof recording);
  selectRecordingDevice(-1);  // no recording device exists to match the name

  int32_t accel = getHwSoundMixing();
  ini->getInt("AccelEnabled", &accel);
  enableHwSoundMixing(accel);

  float latency = gMaxSwLatency;
  ini->getFloat("MaxSwLatency", &latency);
  setMaxSwSoundLatency(latency);

  // The three values go to setSoundOutputMode in one call, so a file that holds just Hz still
  // passes the current bits and channels along with it.
  int32_t bits = getSoundOutputBits(), channels = getSoundOutputChannels(), hz = getSoundOutputHz();
  ini->getInt("Bits", &bits);
  ini->getInt("Channels", &channels);
  ini->getInt("Hz", &hz);
  setSoundOutputMode(bits, channels, hz);

  int32_t mute = isSoundMuted() ? 1 : 0;
  ini->getInt("Mute", &mute);
  muteSound(mute != 0);

  char key[64];
  // Channel keys carry the index from 0, such as SfxChannel0Enabled and SfxChannel0Vol.
  // saveSoundSettings must build them with the same formats, or the load keeps the current values.
  for (int i = 0; i < getNumberOfSfxChannels(); i++) {
    int32_t enabled = isSfxChannelEnabled(i) ? 1 : 0;
    snprintf(key, sizeof key, "SfxChannel%dEnabled", i);
    ini->getInt(key, &enabled);
    enableSfxChannel(i, enabled != 0);
    float vol = getSfxChannelVol(i);
    snprintf(key, sizeof key, "SfxChannel%dVol", i);
    ini->getFloat(key, &vol);
    setSfxChannelVol(i, vol);
  }
}

void saveSoundSettings(CIniFile* ini) {
  ini->setString("DeviceName", getStoredSoundDeviceName());
  ini->setInt("Bits", getSoundOutputBits());
  ini->setInt("Channels", getSoundOutputChannels());
  ini->setInt("Hz", getSoundOutputHz());
  ini->setInt("AccelEnabled", getHwSoundMixing());
  ini->setFloat("MaxSwLatency", gMaxSwLatency);
  // Stored as 0 or 1; the load takes a nonzero number as muted.
  ini->setInt("Mute", isSoundMuted() ? 1 : 0);
  char key[64];
  for (int i = 0; i < getNumberOfSfxChannels(); i++) {
    snprintf(key, sizeof key, "SfxChannel%dEnabled", i);
    ini->setInt(key, isSfxChannelEnabled(i) ? 1 : 0);
    snprintf(key, sizeof key, "SfxChannel%dVol", i);
    ini->setFloat(key, getSfxChannelVol(i));
  }
}
