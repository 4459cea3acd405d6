/*
 * Checks CEditorTools::playSoundAndWait with a fake device that counts its starts, voice starts
 * and polls. The fixture installs that device and a message pump counter through globals, so a
 * test sets the output state, plays a sound and reads the counters. What is expected afterwards
 * depends on whether output was running before the call.
 */
#include <gtest/gtest.h>

#include "engine/draw/mini3d.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndmain.h"
#include "shape/edtools.h"
#include "soundfixture.h"

namespace {

int gPumps = 0;
void countPump() { gPumps++; }

// Device voices that play for a few polls; the device notes the focus flag as output starts.
class WaitDevice : public testutil::FakeSoundDevice {
 public:
  int start() override {
    starts++;
    focusAtStart = gSoundGlobalFocus;
    return 1;
  }
  int allocateSfx(int) override { return 1; }
  int setSfxPos(SfxSlot*, uint32_t) override { return 1; }
  int startSfx(SfxSlot* v) override {
    voiceStarts++;
    spatialised = v->isSpatialised();
    v->dirty &= ~kSfxDirtyStartPending;
    return 1;
  }
  // Polls one to four answer playing and the fifth answers ended, so a wait that gives up early
  // leaves polls below 5.
  int isSfxPlaying(SfxSlot*) override { return ++polls < 5 ? 1 : 0; }

  int starts = 0, voiceStarts = 0, polls = 0;
  // -1 is neither value of the flag, so it shows that start() hasn't run.
  int focusAtStart = -1;
  bool spatialised = true;
};

class PlaySoundAndWait : public testutil::SoundTest {
 protected:
  PlaySoundAndWait() {
    gSoundDevice = &device;
    gSoundDeviceMode = 1;
    savedHooks = gMini3DWindowHooks;
    gMini3DWindowHooks.processMessages = countPump;
    gPumps = 0;
    addSound("beep", 1000, 0.5f);
    loadTable();
  }
  ~PlaySoundAndWait() override {
    // Output stops while gSoundDevice still points at the member device, which dies with the
    // fixture.
    stopSoundOutput();
    resetSampleCache();
    gSoundDevice = nullptr;
    gSoundDeviceMode = 0;
    gMini3DWindowHooks = savedHooks;
  }
  WaitDevice device;
  SMini3DWindowHooks savedHooks;
};

TEST_F(PlaySoundAndWait, PlaysToTheEndThenRestartsOutput) {
  ASSERT_EQ(startSoundOutput(), 1);
  CEditorTools::playSoundAndWait("beep");
  EXPECT_EQ(device.voiceStarts, 1);
  EXPECT_FALSE(device.spatialised);
  EXPECT_GE(device.polls, 5) << "waited until the device said the voice ended";
  EXPECT_GT(gPumps, 0);
  EXPECT_EQ(device.focusAtStart, 0) << "the restart after it runs without the flag";
  // One start by the test, one for the playing and one for the restart; focusAtStart keeps only
  // the last.
  EXPECT_EQ(device.starts, 3);
  EXPECT_EQ(gSoundGlobalFocus, 0);
  EXPECT_TRUE(isSoundOutputActive());
}

TEST_F(PlaySoundAndWait, OutputThatWasStoppedStaysStoppedAndTheFlagHeldWhilePlaying) {
  CEditorTools::playSoundAndWait("beep");
  EXPECT_EQ(device.starts, 1);
  EXPECT_EQ(device.focusAtStart, 1);
  EXPECT_EQ(device.voiceStarts, 1);
  EXPECT_FALSE(isSoundOutputActive());
}

TEST_F(PlaySoundAndWait, NothingWhileMutedOrWithoutADevice) {
  muteSound(true);
  CEditorTools::playSoundAndWait("beep");
  // Unmuting leaves the missing device as the only reason for the second call to do nothing.
  muteSound(false);
  gSoundDevice = nullptr;
  CEditorTools::playSoundAndWait("beep");
  gSoundDevice = &device;
  EXPECT_EQ(device.starts, 0);
  EXPECT_EQ(device.voiceStarts, 0);
}

}  // namespace
