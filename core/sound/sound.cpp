#include "core/sound/sound.h"

#include <cstdio>

#include "engine/base/ini.h"
#include "engine/base/stub.h"
#include "engine/sound/asyncread.h"
#include "engine/sound/samplecache.h"
#include "wincore/wasyncio.h"

CSound gSound;
SSoundSettings gSoundSettings;

SSoundSettings::SSoundSettings() {
  for (int i = 0; i < kNumSfxChannels; i++) {
    channelEnabled[i] = 1;
    channelVolume[i] = 1.0f;
  }
}

void CSound::init() {
  traceStub("CSound::init");
  // The sample streams read through the background file reader.
  static const SAsyncReadFunctions reader = {queueAsyncRead, getAsyncReadState, releaseAsyncRead};
  setAsyncReadFunctions(&reader);
  cacheSizeKB = 8192;
  gSoundSettings.keptChannels = 3;
  setSampleCacheSize(cacheSizeKB * 1024, cacheSizeKB * 1024);
  loadSampleTable("samplelist.txt");
  loadSampleTable("localized_samplelist.txt");
  started_ = true;
}

void CSound::shutdown() {
  if (!started_) return;
  traceStub("CSound::shutdown");
  started_ = false;
}

void pollSound() {}
void loadSoundSettings(CIniFile* ini) {
  SSoundSettings& s = gSoundSettings;
  ini->getString("DeviceName", s.deviceName, sizeof s.deviceName);
  ini->getString("RecordingDeviceName", s.recordingDeviceName, sizeof s.recordingDeviceName);
  ini->getInt("AccelEnabled", &s.accelEnabled);
  ini->getFloat("MaxSwLatency", &s.maxSwLatency);
  s.maxSwLatency = s.maxSwLatency < 0.05f ? 0.05f : s.maxSwLatency > 2.0f ? 2.0f : s.maxSwLatency;
  ini->getInt("Bits", &s.bits);
  ini->getInt("Channels", &s.channels);
  ini->getInt("Hz", &s.hz);
  ini->getInt("Mute", &s.mute);
  char key[64];
  for (int i = 0; i < s.keptChannels; i++) {
    snprintf(key, sizeof key, "SfxChannel%dEnabled", i);
    ini->getInt(key, &s.channelEnabled[i]);
    snprintf(key, sizeof key, "SfxChannel%dVol", i);
    ini->getFloat(key, &s.channelVolume[i]);
  }
}

void saveSoundSettings(CIniFile* ini) {
  const SSoundSettings& s = gSoundSettings;
  ini->setString("DeviceName", s.deviceName);
  ini->setInt("Bits", s.bits);
  ini->setInt("Channels", s.channels);
  ini->setInt("Hz", s.hz);
  ini->setInt("AccelEnabled", s.accelEnabled);
  ini->setFloat("MaxSwLatency", s.maxSwLatency);
  ini->setInt("Mute", s.mute);
  char key[64];
  for (int i = 0; i < s.keptChannels; i++) {
    snprintf(key, sizeof key, "SfxChannel%dEnabled", i);
    ini->setInt(key, s.channelEnabled[i]);
    snprintf(key, sizeof key, "SfxChannel%dVol", i);
    ini->setFloat(key, s.channelVolume[i]);
  }
}
