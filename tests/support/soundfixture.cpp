/*
 * Gives each sound test a known starting state and a device made of plain memory. The fixture
 * points the log at a file in its work folder, then empties the engine's sound globals, and does
 * so again at the end. A test usually queues sounds with addSound, which writes the wave files and
 * collects entries, and then calls loadTable, which turns those entries into the list file the
 * engine reads. The device keeps sample bytes by handle and voice positions by device voice, and
 * positions move only when the test calls play.
 */
#include "soundfixture.h"

#include <cmath>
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

int FakeSoundDevice::allocateSample(const SampleInfo* info) {
  // The space in use is summed afresh from the live samples, so a freed sample gives its room back
  // at once. A refusal is 0, which is no valid handle since they start at 1.
  int64_t used = 0;
  for (const auto& [handle, bytes] : samples) used += int64_t(bytes.size());
  int64_t size = info->samplesToBytes(info->length);
  if (used + size > capacity) return 0;
  samples[nextHandle].assign(size_t(size), 0xEE);
  return nextHandle++;
}

void* FakeSoundDevice::lockSample(int handle, int first, int count, const SampleInfo* info) {
  auto it = samples.find(handle);
  // The end of the range is worked out in 64 bits, so a large first plus count cannot wrap round
  // and pass the check.
  if (it == samples.end() || info->samplesToBytes(int64_t(first) + count) > int64_t(it->second.size())) return nullptr;
  return it->second.data() + info->samplesToBytes(first);
}

int FakeSoundDevice::unlockSample(int, int, int, const SampleInfo*) {
  unlockPolls = 0;
  // With pollsPerUnlock at 3 this answers 0, and the polls that follow answer 0, 0 and 1.
  return pollsPerUnlock > 0 ? 0 : 1;
}

int FakeSoundDevice::pollUnlockSample(int) { return ++unlockPolls >= pollsPerUnlock ? 1 : 0; }

int FakeSoundDevice::getSfxPlaybackPos(SfxSlot* voice) {
  auto it = bufferPositions.find(voice->hwVoice);
  // A voice that play has not moved yet has no entry, so its slot's own last position stands in.
  return it != bufferPositions.end() ? it->second : voice->lastBufferPos;
}

void FakeSoundDevice::killSfx(SfxSlot* voice) { bufferPositions.erase(voice->hwVoice); }

void FakeSoundDevice::play(SfxSlot* voice, int frames) {
  const int length = voice->sample->bufferLength;
  // In a buffer of 600 frames, a voice at 500 that plays 300 more ends up at 200.
  bufferPositions[voice->hwVoice] = int((int64_t(getSfxPlaybackPos(voice)) + frames) % length);
}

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
  // The members outlive this body, so the work folder and file hooks are still there while the
  // cache and table are emptied.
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

void SoundTest::addSound(const char* name, int frames, float value, float hz, int loop) {
  constexpr int kRate = 22050;
  std::vector<float> values(size_t(frames), value);
  // At hz 0 the samples keep the constant value they were filled with.
  if (hz > 0)
    for (int i = 0; i < frames; i++) values[size_t(i)] = value * std::sin(6.2831853f * hz * float(i) / kRate);
  writeSoundFile(std::string(name) + ".wav", tools::buildWav({16, 1, kRate}, values));
  tools::SSampleListEntry e = tools::describeWav(name, {16, 1, kRate}, values.size());
  e.loop = loop;
  entries.push_back(e);
}

void SoundTest::loadTable() {
  writeSoundFile("samplelist.txt", tools::buildSampleList(entries));
  loadSampleTable("samplelist.txt");
  // Resident in the cache, so that a device voice can start at the next flush.
  for (const tools::SSampleListEntry& e : entries) {
    if (e.cacheKind != kCacheStream) {
      // A failed ASSERT leaves only this function; the calling test runs on unless it checks for
      // the failure.
      ASSERT_TRUE(preloadSample(e.name.c_str(), kLoadWhole));
    }
  }
}

tools::SSampleListEntry SoundTest::writeTone(const std::string& name, int frames, int rate, int channels) {
  tools::SWavFormat format{16, channels, rate};
  std::vector<float> values = tools::makeTone(440.0f, float(frames) / rate, rate, channels);
  // The tone's length goes in as float seconds, which may round to a frame more or less; resizing
  // makes the count exact.
  values.resize(size_t(frames) * channels);
  writeSoundFile(name + ".wav", tools::buildWav(format, values));
  return tools::describeWav(name, format, values.size());
}

std::string SoundTest::log() const { return readText(logPath_); }

void SoundTest::clearLog() { tools::writeFile(logPath_, std::string()); }

void SoundTest::playOn(int voice, SfxSample* sample) {
  // The slot, the reference count and the use stamp change together under the sound lock.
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
