#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "engine/sound/asyncread.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"
#include "soundfixture.h"
#include "tools/lib/files.h"
#include "wincore/wasyncio.h"

namespace {

using testutil::FakeSoundDevice;

constexpr int kRate = 1000;  // a 4-second ring holds 4000 frames

// Streamed samples of a table, with a device.
class SoundStreamBase : public testutil::SoundTest {
 protected:
  SoundStreamBase() { gSoundDevice = &device; }
  ~SoundStreamBase() override {
    stopSoundOutput();
    resetSampleCache();
    gSoundDevice = nullptr;
  }

  // A 16-bit mono sound whose frame i is i (mod 30000), listed in the table.
  void addSound(const char* name, int frames, int loop, int cacheKind, int priority = 1000) {
    std::vector<float> values(frames);
    for (int i = 0; i < frames; i++) values[i] = float(i % 30000) / 32767.0f;
    std::vector<uint8_t> wav = tools::buildWav({16, 1, kRate}, values);
    writeSoundFile(std::string(name) + ".wav", wav);
    tools::SSampleListEntry e = tools::describeWav(name, {16, 1, kRate}, values.size());
    e.loop = loop;
    e.cacheKind = cacheKind;
    e.priority = priority;
    entries.push_back(e);
    fileFrames[name] = wav;
  }
  void loadTable() {
    writeSoundFile("samplelist.txt", tools::buildSampleList(entries));
    loadSampleTable("samplelist.txt");
  }
  SfxSample* start(const char* name, int voice) {
    SfxSample* s = loadSample(name, kLoadForVoice, voice);
    if (s) playOn(voice, s);
    return s;
  }
  void service() {
    lockSound();
    pollSampleStreams();
    flushSfxChanges(true);  // a device voice starts once its stream holds enough
    unlockSound();
  }
  // Starts the sound as play does, on a device voice of the fake (voice 0).
  SfxSample* startOnDevice(const char* name) {
    gSoundDeviceMode = 1;
    if (!isSoundOutputActive() && !startSoundOutput()) return nullptr;
    if (!playSfx(name)) return nullptr;
    return gSfxSlots[0].sample;
  }
  // Services until the condition holds; false after two seconds.
  bool serviceUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; i++) {
      service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool readIdle() { return !isAsyncSampleReadPending(); }
  // Frame values stored in a slot's storage (heap block or device sample).
  int16_t stored(SfxSample* s, int ringFrame) {
    const uint8_t* p = s->deviceSample ? device.samples[s->deviceSample].data() : s->data;
    int16_t v;
    memcpy(&v, p + 2 * ringFrame, 2);
    return v;
  }
  int16_t source(const char* name, int frame) {
    int16_t v;
    memcpy(&v, fileFrames[name].data() + tools::kWavDataOffset + 2 * frame, 2);
    return v;
  }

  // The fake with device voices that start and play as they are told.
  class VoiceDevice : public FakeSoundDevice {
   public:
    int allocateSfx(int) override { return 1; }
    int setSfxPos(SfxSlot*, uint32_t) override { return 1; }
    int startSfx(SfxSlot* v) override {
      v->dirty &= ~kSfxDirtyStartPending;
      return 1;
    }
    int isSfxPlaying(SfxSlot*) override { return 1; }
  };
  VoiceDevice device;
  std::vector<tools::SSampleListEntry> entries;
  std::map<std::string, std::vector<uint8_t>> fileFrames;
};

// The same served by the real background reader.
class SoundStream : public SoundStreamBase {
 protected:
  SoundStream() {
    initAsyncIO();
    static const SAsyncReadFunctions reader = {queueAsyncRead, getAsyncReadState, releaseAsyncRead};
    setAsyncReadFunctions(&reader);
  }
  ~SoundStream() override {
    resetSampleCache();
    killAsyncIO();
  }
};
using SoundStreamSeek = SoundStreamBase;

TEST_F(SoundStream, LoopingStreamWrapsToItsStart) {
  device.mode = 0;
  addSound("loop", 6000, 1, kCacheStream);
  loadTable();
  SfxSample* s = start("loop", 0);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->bufferLength, 4000);
  ASSERT_TRUE(serviceUntil([&] { return s->sourcePos == 4000 && readIdle(); }));
  EXPECT_EQ(s->filled, 4000);
  EXPECT_EQ(stored(s, 3999), source("loop", 3999));

  gSfxSlots[0].playPos = 3000;  // a quarter of the ring left: top it up to the source's end
  ASSERT_TRUE(serviceUntil([&] { return s->ringPos == 2000 && readIdle(); }));
  EXPECT_EQ(s->sourcePos, 0);  // wrapped round
  EXPECT_EQ(stored(s, 1999), source("loop", 5999));

  gSfxSlots[0].playPos = 5500;
  ASSERT_TRUE(serviceUntil([&] { return s->ringPos == 0 && readIdle(); }));
  EXPECT_EQ(stored(s, 2000), source("loop", 0));
  EXPECT_EQ(stored(s, 3999), source("loop", 1999));
  EXPECT_EQ(s->sourcePos, 2000);
}

// A one-shot stream on a device voice: the device reports positions in the ring, and the voice
// passing the sound's end frees the stream.
TEST_F(SoundStream, OneShotFillsSilenceAndEnds) {
  addSound("shot", 6000, 0, kCacheStream);
  loadTable();
  SfxSample* s = startOnDevice("shot");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->deviceSample, 0);
  ASSERT_TRUE(serviceUntil([&] { return s->sourcePos == 4000 && readIdle(); }));
  ASSERT_FALSE(gSfxSlots[0].isStartPending());
  device.play(&gSfxSlots[0], 3000);
  ASSERT_TRUE(serviceUntil([&] { return s->sourcePos == 6000 && readIdle(); }));
  EXPECT_EQ(gSfxSlots[0].playPos, 3000);
  EXPECT_EQ(stored(s, 1999), source("shot", 5999));
  device.play(&gSfxSlots[0], 2500);  // ring position 1500, frame 5500 of the sound
  service();
  EXPECT_EQ(gSfxSlots[0].playPos, 5500);
  EXPECT_EQ(stored(s, 2000), 0);
  EXPECT_EQ(stored(s, 3999), 0);
  EXPECT_EQ(stored(s, 1499), 0);
  EXPECT_EQ(s->sourcePos, 6000);
  device.play(&gSfxSlots[0], 500);
  service();
  EXPECT_TRUE(s->isEmpty());
  EXPECT_EQ(gSfxSlots[0].serial, 0);
}

// Looping music on a device voice for a minute, a tenth of a second at a time: each lap of the
// 4-second ring keeps what is still to play, and the device always finds the music's next frames.
TEST_F(SoundStream, LoopingMusicOnADeviceVoicePlaysAMinuteWithoutASkip) {
  addSound("music", 10000, 1, kCacheStream);
  loadTable();
  SfxSample* s = startOnDevice("music");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(serviceUntil([&] { return !gSfxSlots[0].isStartPending() && readIdle(); }));
  SfxSlot& v = gSfxSlots[0];
  int skips = 0, played = 0;
  for (int step = 0; step < 600 && skips == 0; step++) {
    const int ring = device.getSfxPlaybackPos(&v);
    for (int k = 0; k < 100; k++)
      if (stored(s, (ring + k) % s->bufferLength) != source("music", (played + k) % 10000)) skips++;
    device.play(&v, 100);
    played += 100;
    ASSERT_TRUE(serviceUntil([&] { return readIdle(); }));
    ASSERT_TRUE(v.isActive()) << step;
    EXPECT_EQ(v.playPos, played % 10000) << step;
    EXPECT_GT(s->filled, 0) << step;
  }
  EXPECT_EQ(skips, 0) << "frames that differed from the music after " << played << " frames";
  EXPECT_EQ(played, 60000);
}

TEST_F(SoundStream, ReadLandingAfterASeekKillsTheVoices) {
  addSound("seeky", 6000, 1, kCacheStream);
  loadTable();
  SfxSample* s = start("seeky", 0);
  ASSERT_NE(s, nullptr);
  service();
  ASSERT_EQ(getAsyncSampleReadSample(), s);
  lockSound();
  s->seek(1000, 0);
  unlockSound();
  ASSERT_TRUE(serviceUntil([&] { return gSfxSlots[0].serial == 0; }));
  EXPECT_TRUE(s->isEmpty());  // the voice owned the stream
  EXPECT_TRUE(readIdle());
}

TEST_F(SoundStream, ReadGoesByPriorityThenFewestSeconds) {
  addSound("low", 6000, 1, kCacheStream, 1000);
  addSound("high", 6000, 1, kCacheStream, 2000);
  addSound("other", 6000, 1, kCacheStream, 1000);
  loadTable();
  SfxSample* low = start("low", 0);
  SfxSample* high = start("high", 1);
  service();
  EXPECT_EQ(getAsyncSampleReadSample(), high);
  ASSERT_TRUE(serviceUntil([&] { return high->sourcePos == 4000 && readIdle(); }));
  ASSERT_TRUE(serviceUntil([&] { return low->sourcePos == 4000 && readIdle(); }));

  // Equal priorities: the stream with fewer seconds buffered wins, wherever its slot lies.
  SfxSample* other = start("other", 2);
  ASSERT_LT(low, other);
  gSfxSlots[0].playPos = 2500;  // low keeps 1.5 s
  service();
  EXPECT_EQ(getAsyncSampleReadSample(), other);
  ASSERT_TRUE(serviceUntil([&] { return readIdle() && other->sourcePos == 4000; }));
  EXPECT_EQ(low->filled, 1500 + 2000);  // low's turn came next
}

TEST_F(SoundStream, InitialFillBecomesResident) {
  addSound("second", 1000, 0, kCacheNormal);
  loadTable();
  SfxSample* s = loadSample("second", kLoadForVoice, -1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->streamMode, kStreamInitialFill);
  ASSERT_TRUE(serviceUntil([&] { return s->streamMode == kStreamResident; }));
  EXPECT_EQ(s->ownerVoice, -1);
  EXPECT_EQ(stored(s, 999), source("second", 999));
  EXPECT_NE(log().find("SOUND: Finished initial fill of 'second'\n"), std::string::npos);
  EXPECT_EQ(loadSample("second", kLoadForVoice, 3), s);
  EXPECT_EQ(s->ownerVoice, -1);  // resident now: nothing to take over
}

TEST_F(SoundStreamSeek, WrapsOrClamps) {
  addSound("k", 1000, 0, kCacheNormal);
  loadTable();
  SfxSample* s = loadSample("k", kLoadForVoice, -1);
  ASSERT_NE(s, nullptr);
  lockSound();
  s->seek(2500, 0);
  EXPECT_EQ(s->sourcePos, 1000);
  s->loopStart[0] = 0;
  s->seek(2500, 10);
  EXPECT_EQ(s->sourcePos, 500);
  EXPECT_EQ(s->ringPos, 10);
  EXPECT_DEATH(s->seek(0, 1000), "SfxSample::seek - invalid destPtr");
  unlockSound();
  EXPECT_DEATH(
      {
        lockSound();
        s->streamMode = kStreamResident;
        s->seek(0, 0);
      },
      "SfxSample::seek - 'k' isn't streamed!");
}

TEST_F(SoundStream, NoDeviceFreesTheStream) {
  addSound("lonely", 1000, 0, kCacheNormal);
  loadTable();
  SfxSample* s = loadSample("lonely", kLoadForVoice, -1);
  ASSERT_NE(s, nullptr);
  gSoundDevice = nullptr;
  service();
  EXPECT_TRUE(s->isEmpty());
  EXPECT_NE(log().find("SfxSample::pollStream - no sound device?"), std::string::npos);
  gSoundDevice = &device;
}

}  // namespace
