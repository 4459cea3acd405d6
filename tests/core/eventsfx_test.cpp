// The event list's named sound handles over the engine's sound system with a software mix: what a
// refresh keeps, and a remembered sound started again where it had got to.
#include <gtest/gtest.h>

#include <string>

#include "core/state/eventlist.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndlock.h"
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
  // A looping tone started by a script's playSfx and remembered under the name.
  void playRememberedLoop(const char* name) {
    ASSERT_EQ(startSoundOutput(), 1);
    tools::SSampleListEntry hum = writeTone("hum", 44100);
    hum.loop = 1;
    entries.push_back(hum);
    loadTable();
    gEventList.execute(("playSfx(hum, " + std::string(name) + ")").c_str());
    ASSERT_EQ(gEventList.sfxHandleCount, 1);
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

// The mixer's step of one voice over the given seconds, as the sound thread runs it.
bool mixVoice(uint32_t handle, float seconds) {
  lockSound();
  SfxSlot* voice = getSfxSlot(handle, false);
  const bool playing = voice && voice->compute(seconds);
  unlockSound();
  return playing;
}

// A script fades a remembered loop out with killSfx; the player opens the pause menu during the
// fade, which silences the game's sounds, and closes it, which starts the remembered sounds again.
// The loop comes back where the fade had got to and still fades out and ends: a pause must not
// bring a sound back for good that the script had stopped.
TEST_F(EventSounds, ALoopFadingOutWhenTheGamePausesStillEndsAfterTheResume) {
  ASSERT_NO_FATAL_FAILURE(playRememberedLoop("alarm"));
  gEventList.execute("killSfx(alarm, 2.0)");
  ASSERT_TRUE(mixVoice(gEventList.sfxHandles[0].handle, 0.5f));
  gEventList.update();
  const float fading = gEventList.sfxHandles[0].volume;
  EXPECT_LT(fading, 1.0f);

  enableSfxChannel(0, false);  // the pause menu silences the game
  enableSfxChannel(0, true);   // and lets it play again when it closes
  gEventList.restartLoopingSfx();
  ASSERT_EQ(gEventList.sfxHandleCount, 1);
  const uint32_t resumed = gEventList.sfxHandles[0].handle;
  SfxOptions options;
  ASSERT_TRUE(getSfxOptions(resumed, &options));
  EXPECT_FLOAT_EQ(options.vol, fading);

  // The fade had 1.5 s left; two more seconds of mixing end it.
  bool playing = true;
  for (int i = 0; i < 8 && playing; i++) playing = mixVoice(resumed, 0.25f);
  EXPECT_FALSE(playing) << "the faded-out loop plays on after the pause";
  gEventList.refreshSfxHandles();
  EXPECT_FALSE(gEventList.evaluateCondition("isSfxActive(alarm)"));
}

// A script fades a remembered sound down over a second and later sets its volume at once (a time
// of 0): the sound takes the new volume and keeps it while it plays on.
TEST_F(EventSounds, AVolumeSetAtOnceAfterAFadeHolds) {
  ASSERT_NO_FATAL_FAILURE(playRememberedLoop("ambience"));
  const uint32_t handle = gEventList.sfxHandles[0].handle;
  gEventList.execute("fadeSfx(ambience, 0.2, 1.0)");
  for (int i = 0; i < 6; i++) ASSERT_TRUE(mixVoice(handle, 0.25f));
  SfxOptions options;
  ASSERT_TRUE(getSfxOptions(handle, &options));
  EXPECT_FLOAT_EQ(options.vol, 0.2f);

  gEventList.execute("fadeSfx(ambience, 0.9, 0)");
  for (int i = 0; i < 4; i++) ASSERT_TRUE(mixVoice(handle, 0.25f));
  ASSERT_TRUE(getSfxOptions(handle, &options));
  EXPECT_FLOAT_EQ(options.vol, 0.9f) << "the finished fade pulls the volume back";
}

}  // namespace
