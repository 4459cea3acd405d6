// The sound polling thread and the game thread: a fatal error raised on the polling thread ends
// the program on the game thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/base/fatal.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"
#include "soundfixture.h"

namespace {

// A device whose service breaks a contract, as a driver's fatal check does on the polling thread.
class CFailingDevice : public testutil::FakeSoundDevice {
 public:
  int start() override { return startSoundThread(0.01) ? 1 : 0; }
  int stop() override { return killSoundThread() ? 1 : 0; }
  int poll() override {
    FATAL("CFailingDevice::poll - the driver broke");
    return 0;
  }
};

const SSoundDeviceFamily kFailingFamily = {
    1,
    [](int index, SoundDeviceInfo* out) {
      if (index != 0) return false;
      *out = SoundDeviceInfo{};
      snprintf(out->name, sizeof out->name, "failing");
      out->kind = 1;
      return true;
    },
    [](int) -> SoundDevice* { return new CFailingDevice; },
};

using SoundThread = testutil::SoundTest;

// The fatal steps close the renderer and the sound device, which belong to the game thread: the
// polling thread hands its error over and the game thread runs them when it next takes the lock.
TEST_F(SoundThread, FatalErrorOnThePollingThreadEndsTheProgramOnTheGameThread) {
  EXPECT_EXIT(
      {
        addFatalErrorStep([] {
          fprintf(stderr, "fatal steps on the %s thread\n", isSoundPollingThread() ? "polling" : "game");
          shutdownSound();
        });
        resetSoundDeviceFamilies();
        registerSoundDeviceFamily(&kFailingFamily);
        initSound();
        if (openSoundDevice() != 1 || startSoundOutput() != 1) exit(3);
        for (int i = 0; i < 500; i++) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          lockSound();
          unlockSound();
        }
        exit(2);
      },
      ::testing::ExitedWithCode(1), "fatal steps on the game thread");
}

}  // namespace
