/*
 * Checks the arithmetic on sample descriptions and mixed output: float to integer output, playback
 * position units, loop kinds, packet sizes and silence. The tests need no device or sound files;
 * pcm() builds a description in memory and each test then alters the fields it is about. Breaches
 * of a precondition are expected to end the process with a message, which the death tests run in a
 * child process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/sound/mixbuf.h"
#include "engine/sound/sampleinfo.h"

namespace {

SampleInfo pcm(int bits, int channels, int rate, int length) {
  SampleInfo s;
  s.setDefaults();
  strcpy(s.name, "probe");
  s.type = kSampleWavPcm;
  s.bits = bits;
  s.channels = channels;
  s.rate = rate;
  s.length = length;
  return s;
}

// Eight-bit output is unsigned around 128, so 0.5 gives 128 + 64 = 192, and 1.0 is held at 255
// instead of wrapping to 0. Sixteen-bit output is symmetric: -1.0 and anything below it give
// -32767, not -32768.
TEST(SoundSampleInfo, OutputConversionRoundsAndClamps) {
  struct Case {
    float in;
    int out8, out16;
  } cases[] = {{0.5f, 192, 16383}, {-1.0f, 0, -32767}, {1.0f, 255, 32767}, {-2.0f, 0, -32767},
               {0.0f, 128, 0},     {0.999f, 255, 32733}, {2.0f, 255, 32767}};
  for (const Case& c : cases) {
    uint8_t b[4] = {};
    int16_t w[2] = {};
    convertMixBufToOutput(&c.in, b, 8, 1, 2);
    convertMixBufToOutput(&c.in, w, 16, 1, 4);
    EXPECT_EQ(b[0], c.out8) << c.in;
    EXPECT_EQ(w[0], c.out16) << c.in;
  }
}

TEST(SoundSampleInfo, OutputConversionWritesStrideApart) {
  const float values[3] = {0.5f, -1.0f, 1.0f};
  int16_t out[6] = {7, 7, 7, 7, 7, 7};
  // The last argument is the step in bytes between outputs. With 4, the three 16-bit values land
  // at indices 0, 2 and 4, and index 1 keeps its 7, as the other channel of interleaved stereo
  // would.
  convertMixBufToOutput(values, out, 16, 3, 4);
  EXPECT_EQ(out[0], 16383);
  EXPECT_EQ(out[1], 7);
  EXPECT_EQ(out[2], -32767);
  EXPECT_EQ(out[4], 32767);
  EXPECT_DEATH(convertMixBufToOutput(values, out, 12, 1, 2), "convertMixBufToOutput - invalid bits: 12");
}

TEST(SoundSampleInfo, PositionUnits) {
  SampleInfo s = pcm(16, 1, 22050, 1000);
  // Conversion alone does not limit the result: 2 s at 22050 gives 44100 although the sample has
  // 1000 frames.
  EXPECT_DOUBLE_EQ(s.cvtPlaybackPos(2.0, kPosSeconds, kPosFrames), 44100.0);
  EXPECT_DOUBLE_EQ(s.cvtPlaybackPos(500.0, kPosFrames, kPosRelative), 0.5);
  EXPECT_DOUBLE_EQ(s.cvtPlaybackPos(0.25, kPosRelative, kPosFrames), 250.0);
  // Wrapped in a looping sample, clamped in a one-shot.
  EXPECT_DOUBLE_EQ(s.wrapPlaybackPos(2500.0, kPosFrames), 1000.0);
  s.loopStart[0] = 0;
  s.fixSegmentEnds();
  EXPECT_EQ(s.getLoopKind(), 1);
  EXPECT_DOUBLE_EQ(s.wrapPlaybackPos(2500.0, kPosFrames), 500.0);
  EXPECT_DOUBLE_EQ(s.wrapPlaybackPos(-0.25, kPosRelative), 0.75);
  SampleInfo unknown = pcm(16, 1, 22050, -1);
  EXPECT_DEATH(unknown.cvtPlaybackPos(0.5, kPosRelative, kPosFrames), "length of probe is not known");
}

TEST(SoundSampleInfo, LoopKinds) {
  SampleInfo s = pcm(16, 1, 22050, 100);
  EXPECT_EQ(s.getLoopKind(), 0);
  s.segmentEnd[0] = 50;
  EXPECT_TRUE(s.hasExoticLoop());
  // With the end back at the full length, the loop start of 10 is what makes this kind 2 and not a
  // loop of the whole sample.
  s.segmentEnd[0] = 100;
  s.loopStart[0] = 10;
  EXPECT_EQ(s.getLoopKind(), 2);
}

TEST(SoundSampleInfo, PacketArithmeticIn64Bits) {
  SampleInfo s = pcm(16, 2, 44100, 0);
  EXPECT_EQ(s.samplesToBytes(int64_t(1) << 31), int64_t(1) << 33);
  EXPECT_EQ(s.bytesToSamples(10), 2);
  s.type = kSampleWavAdpcm;
  s.bits = 4;  // 64 frames in 72 bytes for stereo
  // The second argument picks the rounding to whole packets: 100 frames are one packet of 72 bytes
  // rounded down (-1) and two, 144 bytes, rounded up (1).
  EXPECT_EQ(s.samplesToBytes(100, -1), 72);
  EXPECT_EQ(s.samplesToBytes(100, 1), 144);
  EXPECT_EQ(s.bytesToSamples(100, -1), 64);
  EXPECT_EQ(s.bytesToSamples(100, 1), 128);
  SampleInfo mono4 = pcm(4, 1, 22050, 0);
  mono4.type = kSampleWav4Bit;
  EXPECT_EQ(mono4.bytesToSamples(100), 0);  // no packet size, no division
}

TEST(SoundSampleInfo, SilenceByWidth) {
  uint8_t buffer[8];
  memset(buffer, 0x55, sizeof buffer);
  SampleInfo s8 = pcm(8, 1, 22050, 8);
  // The count is in frames: 4 frames of 8-bit mono fill bytes 0 to 3 and leave byte 4, while 2
  // frames of 16-bit stereo below fill all 8.
  fillSilence(buffer, &s8, 4);
  EXPECT_EQ(buffer[3], 128);
  EXPECT_EQ(buffer[4], 0x55);
  SampleInfo s16 = pcm(16, 2, 22050, 8);
  fillSilence(buffer, &s16, 2);
  EXPECT_EQ(buffer[7], 0);
  SampleInfo vag = s16;
  vag.type = kSampleVag;
  memset(buffer, 0x55, sizeof buffer);
  fillSilence(buffer, &vag, 28);
  EXPECT_EQ(buffer[0], 0x55);
}

}  // namespace
