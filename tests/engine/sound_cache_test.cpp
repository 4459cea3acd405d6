/*
 * Exercises the sample cache on its global tables: loadSample finds or fills a slot, playOn ties a
 * voice to it, and killing the voice lets it go again. The tests then read the slot's fields and
 * the log to see which samples were shared, ejected, refused or taken over. The first group keeps
 * sample data in memory; a second fixture runs the same cache over a fake device with a set
 * capacity and delayed unlocks. Voices may be killed only while the sound lock is held, and the
 * last test covers that lock's own depth rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/sound/mixbuf.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndlock.h"
#include "soundfixture.h"

namespace {

using testutil::FakeSoundDevice;

class SoundCache : public testutil::SoundTest {
 protected:
  int usedSlots() {
    int n = 0;
    for (const SfxSample& s : gSfxSamples) n += !s.isEmpty();
    return n;
  }
  // The lock is required: SfxSlot::kill is fatal without it.
  void killVoice(int voice) {
    lockSound();
    gSfxSlots[voice].kill();
    unlockSound();
  }
  // Looks straight into the slots without loading, so a null result means the sample has left the
  // cache. The comparison is exact, unlike loadSample's, so the name must be given as stored:
  // without extension and in the stored case.
  SfxSample* cached(const char* name) {
    for (SfxSample& s : gSfxSamples)
      if (!s.isEmpty() && std::string(s.name) == name) return &s;
    return nullptr;
  }
};

TEST_F(SoundCache, NamesFindOneSlotAndVoicesShareIt) {
  writeTone("rain", 100);
  SfxSample* a = loadSample("rain.wav", kLoadWhole, -1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(loadSample("rain", kLoadWhole, -1), a);
  EXPECT_EQ(loadSample("RAIN", kLoadForVoice, 2), a);
  EXPECT_EQ(a, &gSfxSamples[1]);  // the first search begins after the rover's slot 0
  EXPECT_EQ(a->streamMode, kStreamResident);
  // 100 samples of two bytes each.
  EXPECT_EQ(a->bufferBytes, 200);
  playOn(0, a);
  playOn(1, a);
  EXPECT_EQ(a->referenceCount, 2);
  EXPECT_NE(log().find("SOUND: Caching static sound 'rain' (200 bytes)\n"), std::string::npos);
  EXPECT_EQ(loadSample("drizzle", kLoadWhole, -1), nullptr);
  EXPECT_NE(log().find("SOUND: **ERROR** Can't find sample file for 'drizzle'\n"), std::string::npos);
  EXPECT_EQ(usedSlots(), 1);  // the failed load gave its slot back
}

TEST_F(SoundCache, FullCacheReusesTheOldestIdleSlot) {
  // One file more than there are slots. The extra one is loaded below as s256, so the test relies
  // on kNumSampleSlots being 256.
  for (int i = 0; i < kNumSampleSlots + 1; i++) writeTone("s" + std::to_string(i), 4);
  for (int i = 0; i < kNumSampleSlots; i++) ASSERT_TRUE(preloadSample(("s" + std::to_string(i)).c_str(), kLoadWhole));
  // Every slot played once, in slot order, except slot 7 which was only preloaded; then the
  // oldest played ones are made static, locked and playing.
  for (int i = 0; i < kNumSampleSlots; i++)
    if (i != 7) gSfxSamples[i].lastUse = nextSampleUse();
  SfxSample* before = &gSfxSamples[7];
  // Filling starts at slot 1, so sample s6 lies in slot 7 and the last one wraps round to slot 0.
  EXPECT_EQ(std::string(before->name), "s6");
  SfxSample* reused = loadSample("s256", kLoadWhole, -1);
  EXPECT_EQ(reused, before);  // never played counts as oldest

  // Slots 0, 1 and 2 are each barred from reuse for a different reason: static, locked and
  // playing. All three then get the oldest stamp, so only those reasons can keep them.
  gSfxSamples[0].cacheKind = kCacheStatic;
  gSfxSamples[1].lockCount = 1;
  playOn(5, &gSfxSamples[2]);
  gSfxSamples[0].lastUse = gSfxSamples[1].lastUse = gSfxSamples[2].lastUse = 0;
  // Stamped as newest; otherwise slot 7 would again count as never played and be chosen before
  // slot 3.
  reused->lastUse = nextSampleUse();
  // s6 was pushed out of slot 7 above, so this is a real load that needs a slot.
  SfxSample* next = loadSample("s6", kLoadWhole, -1);
  EXPECT_EQ(next, &gSfxSamples[3]);  // the oldest that may go
  gSfxSamples[1].lockCount = 0;

  // With every slot static nothing may go. s2 is asked for because it was the sample just replaced
  // in slot 3, so it cannot be found in the cache.
  for (SfxSample& s : gSfxSamples) s.cacheKind = kCacheStatic;
  EXPECT_EQ(loadSample("s2", kLoadWhole, -1), nullptr);
  EXPECT_NE(log().find("allocSampleSlot failed - all slots taken?!?\nSOUND: **ERROR** Out of sample slots trying to "
                       "load 's2'\n"),
            std::string::npos)
      << log();
}

TEST_F(SoundCache, BudgetEjectsIdleSamplesAfterTheRover) {
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) writeTone(n, 100);  // 200 bytes each
  // Room for exactly five samples of 200 bytes. Loading f must free 200: a is static and b is
  // playing, so c is the first that may go.
  setSampleCacheSize(1000, 1000);
  ASSERT_NE(loadSample("a", kLoadStatic, -1), nullptr);
  playOn(0, loadSample("b", kLoadWhole, -1));
  for (const char* n : {"c", "d", "e"}) ASSERT_NE(loadSample(n, kLoadWhole, -1), nullptr);
  clearLog();
  ASSERT_NE(loadSample("f", kLoadWhole, -1), nullptr);
  EXPECT_EQ(log().find("Ejecting 'a'"), std::string::npos);
  EXPECT_EQ(log().find("Ejecting 'b'"), std::string::npos);
  EXPECT_NE(log().find("SOUND: Ejecting 'c' from the cache\n"), std::string::npos);
  EXPECT_EQ(cached("c"), nullptr);
  int32_t active, activeBytes, idle, idleBytes, freeSlots, freeBytes;
  getSampleCacheStats(&active, &activeBytes, &idle, &idleBytes, &freeSlots, &freeBytes);
  // Only b has a voice. The idle four are a, d, e and f, and together the five fill the 1000
  // bytes.
  EXPECT_EQ(active, 1);
  EXPECT_EQ(idle, 4);
  EXPECT_EQ(activeBytes + idleBytes, 1000);
  EXPECT_EQ(freeSlots, kNumSampleSlots - 5);
  EXPECT_EQ(freeBytes, 0);
  // A smaller budget ejects down to it at once; voices letting go keep it too.
  setSampleCacheSize(400, 400);
  EXPECT_NE(cached("a"), nullptr);
  EXPECT_NE(cached("b"), nullptr);
  // The static a and the playing b make up the 400 bytes, so d, e and f had to go.
  EXPECT_EQ(usedSlots(), 2);
  setSampleCacheSize(200, 200);  // nothing may go while b plays
  EXPECT_EQ(usedSlots(), 2);
  // The cache was left 200 bytes over its budget while b played. Letting the voice go applies the
  // budget again, and b is dropped while the static a stays.
  killVoice(0);
  EXPECT_EQ(cached("b"), nullptr);
}

TEST_F(SoundCache, StreamsTakeASlotPerVoiceAndFillsAreTakenOver) {
  // Five seconds at 22050 Hz, longer than the four seconds the stream's buffer holds below.
  tools::SSampleListEntry music = writeTone("music", 22050 * 5);
  music.cacheKind = kCacheStream;
  tools::SSampleListEntry fill = writeTone("fill", 1000);
  writeSoundFile("samplelist.txt", tools::buildSampleList({music, fill}));
  loadSampleTable("samplelist.txt");

  SfxSample* m0 = loadSample("music", kLoadForVoice, 0);
  SfxSample* m1 = loadSample("music", kLoadForVoice, 1);
  ASSERT_NE(m0, nullptr);
  ASSERT_NE(m1, nullptr);
  EXPECT_NE(m0, m1);
  EXPECT_EQ(m0->streamMode, kStreamContinuous);
  EXPECT_EQ(m0->bufferLength, 22050 * 4);
  EXPECT_EQ(m1->ownerVoice, 1);
  // A stream belongs to a voice, so asking for it with voice -1 fails even though two slots
  // already hold it.
  EXPECT_EQ(loadSample("music", kLoadWhole, -1), nullptr);
  EXPECT_NE(log().find("Cannot load streaming sample 'music' without a sfxSlot\n"), std::string::npos);
  // The end of a stream's voice frees its slot.
  playOn(1, m1);
  killVoice(1);
  EXPECT_TRUE(m1->isEmpty());

  SfxSample* f = loadSample("fill", kLoadForVoice, 2);
  ASSERT_NE(f, nullptr);
  // Loaded for a voice, a short sample is stored while that voice plays it, and until then the
  // slot has an owner.
  EXPECT_EQ(f->streamMode, kStreamInitialFill);
  EXPECT_EQ(f->ownerVoice, 2);
  playOn(2, f);
  // Set by hand as if the voice had stored 400 of the 1000 samples before it was killed.
  f->sourcePos = 400;  // stored so far
  killVoice(2);
  EXPECT_EQ(f->ownerVoice, -1);
  // The half-filled slot was kept without an owner, so voice 5 takes it over: the 400 stored
  // samples still count, while the playing position starts again at 0.
  EXPECT_EQ(loadSample("fill", kLoadForVoice, 5), f);
  EXPECT_EQ(f->ownerVoice, 5);
  EXPECT_EQ(f->filled, 400);
  EXPECT_EQ(f->lastVoicePos, 0);
}

TEST_F(SoundCache, TableRulesForLoading) {
  tools::SSampleListEntry empty = writeTone("empty", 10);
  empty.length = 0;
  writeSoundFile("samplelist.txt", tools::buildSampleList({empty, writeTone("ok", 10)}));
  loadSampleTable("samplelist.txt");
  // The file exists, but once a table is loaded a sample missing from it is refused.
  writeTone("unlisted", 10);
  EXPECT_EQ(loadSample("unlisted", kLoadWhole, -1), nullptr);
  EXPECT_EQ(loadSample("empty", kLoadWhole, -1), nullptr);
  EXPECT_NE(log().find("'unlisted' not found in the sample table.  I'm not playing it."), std::string::npos);
  EXPECT_NE(log().find("Sample has 0 length empty\n"), std::string::npos);
  EXPECT_DEATH(loadSample("ok", 7, -1), "SOUND: loadSample\\(\\) - invalid load method");
  // Neither refused load kept a slot. The invalid method was tried in a child process and cannot
  // affect this count.
  EXPECT_EQ(usedSlots(), 0);
}

TEST_F(SoundCache, ReportListsSlotsAndTotalsByKind) {
  tools::SSampleListEntry clip = writeTone("clip", 2048);
  tools::SSampleListEntry pad = writeTone("pad", 1024);
  writeSoundFile("samplelist.txt", tools::buildSampleList({clip, pad}));
  loadSampleTable("samplelist.txt");
  ASSERT_TRUE(preloadSample("clip", kLoadStatic));
  ASSERT_TRUE(preloadSample("pad", kLoadWhole));
  // Filled with zeros, so the report ends in a terminator and can be read as a C string as long as
  // it is shorter than the buffer.
  std::vector<char> text(4096);
  COutStreamMemory out(text.data(), int(text.size()));
  reportSampleCache(&out);
  std::string report(text.data());
  // The length counts samples and the memory counts bytes: 2048 samples of two bytes show as 2.0k
  // and 4.0k. With the 2.0k of pad that makes the total of 6k.
  EXPECT_NE(report.find("*** Sample cache memory report ***\n\nclip                            Type:1  Stream:0  "
                        "Cache:1  Hz:22050  Length:  2.0k  MemSize:  4.0k\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nTotal: 2 samples, 6k\nTotal Streaming : 0.0 Kb\nTotal Normal : 2.0 Kb\nTotal Static : 4.0 Kb\n"),
            std::string::npos)
      << report;
}

TEST_F(SoundCache, FlushAndLockByName) {
  for (const char* n : {"door_open", "door_shut", "gun"}) writeTone(n, 100);
  SfxSample* open = loadSample("door_open", kLoadWhole, -1);
  SfxSample* shut = loadSample("door_shut", kLoadWhole, -1);
  ASSERT_NE(loadSample("gun", kLoadWhole, -1), nullptr);
  playOn(0, open);
  playOn(1, shut);
  flushSamples("DOOR_*", false);  // playing samples stay
  EXPECT_EQ(usedSlots(), 3);
  lockSound();
  gSfxSlots[1].kill();
  unlockSound();
  // door_shut has lost its voice and goes; door_open is still playing and stays.
  flushSamples("door_*", false);
  EXPECT_EQ(cached("door_shut"), nullptr);
  flushSamples("door_*", true);  // the voice goes first, then its sample
  EXPECT_EQ(gSfxSlots[0].serial, 0);
  EXPECT_EQ(usedSlots(), 1);

  uint8_t* p = lockSample("gun.wav", 10, 5);
  ASSERT_NE(p, nullptr);
  // The start is given in samples and the pointer is in bytes: sample 10 at two bytes each is byte
  // 20.
  EXPECT_EQ(p, cached("gun")->data + 20);
  // A second lock is refused rather than nested, and the first stays in force until unlockSample.
  EXPECT_EQ(lockSample("gun", 0, 1), nullptr);
  EXPECT_NE(log().find("lockSample(gun) - already locked"), std::string::npos);
  unlockSample("gun");
  EXPECT_EQ(cached("gun")->lockState, kSampleUnlocked);
  EXPECT_EQ(lockSample("bell", 0, 1), nullptr);
  EXPECT_NE(log().find("lockSample(bell) - sample not in the cache"), std::string::npos);
}

TEST(SoundMixBuffers, PowerOfTwoBlocksPerChannel) {
  // The length is rounded up to a power of two, 1000 to 1024, while 1024 itself stays as it is.
  // The history of each channel holds four such blocks, cleared to zero.
  allocMixBuffers(1000, 4);
  EXPECT_EQ(gMixBuffers.mixLength, 1024);
  ASSERT_NE(gMixBuffers.history[1], nullptr);
  EXPECT_EQ(gMixBuffers.history[1][4 * 1024 - 1], 0.0f);
  EXPECT_EQ(gMixBuffers.history[2], nullptr);  // two output channels
  allocMixBuffers(1024, 4);
  EXPECT_EQ(gMixBuffers.mixLength, 1024);
  freeMixBuffers();
  EXPECT_EQ(gMixBuffers.mixLength, 0);
  EXPECT_EQ(gMixBuffers.block[0], nullptr);
}

// ---------------------------------------------------------------------------------------------
// Samples on the device

class SoundDeviceCache : public SoundCache {
 protected:
  SoundDeviceCache() {
    gSoundDevice = &device;
    gSoundDeviceMode = 1;
  }
  // The cache is emptied while the device is still attached and alive; the member itself is
  // destroyed only after this body has run.
  ~SoundDeviceCache() override {
    resetSampleCache();
    gSoundDevice = nullptr;
  }
  FakeSoundDevice device;
};

TEST_F(SoundDeviceCache, HugeSamplesAreRefused) {
  tools::SSampleListEntry huge = writeTone("huge", 10);
  // At 8 bits a sample is one byte, so lengths equal bytes: 1048576 is still accepted and one more
  // is refused. The sizes come from the table entries, as the files themselves hold just 10
  // samples.
  huge.bits = 8;
  huge.length = 1048577;
  tools::SSampleListEntry big = huge;
  big.name = "big";
  big.length = 1048576;
  writeTone("big", 10);
  writeSoundFile("samplelist.txt", tools::buildSampleList({huge, big}));
  loadSampleTable("samplelist.txt");
  EXPECT_EQ(loadSample("huge", kLoadForVoice, 0), nullptr);
  EXPECT_NE(log().find("SOUND: **WARNING** can't create a really huge sample 'huge': 1048577 bytes\n"),
            std::string::npos);
  SfxSample* b = loadSample("big", kLoadForVoice, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(device.samples[b->deviceSample].size(), 1048576u);
}

TEST_F(SoundDeviceCache, FullDeviceEjectsAndRetries) {
  for (const char* n : {"a", "b", "c", "d"}) writeTone(n, 100);
  // Room for two samples of 200 bytes. When c is loaded a is playing, so b is ejected; once c
  // plays too, nothing can make room for d.
  device.capacity = 400;
  SfxSample* a = loadSample("a", kLoadWhole, -1);
  SfxSample* b = loadSample("b", kLoadWhole, -1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(device.samples[b->deviceSample][0], 0);  // the data went into the device's sample
  playOn(0, a);
  ASSERT_NE(loadSample("c", kLoadWhole, -1), nullptr);
  EXPECT_NE(log().find("SOUND: Ejecting 'b' from the cache\n"), std::string::npos);
  EXPECT_EQ(device.samples.size(), 2u);
  playOn(1, cached("c"));
  EXPECT_EQ(loadSample("d", kLoadWhole, -1), nullptr);
  EXPECT_NE(log().find("SOUND: **ERROR** allocateHwSample - failed\n"), std::string::npos);
}

TEST_F(SoundDeviceCache, PendingUnlocksArePolledOut) {
  for (const char* n : {"a", "b"}) writeTone(n, 100);
  // An unlock finishes at the third poll, so the two polls below leave it pending and the next one
  // completes it.
  device.pollsPerUnlock = 3;
  SfxSample* a = loadSample("a", kLoadWhole, -1);  // the load waits its unlock out
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->lockState, kSampleUnlocked);
  SfxSample* b = loadSample("b", kLoadWhole, -1);
  ASSERT_NE(b, nullptr);

  lockSound();
  ASSERT_NE(a->lock(10, 20), nullptr);
  a->beginUnlock();
  EXPECT_EQ(a->lockState, kSampleUnlocking);
  EXPECT_EQ(getPendingUnlockSample(), a);
  pollPendingUnlock();
  pollPendingUnlock();
  EXPECT_EQ(a->lockState, kSampleUnlocking);
  pollPendingUnlock();
  EXPECT_EQ(a->lockState, kSampleUnlocked);
  EXPECT_EQ(getPendingUnlockSample(), nullptr);

  // One unlock at a time: beginning another finishes the pending one first.
  a->lock(0, 1);
  a->beginUnlock();
  b->lock(0, 1);
  b->beginUnlock();
  EXPECT_EQ(a->lockState, kSampleUnlocked);
  EXPECT_EQ(getPendingUnlockSample(), b);
  // Freeing a slot waits its unlock out.
  b->freeMemory();
  EXPECT_EQ(getPendingUnlockSample(), nullptr);
  EXPECT_TRUE(b->isEmpty());
  // The sample is 100 long, so a region of 101 from the start runs one past its end.
  EXPECT_DEATH(a->lock(0, 101), "SfxSample::lock - invalid region start 0 count 101");
  unlockSound();
}

TEST(SoundLock, DepthAndMisuse) {
  EXPECT_DEATH(unlockSound(), "unlockSound - sound was not locked!");
  // The hundred locks are taken in a child process, so the depth here is still 0 and the two locks
  // below count from there.
  EXPECT_DEATH(
      {
        for (int i = 0; i < 100; i++) lockSound();
      },
      "lockSound - lock imbalance\\?");
  lockSound();
  lockSound();
  EXPECT_EQ(getSoundLockDepth(), 2);
  unlockSound();
  unlockSound();
  EXPECT_EQ(getSoundLockDepth(), 0);
  SfxSlot voice;
  EXPECT_DEATH(voice.kill(), "SfxSlot::kill - must be locked!");
}

}  // namespace
