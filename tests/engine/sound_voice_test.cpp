// Voices: starts, handles, the computation of a voice, and the batching of voice changes to a
// device that plays voices itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/sound/mixbuf.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"
#include "soundfixture.h"
#include "standinreader.h"

namespace {

uint32_t gNow = 0;
uint32_t fakeTimer() { return gNow; }

// Counts what reaches the device; its voices play until told they ended.
class VoiceDevice : public testutil::FakeSoundDevice {
 public:
  int allocateSfx(int) override { return refuseVoices ? 0 : nextVoice++; }
  int setSfxPos(SfxSlot* v, uint32_t mask) override {
    updates.push_back(mask);
    if (refuseUpdates) return 0;
    v->dirty &= ~mask | kSfxDirtyStartPending;
    return 1;
  }
  int startSfx(SfxSlot* v) override {
    starts++;
    if (refuseStarts) return 0;
    v->dirty = 0;
    return 1;
  }
  void commit() override { commits++; }
  int isSfxPlaying(SfxSlot*) override { return playing; }
  // A device that mixes voices itself runs the voice pass from its poll.
  int poll() override {
    if (passesVoices) SfxSlot::pollSfx();
    return 1;
  }

  int nextVoice = 1;
  bool refuseVoices = false, refuseUpdates = false, refuseStarts = false, passesVoices = false;
  int playing = 1;
  std::vector<uint32_t> updates;
  int starts = 0, commits = 0;
};

class SoundVoices : public testutil::SoundTest {
 protected:
  SoundVoices() {
    gNow = 1000000;
    setSoundTimer(fakeTimer);
    initSound();
  }
  ~SoundVoices() override {
    stopSoundOutput();
    gSoundDevice = nullptr;
    gSoundDeviceMode = 0;
    setSoundTimer(nullptr);
    setSoundThreadless(false);
  }
  void open(int mode) {
    device.mode = mode;
    gSoundDevice = &device;
    gSoundDeviceMode = mode;
    ASSERT_EQ(startSoundOutput(), 1);
  }
  void addTone(const char* name, int frames, int channels = 1, int loop = 0, int cacheKind = kCacheNormal) {
    tools::SSampleListEntry e = writeTone(name, frames, 22050, channels);
    e.loop = loop;
    e.cacheKind = cacheKind;
    entries.push_back(e);
  }
  static SfxSlot& voiceOf(uint32_t handle) { return gSfxSlots[handle & 63]; }

  VoiceDevice device;
};

TEST_F(SoundVoices, StartsFillTheLowestFreeVoiceUpToSixtyFour) {
  open(0);
  addTone("beep", 1000);
  loadTable();
  std::vector<uint32_t> handles;
  for (int i = 0; i < kNumSfxSlots; i++) handles.push_back(playSfx("beep.wav"));
  for (int i = 0; i < kNumSfxSlots; i++) {
    ASSERT_GE(handles[i], 64u);
    EXPECT_EQ(handles[i] & 63, uint32_t(i));
  }
  EXPECT_EQ(playSfx("beep"), 0u);  // no stealing
  EXPECT_EQ(countPlayingSfx(), kNumSfxSlots);
  EXPECT_TRUE(stopSfx(handles[5]));
  uint32_t again = playSfx("beep");
  EXPECT_EQ(again & 63, 5u);
  // The old handle names the reused voice no longer.
  EXPECT_FALSE(isSfxActive(handles[5]));
  EXPECT_FALSE(setSfxVol(handles[5], 0.5f));
  EXPECT_TRUE(isSfxActive(again));
  for (uint32_t h : {0u, 5u, 63u}) EXPECT_FALSE(isSfxActive(h));
}

TEST_F(SoundVoices, SerialsWrapToOne) {
  open(0);
  addTone("beep", 1000);
  loadTable();
  gSfxSerial = 0xFFFFFD;
  EXPECT_EQ(playSfx("beep"), 0xFFFFFEu * 64u);
  EXPECT_EQ(playSfx("beep"), 1u * 64u + 1u);
}

TEST_F(SoundVoices, RefusedStarts) {
  addTone("beep", 1000);
  addTone("wide", 1000, 2);
  loadTable();
  EXPECT_EQ(playSfx("beep"), 0u);  // output not running
  open(0);
  enableSfxChannel(4, false);
  pushSfxOptions();
  setNextSfxChannel(4);
  EXPECT_EQ(startSfx("beep"), 0u);
  setNextSfxChannel(0);
  setNextSfxVol(0.0f);
  EXPECT_EQ(startSfx("beep"), 0u);
  popSfxOptions();

  EXPECT_EQ(playSfxAt("wide", 1, 2, 3), 0u);
  EXPECT_NE(log().find("SOUND: **ERROR** Can't play stereo file 'wide' with spatialization"), std::string::npos);
  EXPECT_NE(playSfx("wide"), 0u);
}

TEST_F(SoundVoices, PlaySfxLeavesTheOptionsAsTheyWere) {
  open(0);
  addTone("beep", 1000);
  loadTable();
  setNextSfxVol(0.75f);
  SfxOptions before = *getNextSfxOptions();
  uint32_t h = playSfxAt("beep", 5, 6, 7);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(memcmp(&before, getNextSfxOptions(), sizeof before), 0);
  EXPECT_EQ(voiceOf(h).options.pos[1], 6.0f);
  EXPECT_EQ(voiceOf(h).options.vol, 0.75f);
  resetNextSfxOptions();
}

TEST_F(SoundVoices, RelativeStartPositions) {
  open(0);
  addTone("loop", 1000, 1, 1);
  addTone("shot", 1000);
  loadTable();
  struct SCase {
    const char* name;
    float playpos;
    int32_t expected;
  } cases[] = {{"loop", 1.5f, 500}, {"shot", 1.5f, 1000}, {"loop", -0.25f, 750}, {"shot", -0.25f, 0}};
  for (const SCase& c : cases) {
    pushSfxOptions();
    setNextSfxPlayPos(c.playpos, kPosRelative);
    uint32_t h = playSfx(c.name);
    popSfxOptions();
    ASSERT_NE(h, 0u) << c.name;
    EXPECT_EQ(voiceOf(h).playPos, c.expected) << c.name << " " << c.playpos;
  }
}

TEST_F(SoundVoices, ContractBreachesAreFatal) {
  EXPECT_DEATH(
      {
        for (int i = 0; i < 8; i++) pushSfxOptions();
      },
      "pushSfxOptions - stack full");
  EXPECT_DEATH(popSfxOptions(), "popSfxOptions - stack empty");
  EXPECT_DEATH(setNextSfxChannel(32), "setNextSfxChannel - invalid channel index: 32");
  EXPECT_DEATH(setSfxUserData(64, 2, 0), "setSfxUserData - invalid user data index: 2");
  EXPECT_DEATH(
      {
        for (int i = 0; i < 100; i++) lockSound();
      },
      "lockSound - lock imbalance\\?");
}

// ---- The computation of a voice

class SoundCompute : public SoundVoices {
 protected:
  SfxSlot& start(float x, float y, float z, int flags = 0) {
    open(0);
    addTone("beep", 22050);
    loadTable();
    pushSfxOptions();
    setNextSfxOptFlags(flags);
    setNextSfxPos(x, y, z);
    setNextSfxDistances(20.0f, 5.0f, 1000.0f);
    uint32_t h = startSfx("beep");
    popSfxOptions();
    EXPECT_NE(h, 0u);
    return voiceOf(h);
  }
  float gainAt(SfxSlot& v) {
    lockSound();
    v.compute(0.0f);
    unlockSound();
    return v.earVol[0];
  }
};

TEST_F(SoundCompute, GainFollowsDistanceBetweenMinimumAndMaximum) {
  SfxSlot& v = start(0, 0, 0);
  struct SCase {
    float distance;
    float gain;
  } cases[] = {{1.0f, 4.0f}, {5.0f, 4.0f}, {20.0f, 1.0f}, {40.0f, 0.5f}, {1000.0f, 0.02f}, {5000.0f, 0.02f}};
  for (const SCase& c : cases) {
    // Ear 0 sits half a foot to the left of the listener at the origin.
    v.options.pos[0] = -0.5f;
    v.options.pos[2] = c.distance;
    EXPECT_NEAR(gainAt(v), c.gain, 1e-4) << c.distance;
  }
  v.options.volmindist = 0.5f;
  v.options.pos[2] = 0.0f;  // on the ear: within 5% of the reference distance
  EXPECT_EQ(gainAt(v), 20.0f);
}

TEST_F(SoundCompute, DopplerAndItsClamps) {
  SfxSlot& v = start(0, 0, 100);
  struct SCase {
    float listenerVel;
    float factor;
  } cases[] = {{558.2f, 1.5f}, {-558.2f, 0.5f}, {10000.0f, 4.0f}, {-10000.0f, 0.25f}};
  for (const SCase& c : cases) {
    setListenerVel(0, 0, c.listenerVel);  // towards the sound is along +z
    lockSound();
    v.compute(0.0f);
    unlockSound();
    EXPECT_NEAR(v.effFreq, c.factor, 1e-3) << c.listenerVel;
  }
  // A listener standing on the sound hears the whole relative speed as approach.
  v.options.pos[2] = 0.0f;
  setListenerVel(0, 558.2f, 0);
  lockSound();
  v.compute(0.0f);
  unlockSound();
  EXPECT_NEAR(v.effFreq, 1.5f, 1e-3);
  setListenerVel(0, 0, 0);
}

TEST_F(SoundCompute, DelayFromDistanceAndEarDelays) {
  SfxSlot& v = start(1116.4f, 0, 0);
  EXPECT_NEAR(v.options.delay, 1.0f, 1e-4);
  allocMixBuffers(4096, 4);
  lockSound();
  v.compute(0.0f);
  unlockSound();
  // The right ear is a foot nearer: it hears first, the left one a foot's travel later.
  EXPECT_EQ(v.earDelay[1], 0);
  EXPECT_EQ(v.earDelay[0], int32_t(22050.0 / 1116.4));
  freeMixBuffers();
}

TEST_F(SoundCompute, FadeToStopKillsOnTheStepThatReachesIt) {
  SfxSlot& v = start(0, 0, 0, kSfxNotSpatialised);
  uint32_t h = uint32_t(v.serial) * 64u + uint32_t(&v - gSfxSlots);
  ASSERT_TRUE(fadeSfx(h, 0.0f, 0.3f, true));
  lockSound();
  EXPECT_TRUE(v.compute(0.2f));
  EXPECT_NEAR(v.options.vol, 1.0f / 3.0f, 1e-5);
  EXPECT_FALSE(v.compute(0.2f));
  unlockSound();
  EXPECT_FALSE(isSfxActive(h));
}

// ---- A device that plays voices itself

TEST_F(SoundVoices, ChangesInOneOuterLockReachTheDeviceInOneFlush) {
  open(1);
  addTone("beep", 30000);
  loadTable();
  gNow += 100000;
  device.commits = 0;
  lockSound();
  uint32_t a = playSfx("beep");
  uint32_t b = playSfx("beep");
  setSfxVol(a, 0.5f);
  EXPECT_EQ(device.starts, 0);
  unlockSound();
  EXPECT_EQ(device.starts, 2);
  EXPECT_EQ(device.commits, 1);
  EXPECT_TRUE(isSfxActive(b));

  // Too soon after the last flush: nothing unless forced.
  const size_t sent = device.updates.size();
  gNow += 10000;
  setSfxVol(a, 0.25f);
  EXPECT_EQ(device.updates.size(), sent);
  lockSound();
  flushSfxChanges(true);
  unlockSound();
  ASSERT_EQ(device.updates.size(), sent + 1);
  EXPECT_EQ(device.updates.back(), kSfxDirtyVol);
}

TEST_F(SoundVoices, RefusalsKillTheVoice) {
  open(1);
  addTone("beep", 30000);
  loadTable();
  device.refuseStarts = true;
  gNow += 100000;
  uint32_t h = playSfx("beep");
  EXPECT_NE(h, 0u);
  EXPECT_FALSE(isSfxActive(h));
  device.refuseStarts = false;

  gNow += 100000;
  h = playSfx("beep");
  ASSERT_TRUE(isSfxActive(h));
  device.refuseUpdates = true;
  setSfxVol(h, 0.5f);
  gNow += 100000;
  lockSound();
  unlockSound();
  EXPECT_EQ(device.updates.back(), kSfxDirtyVol);
  EXPECT_FALSE(isSfxActive(h));

  // A failed start frees the sample it loaded.
  device.refuseVoices = true;
  EXPECT_EQ(playSfx("beep"), 0u);
  EXPECT_NE(log().find("Can't start 'beep' - can't allocate hardware voice"), std::string::npos);
}

TEST_F(SoundVoices, EndedDeviceVoiceIsFreedByTheVoicePass) {
  open(1);
  addTone("beep", 30000);
  loadTable();
  gNow += 100000;
  uint32_t h = playSfx("beep");
  ASSERT_EQ(device.starts, 1);
  device.playing = 0;
  gNow += 117964;  // 0.1 s
  lockSound();
  SfxSlot::pollSfx();
  unlockSound();
  EXPECT_EQ(voiceOf(h).serial, 0);
  EXPECT_EQ(countPlayingSfx(), 0);
}

TEST_F(SoundVoices, StreamedStartWaitsForASecondOfData) {
  open(1);
  addTone("music", 22050 * 6, 1, 1, kCacheStream);
  loadTable();
  gNow += 100000;
  uint32_t h = playSfx("music");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(device.starts, 0);
  SfxSample* s = voiceOf(h).sample;
  s->filled = 22049;
  gNow += 100000;
  lockSound();
  unlockSound();
  EXPECT_EQ(device.starts, 0);
  s->filled = 22050;
  gNow += 100000;
  lockSound();
  unlockSound();
  EXPECT_EQ(device.starts, 1);
}

// Output stopped and started again (as the options menus restart it) after a while of play, and a
// fade begun with the start (as a level's music fades in): the voice pass measures from the start,
// so the fade keeps to the clock from its first step, at any frame rate, with the polling thread
// or serviced once a frame as a headless run is.
TEST_F(SoundVoices, AFadeBegunAsOutputRestartsKeepsToTheClock) {
  device.passesVoices = true;
  open(1);
  addTone("loop", 30000, 1, 1);
  loadTable();
  constexpr uint32_t kSecond = kSoundTicksPerSecond;
  for (bool threadless : {false, true}) {
    setSoundThreadless(threadless);
    for (uint32_t frame : {kSecond / 60, kSecond / 30, kSecond / 8, kSecond / 5, kSecond / 4}) {
      const uint32_t before = playSfx("loop");
      for (int i = 0; i < 40; i++) {
        gNow += frame;
        pollSound();
      }
      ASSERT_TRUE(isSfxActive(before));
      ASSERT_EQ(stopSoundOutput(), 1);
      gNow += kSecond / 2;
      ASSERT_EQ(startSoundOutput(), 1);
      const uint32_t begun = gNow;
      const uint32_t h = playSfx("loop");
      const float full = voiceOf(h).options.vol;
      ASSERT_GT(full, 0.0f);
      ASSERT_TRUE(fadeSfx(h, 0.0f, 2.0f, false));
      const float frameSeconds = float(frame) / float(kSecond);
      while (gNow - begun < 3 * kSecond) {
        gNow += frame;
        pollSound();
        const float played = float(gNow - begun) / float(kSecond);
        const float vol = voiceOf(h).options.vol / full;
        // Never ahead of the clock; behind it by at most a voice pass and a frame.
        EXPECT_GE(vol, 1.0f - played / 2.0f - 1e-4f) << played << " s at " << frame << " ticks a frame";
        EXPECT_LE(vol, std::max(0.0f, 1.0f - (played - 0.1f - frameSeconds) / 2.0f) + 1e-4f)
            << played << " s at " << frame << " ticks a frame";
      }
      EXPECT_EQ(voiceOf(h).options.vol, 0.0f);
      EXPECT_TRUE(isSfxActive(h));
      stopSfx(h);
    }
  }
}

// A loop faded down to a fifth over a second, then set louder at once a while later (as a script or
// an emitter sets a volume): the fade has ended, so the new volume holds for the minute that
// follows, at any frame rate, with the polling thread or serviced once a frame.
TEST_F(SoundVoices, AVolumeSetAfterAFadeEndedHolds) {
  device.passesVoices = true;
  open(1);
  addTone("loop", 30000, 1, 1);
  loadTable();
  constexpr uint32_t kSecond = kSoundTicksPerSecond;
  for (bool threadless : {false, true}) {
    setSoundThreadless(threadless);
    for (uint32_t frame : {kSecond / 60, kSecond / 8, kSecond / 5, kSecond / 4}) {
      const uint32_t h = playSfx("loop");
      ASSERT_TRUE(fadeSfx(h, 0.2f, 1.0f, false));
      auto play = [&](uint32_t ticks) {
        for (uint32_t played = 0; played < ticks; played += frame) {
          gNow += frame;
          pollSound();
        }
      };
      play(2 * kSecond);
      ASSERT_FLOAT_EQ(voiceOf(h).options.vol, 0.2f) << frame << " ticks a frame";
      ASSERT_TRUE(setSfxVol(h, 0.9f));
      play(60 * kSecond);
      EXPECT_FLOAT_EQ(voiceOf(h).options.vol, 0.9f) << "the ended fade pulls the volume back at " << frame
                                                      << " ticks a frame";
      EXPECT_TRUE(isSfxActive(h));
      stopSfx(h);
    }
  }
}

// A sample list whose entry gives a 16-bit file 12 bits a sample: a start reads the file into memory
// by that description, and the mixer reads 8- and 16-bit frames. The entry is refused as the list
// loads, so nothing reads past the sample.
TEST_F(SoundVoices, AListedSampleOfAnUnplayableFormatIsRefused) {
  testutil::StandInReader reader;
  open(0);
  tools::SSampleListEntry odd = writeTone("odd", 4000);
  odd.bits = 12;
  entries.push_back(odd);
  entries.push_back(writeTone("beep", 4000));
  writeSoundFile("samplelist.txt", tools::buildSampleList(entries));
  loadSampleTable("samplelist.txt");
  EXPECT_NE(log().find("SOUND: **ERROR** Sample 'odd' in samplelist.txt has 12 bits and 1 channels, which can't "
                       "be played"),
            std::string::npos);
  allocMixBuffers(1024, 4);
  const uint32_t h = playSfx("odd");
  for (int i = 0; i < 20 && h && isSfxActive(h) && voiceOf(h).sample->streamMode != kStreamResident; i++)
    pollSoundSync();
  std::vector<int16_t> out(2 * 4096);
  void* outputs[2] = {out.data(), out.data() + 1};
  lockSound();
  nextMixingBuffer(outputs, 16, 2, 22050, 4096, 4);
  unlockSound();
  freeMixBuffers();
  EXPECT_EQ(h, 0u);
}

}  // namespace
