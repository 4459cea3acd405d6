// A clean sound system for one test: a work folder with a "sound" folder found through the
// file hooks, an empty cache and table, no device, and the debug log caught in a file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "podfixture.h"
#include "tools/lib/samplelistwriter.h"
#include "tools/lib/wavwriter.h"
#include "workfolder.h"

struct SfxSample;

namespace testutil {

class SoundTest : public ::testing::Test {
 protected:
  SoundTest();
  ~SoundTest() override;

  // Writes sound\<name> in the work folder.
  void writeSoundFile(const std::string& name, const std::vector<uint8_t>& bytes);
  void writeSoundFile(const std::string& name, const std::string& text);
  // A 16-bit mono tone of the given frames as sound\<name>.wav; its table entry.
  tools::SSampleListEntry writeTone(const std::string& name, int frames, int rate = 22050, int channels = 1);
  // The debug log written since the test began (or since the last clearLog).
  std::string log() const;
  void clearLog();
  // Puts a voice on the sample as a start does: voice serial, sample and reference count.
  void playOn(int voice, SfxSample* sample);

  WorkFolder work;
  PodHooks hooks;

 private:
  std::string logPath_;
};

}  // namespace testutil
