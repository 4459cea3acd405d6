// A clean sound system for one test: a work folder with a "sound" folder found through the
// file hooks, an empty cache and table, no device, and the debug log caught in a file.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/sound/sounddevice.h"

#include "podfixture.h"
#include "tools/lib/samplelistwriter.h"
#include "tools/lib/wavwriter.h"
#include "workfolder.h"

struct SfxSample;

namespace testutil {

// A device that keeps its samples in memory: mode 1 (voices on the device) unless told otherwise.
// It refuses samples beyond its capacity, and its unlocks can be made to take several polls.
class FakeSoundDevice : public SoundDevice {
 public:
  int close() override { return 1; }
  int start() override { return 1; }
  int stop() override { return 1; }
  int setOutputMode(int, int, int, int* framesPerBlock) override {
    *framesPerBlock = 0;
    return 1;
  }
  int poll() override { return 1; }
  int getMode() override { return mode; }
  int allocateSample(const SampleInfo* info) override;
  void freeSample(int handle) override { samples.erase(handle); }
  void* lockSample(int handle, int first, int count, const SampleInfo* info) override;
  int unlockSample(int handle, int, int, const SampleInfo*) override;
  int pollUnlockSample(int handle) override;
  // Where a device voice is in its sample's device buffer (a stream's ring), as a device answers:
  // where the voice was placed until `play` moves it on.
  int getSfxPlaybackPos(SfxSlot* voice) override;
  void killSfx(SfxSlot* voice) override;
  // The device voice plays frames of its buffer, wrapping at the buffer's end.
  void play(SfxSlot* voice, int frames);

  int mode = 1;
  std::map<uint32_t, int> bufferPositions;  // by device voice, once it has played
  int capacity = 1 << 30;  // bytes over all samples
  int pollsPerUnlock = 0;  // 0: unlocks finish at once
  int unlockPolls = 0;     // polls of the current unlock
  int nextHandle = 1;
  std::map<int, std::vector<uint8_t>> samples;
};

class SoundTest : public ::testing::Test {
 protected:
  SoundTest();
  ~SoundTest() override;

  // Writes sound\<name> in the work folder.
  void writeSoundFile(const std::string& name, const std::vector<uint8_t>& bytes);
  void writeSoundFile(const std::string& name, const std::string& text);
  // A 16-bit mono tone of the given frames as sound\<name>.wav; its table entry.
  tools::SSampleListEntry writeTone(const std::string& name, int frames, int rate = 22050, int channels = 1);
  // A 16-bit mono sound of the given frames at 22,050 Hz, of constant value or a sine at hz, as
  // sound\<name>.wav, added to `entries`.
  void addSound(const char* name, int frames, float value, float hz = 0.0f, int loop = 0);
  // Writes and loads the table of `entries` and preloads all but the streams whole.
  void loadTable();
  // The debug log written since the test began (or since the last clearLog).
  std::string log() const;
  void clearLog();
  // Puts a voice on the sample as a start does: voice serial, sample and reference count.
  void playOn(int voice, SfxSample* sample);

  WorkFolder work;
  PodHooks hooks;
  std::vector<tools::SSampleListEntry> entries;

 private:
  std::string logPath_;
};

}  // namespace testutil
