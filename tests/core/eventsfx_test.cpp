// The event list's named sound handles over the engine's sound system with a software mix: what a
// refresh keeps, and a remembered sound started again where it had got to.
#include <gtest/gtest.h>

#include "core/state/eventlist.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndmain.h"
#include "soundfixture.h"

namespace {

uint32_t gSfxNow = 0;
uint32_t sfxTimer() { return gSfxNow; }

class EventSounds : public testutil::SoundTest {
 protected:
  EventSounds() {
    gSfxNow = 1000000;
    setSoundTimer(sfxTimer);
    initSound();
    gEventList = CEventList();
    device.mode = 0;
    gSoundDevice = &device;
    gSoundDeviceMode = 0;
  }
  ~EventSounds() override {
    gEventList = CEventList();
    stopSoundOutput();
    gSoundDevice = nullptr;
    gSoundDeviceMode = 0;
    setSoundTimer(nullptr);
  }
  testutil::FakeSoundDevice device;
};

TEST_F(EventSounds, ARememberedSoundResumesWhereItHadGotToAtItsVolume) {
  ASSERT_EQ(startSoundOutput(), 1);
  tools::SSampleListEntry hum = writeTone("hum", 44100);
  hum.loop = 1;
  entries.push_back(hum);
  loadTable();
  pushSfxOptions();
  setNextSfxVol(0.5f);
  const uint32_t first = playSfx("hum");
  popSfxOptions();
  ASSERT_NE(first, 0u);
  gSfxSlots[first & 63].playPos = 11025;  // half a second in, at 22,050 Hz
  gEventList.setSfxHandle("hum", first);
  ASSERT_EQ(gEventList.sfxHandleCount, 1);
  EXPECT_NEAR(gEventList.sfxHandles[0].playPosition, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(gEventList.sfxHandles[0].volume, 0.5f);
  EXPECT_TRUE(gEventList.hasSfxHandle("HUM"));
  EXPECT_TRUE(gEventList.evaluateCondition("isSfxActive(hum)"));

  // Game sounds stop; when they resume, the remembered loop starts again where it was.
  stopSfx(first);
  gEventList.restartLoopingSfx();
  ASSERT_EQ(gEventList.sfxHandleCount, 1);
  const uint32_t again = gEventList.sfxHandles[0].handle;
  ASSERT_NE(again, first);
  EXPECT_EQ(gSfxSlots[again & 63].playPos, 11025);
  SfxOptions options;
  ASSERT_TRUE(getSfxOptions(again, &options));
  EXPECT_FLOAT_EQ(options.vol, 0.5f);
  EXPECT_TRUE(options.optflags & kSfxNotSpatialised);

  // An ended sound is forgotten at the next refresh.
  stopSfx(again);
  gEventList.refreshSfxHandles();
  EXPECT_EQ(gEventList.sfxHandleCount, 0);
  EXPECT_FALSE(gEventList.evaluateCondition("isSfxActive(hum)"));
  EXPECT_DEATH(gEventList.setSfxHandle("twentyCharactersName", 1),
               "sfx handle name twentyCharactersName is too long - max 19 characters");
}

}  // namespace
