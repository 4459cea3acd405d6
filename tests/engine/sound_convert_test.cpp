/*
 * Checks how sample memory changes between PCM formats, first the sign flip alone, then full
 * conversions of bits, channels, rate and sign. The conversions run from one table whose expected
 * bytes are written by hand, so a failure names its case. Both parts compare raw bytes, with
 * 16-bit values laid out in the host's order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/sound/sampleconvert.h"

namespace {

TEST(SampleSign, FlipsTheTopBitOfEachSample) {
  uint8_t bytes[] = {0x00, 0x80, 0x7F, 0xFF};
  // The count is 3 of 4 samples, so the last 0xFF has to survive; a flip would have made it 0x7F.
  flipSampleSign8(bytes, 3);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x80, 0x00, 0xFF, 0xFF}));
  int16_t words[] = {0, -32768, 1000, 7};
  flipSampleSign16(words, 3);
  EXPECT_EQ(uint16_t(words[0]), 0x8000);
  EXPECT_EQ(words[1], 0);
  EXPECT_EQ(uint16_t(words[2]), 0x83E8);
  EXPECT_EQ(words[3], 7);
}

std::vector<uint8_t> bytesOf16(std::vector<int16_t> v) {
  std::vector<uint8_t> b(v.size() * 2);
  memcpy(b.data(), v.data(), b.size());
  return b;
}

TEST(SampleConvert, FormatsTable) {
  const SSampleFormat s16 = {16, 1, 22050, 1}, st16 = {16, 2, 22050, 1}, u8 = {8, 1, 22050, 0},
                      s8 = {8, 1, 22050, 1}, s16half = {16, 1, 11025, 1}, st16u = {16, 2, 22050, 0};
  const struct Case {
    const char* name;
    SSampleFormat from;
    std::vector<uint8_t> source;
    SSampleFormat to;
    // Counts output frames, not source frames: doubling the rate asks for 4 from a source of 2,
    // halving it asks for 2 from a source of 4.
    int count;
    std::vector<uint8_t> want;
  } cases[] = {
      {"same format copies", s16, bytesOf16({1, -2, 300}), s16, 3, bytesOf16({1, -2, 300})},
      {"16 to 8 keeps the high byte, signed to unsigned flips", s16, bytesOf16({0x1234, -256, 0}), u8, 3,
       {0x92, 0x7F, 0x80}},
      {"8 to 16 shifts left by 8", s8, {0x01, 0xFF}, s16, 2, bytesOf16({0x0100, -256})},
      {"unsigned 8 to signed 8 flips only", u8, {0x80, 0x00}, s8, 2, {0x00, 0x80}},
      {"stereo to mono averages", st16, bytesOf16({100, 300, -100, -301}), s16, 2, bytesOf16({200, -200})},
      {"mono to stereo duplicates", s16, bytesOf16({5, -6}), st16, 2, bytesOf16({5, 5, -6, -6})},
      {"twice the rate repeats each source frame", s16half, bytesOf16({10, 20}), s16, 4,
       bytesOf16({10, 10, 20, 20})},
      {"half the rate takes every other source frame", s16, bytesOf16({1, 2, 3, 4}), s16half, 2,
       bytesOf16({1, 3})},
      {"signed stereo to unsigned stereo", st16, bytesOf16({0, -1}), st16u, 1,
       bytesOf16({int16_t(0x8000), 0x7FFF})},
  };
  for (const Case& c : cases) {
    // The filler 0xCD shows up in the comparison if the conversion writes fewer bytes than the
    // case wants.
    std::vector<uint8_t> out(c.want.size(), 0xCD);
    convertSampleFormat(c.from, c.source.data(), c.to, out.data(), c.count);
    EXPECT_EQ(out, c.want) << c.name;
  }
}

}  // namespace
