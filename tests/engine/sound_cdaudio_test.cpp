// CD audio on a machine without a CD drive: every start fails quietly and nothing is fatal.
#include <gtest/gtest.h>

#include <string>

#include "engine/sound/cdaudio.h"
#include "platform/audio/cdaudio.h"
#include "soundfixture.h"

namespace {

using CdAudio = testutil::SoundTest;

TEST_F(CdAudio, FreeFunctionsReportTheMissingDrive) {
  EXPECT_EQ(playCdTrack(3, 90.5f), 0);
  EXPECT_NE(log().find("Error opening CD device"), std::string::npos) << log();
  EXPECT_EQ(stopCdTrack(), 1);
  // 90.5 s into track 3: 1:30 and frame 37.
  EXPECT_EQ(cdTrackTmsf(3, 90.5f), plat::makeTmsf(3, 1, 30, 37));
}

TEST_F(CdAudio, PlayerFailsThroughItsErrorReport) {
  CRedbookAudio cd;
  EXPECT_EQ(cd.open(), 0);
  EXPECT_NE(log().find("Redbook Audio error while trying to open.\n Error: "), std::string::npos) << log();
  EXPECT_EQ(cd.isOpen, 0);
  EXPECT_EQ(cd.play(2, 0.0f), 0);
  EXPECT_NE(log().find("Cannot play background music.  Either there is no cd present or no audio track was found.\n"),
            std::string::npos);
  EXPECT_EQ(cd.playing, 0);
  EXPECT_EQ(cd.stop(), 1);
  EXPECT_EQ(cd.pause(), 0);
  EXPECT_EQ(cd.pollDone(), 1);
  EXPECT_EQ(cd.close(), 1);
  EXPECT_EQ(cd.setVolume(0.0f), 0);  // already the volume: nothing happens
  EXPECT_EQ(log().find("Setting cd audio volume"), std::string::npos);
  EXPECT_EQ(cd.setVolume(0.5f), 0);
  EXPECT_NE(log().find("Setting cd audio volume to: 0.500000\nCouldn't open the mixer."), std::string::npos);
}

}  // namespace
