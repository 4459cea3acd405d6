// The decoder against libmpg123 on files encoded at test time, at every sampling rate.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/sound/mp3decoder.h"
#include "mp3support.h"
#include "testutil.h"
#include "tools/lib/mp3writer.h"

namespace {

// One encoding to test. The name becomes part of the test's name, and a length of 20 means two
// seconds.
struct SCase {
  const char* name;
  int rate;
  tools::Mp3Mode mode;
  int bitrate;  // 0: variable bitrate
  int sound;    // 0 sweep, 1 click train, 2 tone
  int seconds10;  // length in tenths of a second
};

// googletest builds this anew for each case, so every encoded file has its own folder.
class Mp3Decode : public ::testing::TestWithParam<SCase> {
 protected:
  testutil::TempFolder dir;
  testutil::StandInReader reader;
};

TEST_P(Mp3Decode, MatchesTheReferenceDecoder) {
  const SCase& c = GetParam();
  int channels = c.mode == tools::Mp3Mode::mono ? 1 : 2;
  // At 44100 Hz and a length of 20 this gives 88200 samples for each channel.
  int frames = c.rate * c.seconds10 / 10;
  std::vector<int16_t> pcm = c.sound == 1   ? tools::makeClickTrain(c.rate, channels, frames, c.rate / 5)
                             : c.sound == 2 ? tools::makeTone(c.rate, channels, frames, 440, 660, 0.5)
                                            : tools::makeSweep(c.rate, channels, frames, 100, c.rate / 3, 7);
  tools::SMp3Options options;
  options.rate = c.rate;
  options.mode = c.mode;
  options.vbr = c.bitrate == 0;
  options.bitrate = c.bitrate;
  tools::SMp3Written written;
  std::string path = dir / "test.mp3";
  ASSERT_TRUE(tools::writeMp3(path, pcm.data(), frames, options, &written));

  auto d = std::make_unique<CMp3Decoder>();
  ASSERT_TRUE(d->open(path.c_str(), true));
  EXPECT_EQ(d->rate, uint32_t(c.rate));
  EXPECT_EQ(d->channels, uint32_t(channels));
  // The rates below 32000 Hz carry half as many samples in a frame. The buffer below holds the
  // larger size for two channels.
  int perFrame = c.rate < 32000 ? 576 : 1152;
  int16_t first[1152 * 2];
  EXPECT_EQ(d->decodeFrame(first, false), perFrame);
  // The first frame has already been consumed, so the decoder goes back before the whole file is
  // compared.
  ASSERT_TRUE(d->seek(0));
  std::vector<int16_t> ours = testutil::decodeAll(*d, 1000);
  testutil::SPcm ref = testutil::referenceDecode(path);
  ASSERT_EQ(ref.rate, c.rate);
  // Samples are interleaved, so a different channel count would make the comparison meaningless;
  // hence the fatal check.
  ASSERT_EQ(ref.channels, channels);
  // Both decoders must also agree with the writer on the length, which catches a frame dropped or
  // added at either end.
  EXPECT_EQ(int(ours.size()) / channels, written.pcmFrames);
  EXPECT_EQ(ours.size(), ref.samples.size());
  testutil::SPcmDifference diff =
      testutil::comparePcm(ours.data(), ref.samples.data(), std::min(ours.size(), ref.samples.size()));
  printf("[ %s ] %d frames, max %d LSB, rms %.3f LSB\n", c.name, written.mpegFrames, diff.maximum, diff.rms);
  // Leaving the quietest subband samples out of the synthesis costs up to about 130 LSB at
  // single samples and 12 LSB RMS against a full decode; everything else agrees within 1 LSB.
  EXPECT_LE(diff.maximum, 192);
  EXPECT_LE(diff.rms, 16.0);
}

// Covers six sampling rates, three from 32000 Hz up and three below, so both frame sizes are
// exercised.
const SCase kCases[] = {
    {"joint44", 44100, tools::Mp3Mode::jointStereo, 128, 0, 20},
    {"vbr48", 48000, tools::Mp3Mode::jointStereo, 0, 0, 20},
    {"stereo32", 32000, tools::Mp3Mode::stereo, 96, 0, 20},
    {"mono22", 22050, tools::Mp3Mode::mono, 48, 0, 20},
    {"joint16", 16000, tools::Mp3Mode::jointStereo, 32, 0, 20},
    {"stereo24", 24000, tools::Mp3Mode::stereo, 64, 0, 20},
    {"clicks44", 44100, tools::Mp3Mode::jointStereo, 128, 1, 20},
    {"clicks22", 22050, tools::Mp3Mode::mono, 32, 1, 20},
    {"lowrate44", 44100, tools::Mp3Mode::jointStereo, 32, 0, 20},
    {"tone48", 48000, tools::Mp3Mode::mono, 320, 2, 10},
};

// Names must be unique and hold only letters, digits or underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Files, Mp3Decode, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

}  // namespace
