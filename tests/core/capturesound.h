// Real voices for a sound test: the capture device opened in the test's work folder, unpaced so
// that mixing never waits, and closed again at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/sound/sndmain.h"
#include "wincore/snddevices.h"
#include "workfolder.h"

struct SCaptureSound {
  explicit SCaptureSound(const testutil::WorkFolder& work) {
    setenv(kSoundCaptureVariable, (work / "capture.wav").c_str(), 1);
    resetSoundDeviceFamilies();
    registerSoundDevices();
    initSound();
    setMaxSwSoundLatency(0.5f);
    setSoundOutputMode(16, 2, 22050);
    EXPECT_TRUE(openSoundDevice());
    if (CPacedSoundDevice* capture = getCaptureSoundDevice()) capture->paced = false;
  }
  ~SCaptureSound() {
    closeSoundDevice();
    resetSoundDeviceFamilies();
    unsetenv(kSoundCaptureVariable);
  }
  SCaptureSound(const SCaptureSound&) = delete;
  SCaptureSound& operator=(const SCaptureSound&) = delete;
};
