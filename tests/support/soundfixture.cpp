#include "soundfixture.h"

#include <cstdio>

#include "engine/base/fatal.h"
#include "engine/sound/asyncread.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sounddevice.h"
#include "tools/lib/files.h"

namespace testutil {

namespace {
void resetSoundState() {
  resetSampleCache();
  freeSampleTable();
  gSoundDevice = nullptr;
  gSoundDeviceMode = 0;
  gSampleCacheBudget = 4194304;
  gSampleCacheLow = 2097152;
  gSampleUseCounter = 0;
  gSampleSlotRover = 0;
  for (SfxSlot& v : gSfxSlots) v = SfxSlot();
}
}  // namespace

SoundTest::SoundTest() {
  tools::makeFolders(work / "sound");
  logPath_ = work / "debug.log";
  setLogFile(logPath_.c_str());
  resetSoundState();
  clearLog();
}

SoundTest::~SoundTest() {
  resetSoundState();
  setAsyncReadFunctions(nullptr);
  setLogFile(nullptr);
}

void SoundTest::writeSoundFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  tools::writeFile(work / ("sound/" + name), bytes.data(), bytes.size());
}

void SoundTest::writeSoundFile(const std::string& name, const std::string& text) {
  tools::writeFile(work / ("sound/" + name), text);
}

tools::SSampleListEntry SoundTest::writeTone(const std::string& name, int frames, int rate, int channels) {
  tools::SWavFormat format{16, channels, rate};
  std::vector<float> values = tools::makeTone(440.0f, float(frames) / rate, rate, channels);
  values.resize(size_t(frames) * channels);
  writeSoundFile(name + ".wav", tools::buildWav(format, values));
  return tools::describeWav(name, format, values.size());
}

std::string SoundTest::log() const { return readText(logPath_); }

void SoundTest::clearLog() { tools::writeFile(logPath_, std::string()); }

void SoundTest::playOn(int voice, SfxSample* sample) {
  lockSound();
  SfxSlot& v = gSfxSlots[voice];
  v = SfxSlot();
  v.serial = 1;
  v.sample = sample;
  sample->referenceCount++;
  sample->lastUse = nextSampleUse();
  unlockSound();
}

}  // namespace testutil
