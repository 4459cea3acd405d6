#include "core/sound/sound.h"

#include <cstdio>

#include "engine/base/ini.h"
#include "engine/base/stub.h"
#include "engine/sound/asyncread.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"
#include "wincore/snddevices.h"
#include "wincore/wasyncio.h"
#include "wincore/winrun.h"

CSound gSound;

void CSound::init() {
  traceStub("CSound::init");
  // The sample streams read through the background file reader.
  static const SAsyncReadFunctions reader = {queueAsyncRead, getAsyncReadState, releaseAsyncRead};
  setAsyncReadFunctions(&reader);
  setSoundTimer(readTimer);
  registerSoundDevices();
  initSound();
  if (openSoundDevice()) startSoundOutput();
  cacheSizeKB = 8192;
  setNumberOfSfxChannels(3);
  setSampleCacheSize(cacheSizeKB * 1024, cacheSizeKB * 1024);
  loadSampleTable("samplelist.txt");
  loadSampleTable("localized_samplelist.txt");
  started_ = true;
}

void CSound::shutdown() {
  if (!started_) return;
  traceStub("CSound::shutdown");
  shutdownSound();
  started_ = false;
}
