// Where the audio starts: files as encoders and tagging programs write them, with an ID3v2 tag
// ahead of the frames (its UTF-16 byte-order mark looks like a sync), the encoder's information
// frame, or MPEG-2.5 frames the decoder refuses. Rate and length are checked against libmpg123.
#include <gtest/gtest.h>

#include <memory>

#include "engine/sound/mp3decoder.h"
#include "mp3support.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "tools/lib/id3writer.h"
#include "tools/lib/mp3writer.h"

namespace {

struct SSyncCase {
  const char* name;
  int rate;
  tools::Mp3Mode mode;
  bool vbr;
  bool infoFrame;
  int tagVersion;  // 0: no tag
  bool tagFooter;
  int tagPadding;
  const char* error;  // the decoder refuses the file with this error; null when it plays
};
void PrintTo(const SSyncCase& c, std::ostream* os) { *os << c.name; }


class Mp3Sync : public ::testing::TestWithParam<SSyncCase> {
 protected:
  testutil::TempFolder dir;
  testutil::StandInReader reader;
};

TEST_P(Mp3Sync, RateAndLengthAgreeWithTheReferenceDecoder) {
  const SSyncCase& c = GetParam();
  int channels = c.mode == tools::Mp3Mode::mono ? 1 : 2;
  int frames = c.rate;  // one second
  std::vector<int16_t> pcm = tools::makeSweep(c.rate, channels, frames, 100, c.rate / 3, 3);
  tools::SMp3Options options;
  options.rate = c.rate;
  options.mode = c.mode;
  options.vbr = c.vbr;
  options.bitrate = c.rate < 16000 ? 16 : 64;
  options.infoFrame = c.infoFrame;
  tools::SMp3Written written;
  ASSERT_TRUE(tools::encodeMp3(pcm.data(), frames, options, &written));
  std::vector<uint8_t> bytes;
  if (c.tagVersion) {
    tools::SId3Tag tag;
    tag.version = c.tagVersion;
    tag.footer = c.tagFooter;
    tag.padding = c.tagPadding;
    bytes = tools::makeId3v2Tag(tag);
  }
  bytes.insert(bytes.end(), written.bytes.begin(), written.bytes.end());
  std::string path = dir / "song.mp3";
  ASSERT_TRUE(tools::writeFile(path, bytes.data(), bytes.size()));
  testutil::SPcm ref = testutil::referenceDecode(path);
  ASSERT_EQ(ref.rate, c.rate);  // the fixture is what the case says
  ASSERT_EQ(ref.channels, channels);

  testutil::LogCapture log;
  auto d = std::make_unique<CMp3Decoder>();
  if (c.error) {
    EXPECT_FALSE(d->open(path.c_str(), true)) << "opened at " << d->rate << " Hz";
    EXPECT_NE(log.text().find(c.error), std::string::npos) << log.text();
    // Opened without reading the header (the sample table gives rate and channels), no frame comes.
    ASSERT_TRUE(d->open(path.c_str(), false));
    int16_t out[1152 * 2];
    EXPECT_EQ(d->readPcm(out, 1152, false), -1);
    return;
  }
  ASSERT_TRUE(d->open(path.c_str(), true));
  EXPECT_EQ(d->rate, uint32_t(c.rate));
  EXPECT_EQ(d->channels, uint32_t(channels));
  std::vector<int16_t> ours = testutil::decodeAll(*d, 1000);
  EXPECT_EQ(log.text().find("SOUND"), std::string::npos) << log.text();
  EXPECT_EQ(ours.size(), ref.samples.size());
  EXPECT_EQ(int(ours.size()) / channels, written.pcmFrames);
  testutil::SPcmDifference diff =
      testutil::comparePcm(ours.data(), ref.samples.data(), std::min(ours.size(), ref.samples.size()));
  EXPECT_LE(diff.maximum, 192);  // the decoder's usual distance from a full decode
  EXPECT_LE(diff.rms, 16.0);
  // Decoding that never waits for the disk finds the same start.
  ASSERT_TRUE(d->seek(0));
  EXPECT_EQ(testutil::decodeAll(*d, 1000, true), ours);
  EXPECT_EQ(d->countFrames(), written.pcmFrames);
}

const SSyncCase kSyncCases[] = {
    // Synchsafe sizes above 127 bytes; v2.4 adds a footer behind the stated size.
    {"tagged", 44100, tools::Mp3Mode::jointStereo, false, false, 3, false, 300, nullptr},
    {"taggedFooter", 44100, tools::Mp3Mode::jointStereo, false, false, 4, true, 200, nullptr},
    // Longer than the read buffers: the tag is passed without being read.
    {"taggedLong", 22050, tools::Mp3Mode::mono, false, false, 3, false, 150000, nullptr},
    {"infoFrame", 44100, tools::Mp3Mode::stereo, false, true, 0, false, 0, nullptr},
    {"xingFrame", 22050, tools::Mp3Mode::mono, true, true, 0, false, 0, nullptr},
    {"taggedInfoFrame", 48000, tools::Mp3Mode::jointStereo, false, true, 3, false, 500, nullptr},
    {"mpeg25", 8000, tools::Mp3Mode::mono, false, false, 0, false, 0,
     "MPEG-2.5 frames (8, 11.025 and 12 kHz) are not supported.  File: "},
    {"mpeg25Stereo", 11025, tools::Mp3Mode::jointStereo, false, false, 3, false, 300,
     "MPEG-2.5 frames (8, 11.025 and 12 kHz) are not supported.  File: "},
};

INSTANTIATE_TEST_SUITE_P(Files, Mp3Sync, ::testing::ValuesIn(kSyncCases),
                         [](const ::testing::TestParamInfo<SSyncCase>& info) { return std::string(info.param.name); });

}  // namespace
