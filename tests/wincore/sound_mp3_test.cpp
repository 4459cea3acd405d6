// MP3 samples through the sample layer: streams and initial fills decode into the slot's storage
// exactly as the decoder decodes the file on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "engine/base/dosio.h"
#include "engine/sound/asyncread.h"
#include "engine/sound/mp3decoder.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndlock.h"
#include "mp3support.h"
#include "soundfixture.h"
#include "tools/lib/mp3writer.h"
#include "wincore/wasyncio.h"

namespace {

constexpr int kRate = 16000;  // 576 frames an MPEG frame; a 4-second ring holds 64,000

// Served by the real background reader.
class SoundMp3 : public testutil::SoundTest {
 protected:
  SoundMp3() {
    device.mode = 0;
    gSoundDevice = &device;
    initAsyncIO();
    static const SAsyncReadFunctions reader = {queueAsyncRead, getAsyncReadState, releaseAsyncRead};
    setAsyncReadFunctions(&reader);
  }
  ~SoundMp3() override {
    resetSampleCache();
    killAsyncIO();
    gSoundDevice = nullptr;
  }

  // A mono sweep of about `frames` frames as sound\<name>.mp3, listed with the given length
  // (the file's own when 0); the decoded frame count.
  int addMp3(const char* name, int frames, int loop, int cacheKind, int listedLength = 0) {
    std::vector<int16_t> pcm = tools::makeSweep(kRate, 1, frames, 200.0, 3000.0, 7);
    tools::SMp3Options options;
    options.rate = kRate;
    options.mode = tools::Mp3Mode::mono;
    options.bitrate = 32;
    tools::SMp3Written mp3;
    EXPECT_TRUE(tools::encodeMp3(pcm.data(), frames, options, &mp3));
    writeSoundFile(std::string(name) + ".mp3", mp3.bytes);
    tools::SSampleListEntry e = testutil::describeMp3(name, options, mp3);
    if (listedLength) e.length = listedLength;
    e.loop = loop;
    e.cacheKind = cacheKind;
    entries.push_back(e);
    return mp3.pcmFrames;
  }
  void loadTable() {
    writeSoundFile("samplelist.txt", tools::buildSampleList(entries));
    loadSampleTable("samplelist.txt");
  }
  std::vector<int16_t> decodeAlone(const char* name) { return testutil::decodeSoundMp3(name); }
  void service() {
    lockSound();
    pollSampleStreams();
    unlockSound();
  }
  bool serviceUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; i++) {
      service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  int16_t stored(const SfxSample* s, int ringFrame) {
    int16_t v;
    memcpy(&v, s->data + 2 * ringFrame, 2);
    return v;
  }
  // Ring frames [ring, ring + count) against reference frames [from, from + count).
  void expectRing(const SfxSample* s, int ring, const std::vector<int16_t>& ref, int from, int count) {
    ASSERT_LE(size_t(from + count), ref.size());
    for (int i = 0; i < count; i++)
      if (stored(s, ring + i) != ref[size_t(from + i)]) {
        ADD_FAILURE() << "ring frame " << ring + i << " differs from source frame " << from + i;
        return;
      }
  }

  testutil::FakeSoundDevice device;
  std::vector<tools::SSampleListEntry> entries;
};

TEST_F(SoundMp3, LoopingStreamMatchesTheDecodeAndRestartsAtFrameZero) {
  const int length = addMp3("music", 6 * kRate, 1, kCacheStream);
  loadTable();
  std::vector<int16_t> ref = decodeAlone("music");
  ASSERT_EQ(int(ref.size()), length);
  SfxSample* s = loadSample("music", kLoadForVoice, 0);
  ASSERT_NE(s, nullptr);
  playOn(0, s);
  EXPECT_NE(log().find("SOUND: Starting continuous streaming sound 'music' using 4.0-second buffer"),
            std::string::npos);
  ASSERT_EQ(s->bufferLength, 4 * kRate);
  // The decoder keeps at most half a second ahead of the voice (at least one MPEG frame).
  service();
  EXPECT_LE(s->filled, kRate / 2 + 1152);
  ASSERT_TRUE(serviceUntil([&] { return s->filled == s->bufferLength; }));
  expectRing(s, 0, ref, 0, s->bufferLength);

  // The voice plays the whole ring: the rest of the file, then its start again.
  gSfxSlots[0].playPos = s->bufferLength;
  ASSERT_TRUE(serviceUntil([&] { return s->filled == s->bufferLength; }));
  const int tail = length - s->bufferLength;
  expectRing(s, 0, ref, s->bufferLength, tail);
  expectRing(s, tail, ref, 0, s->bufferLength - tail);
  EXPECT_EQ(s->sourcePos, s->bufferLength - tail);
  EXPECT_EQ(log().find("**ERROR**"), std::string::npos) << log();
}

TEST_F(SoundMp3, InitialFillMatchesTheDecode) {
  const int length = addMp3("sting", kRate, 0, kCacheNormal);
  loadTable();
  std::vector<int16_t> ref = decodeAlone("sting");
  SfxSample* s = loadSample("sting", kLoadForVoice, -1);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->streamMode, kStreamInitialFill);
  ASSERT_TRUE(serviceUntil([&] { return s->streamMode == kStreamResident; }));
  EXPECT_EQ(s->length, length);
  expectRing(s, 0, ref, 0, length);
  // A whole load of an MP3 sample fails: whole loads copy file bytes as they stand.
  flushSamples("sting", true);
  EXPECT_EQ(loadSample("sting", kLoadWhole, -1), nullptr);
}

TEST_F(SoundMp3, FileShorterThanItsListedLengthShortensTheSample) {
  const int length = addMp3("short", kRate, 0, kCacheNormal, kRate + 5000);
  loadTable();
  SfxSample* s = loadSample("short", kLoadForVoice, -1);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(serviceUntil([&] { return s->streamMode == kStreamResident; }));
  EXPECT_EQ(s->length, length);
}

// A file whose channels differ from its table entry's would have the decoder write frames of
// another size than the buffer's: twice its bytes for a stereo file under a mono entry. The stream
// refuses it, as a continuous stream and as an initial fill, and the slot is freed.
TEST_F(SoundMp3, FileOfOtherChannelsThanItsEntryIsRefused) {
  struct SCase {
    tools::Mp3Mode mode;
    int listedChannels;
    int cacheKind;
    int voice;
  } cases[] = {
      {tools::Mp3Mode::jointStereo, 1, kCacheStream, 0},
      {tools::Mp3Mode::stereo, 1, kCacheNormal, -1},
      {tools::Mp3Mode::mono, 2, kCacheStream, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.listedChannels);
    const int channels = c.mode == tools::Mp3Mode::mono ? 1 : 2;
    std::vector<int16_t> pcm = tools::makeSweep(kRate, channels, 2 * kRate, 200.0, 3000.0, 7);
    tools::SMp3Options options;
    options.rate = kRate;
    options.mode = c.mode;
    options.bitrate = 64;
    tools::SMp3Written mp3;
    ASSERT_TRUE(tools::encodeMp3(pcm.data(), 2 * kRate, options, &mp3));
    writeSoundFile("wide.mp3", mp3.bytes);
    tools::SSampleListEntry e = testutil::describeMp3("wide", options, mp3);
    e.channels = c.listedChannels;
    e.cacheKind = c.cacheKind;
    entries = {e};
    freeSampleTable();
    loadTable();
    clearLog();
    SfxSample* s = loadSample("wide", kLoadForVoice, c.voice);
    ASSERT_NE(s, nullptr);
    if (c.voice >= 0) playOn(c.voice, s);
    ASSERT_TRUE(serviceUntil([&] { return s->isEmpty(); })) << log();
    char message[128];
    snprintf(message, sizeof message, "Can't stream 'wide': its MP3 file has %d channel(s) where the sample has %d",
             channels, c.listedChannels);
    EXPECT_NE(log().find(message), std::string::npos) << log();
    if (c.voice >= 0) {
      EXPECT_FALSE(gSfxSlots[c.voice].isActive());
    }
    resetSampleCache();
  }
}

TEST_F(SoundMp3, OptionFileWithoutLengthTakesTheFilesLength) {
  const int length = addMp3("described", kRate / 2, 0, kCacheNormal);
  writeSoundFile("described.sfx", tools::buildSfxFile({"loop"}));
  SampleInfo info = {};
  strcpy(info.name, "described");
  ASSERT_TRUE(getSampleInfo(&info));
  EXPECT_EQ(info.type, kSampleMp3);
  EXPECT_EQ(info.rate, kRate);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.length, length);
}

}  // namespace
