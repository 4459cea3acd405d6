// Granules the encoder never writes (intensity stereo, mixed blocks), built bit by bit: the stereo
// step against the standard's formulas, whole frames against libmpg123.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/sound/mp3decoder.h"
#include "engine/sound/mp3huffman.h"
#include "engine/sound/mp3layer3.h"
#include "engine/sound/mp3tables.h"
#include "mp3support.h"
#include "testutil.h"
#include "tools/lib/files.h"

namespace {

using mp3::SChannelData;
using mp3::SFrameHeader;
using mp3::SGranuleInfo;
using mp3::SScaleFactors;

SFrameHeader jointHeader(int lsf, int modeExt) {
  SFrameHeader h = {};
  h.lsf = lsf;
  h.layer = 3;
  h.rateIndex = 0;
  h.mode = 1;
  h.modeExt = modeExt;
  h.channels = 2;
  return h;
}

// Left 1 + line / 1000 everywhere; right the same below `rightEnd`, 0 above.
void fillLong(SChannelData* left, SChannelData* right, int rightEnd) {
  for (int i = 0; i < 576; i++) {
    left->xr[i] = 1.0f + i / 1000.0f;
    right->xr[i] = i < rightEnd ? 0.5f - i / 2000.0f : 0.0f;
  }
  left->limit = 576;
  right->limit = rightEnd;
}

TEST(Mp3Stereo, IntensityLongBandsMpeg1) {
  for (int modeExt : {1, 3}) {
    SCOPED_TRACE(modeExt);
    SFrameHeader h = jointHeader(0, modeExt);
    const mp3::SBandTable& bands = mp3::kBands[0];
    SGranuleInfo g = {};
    SScaleFactors sf = {};
    for (int b = 0; b < 21; b++) sf.l[b] = (b * 5) % 8;  // 7 is no intensity position
    auto left = std::make_unique<SChannelData>(), right = std::make_unique<SChannelData>();
    fillLong(left.get(), right.get(), 100);  // the right channel ends inside band 13 (90..110)
    SChannelData l0 = *left, r0 = *right;
    mp3::jointStereo(h, g, sf, left.get(), right.get());
    for (int b = 0; b < 22; b++) {
      int pos = b < 21 ? sf.l[b] : sf.l[20];
      for (int i = bands.longStart[b]; i < bands.longStart[b + 1]; i++) {
        float el = l0.xr[i], er = r0.xr[i];
        if (b >= 14 && pos != 7) {
          double ratio = tan(pos * M_PI / 12);
          el = float(pos == 6 ? l0.xr[i] : l0.xr[i] * ratio / (1 + ratio));
          er = float(pos == 6 ? 0.0 : l0.xr[i] / (1 + ratio));
        } else if (modeExt & 2) {
          el = float((l0.xr[i] + r0.xr[i]) / sqrt(2.0));
          er = float((l0.xr[i] - r0.xr[i]) / sqrt(2.0));
        }
        ASSERT_NEAR(left->xr[i], el, 1e-5) << i;
        ASSERT_NEAR(right->xr[i], er, 1e-5) << i;
      }
    }
  }
}

TEST(Mp3Stereo, IntensityLowerSamplingRates) {
  SFrameHeader h = jointHeader(1, 1);
  const mp3::SBandTable& bands = mp3::kBands[3];
  for (int scale : {0, 1}) {
    SCOPED_TRACE(scale);
    SGranuleInfo g = {};
    SScaleFactors sf = {};
    sf.intensityScale = scale;
    for (int b = 0; b < 21; b++) {
      sf.l[b] = b % 9;
      sf.illegalL[b] = b == 17 ? sf.l[b] : 15;  // band 17 holds its group's largest value
    }
    auto left = std::make_unique<SChannelData>(), right = std::make_unique<SChannelData>();
    fillLong(left.get(), right.get(), 30);  // ends inside band 4 (24..30)
    SChannelData l0 = *left, r0 = *right;
    mp3::jointStereo(h, g, sf, left.get(), right.get());
    double io = scale ? 1 / sqrt(2.0) : pow(2.0, -0.25);
    for (int b = 0; b < 22; b++) {
      int pos = b < 21 ? sf.l[b] : sf.l[20];
      bool coded = b >= 5 && b != 17;
      for (int i = bands.longStart[b]; i < bands.longStart[b + 1]; i++) {
        double kl = 1, kr = 1;
        if (pos & 1)
          kl = pow(io, (pos + 1) / 2);
        else
          kr = pow(io, pos / 2);
        float el = coded ? float(l0.xr[i] * kl) : l0.xr[i];
        float er = coded ? float(l0.xr[i] * kr) : r0.xr[i];
        ASSERT_NEAR(left->xr[i], el, 1e-5) << i;
        ASSERT_NEAR(right->xr[i], er, 1e-5) << i;
      }
    }
  }
}

TEST(Mp3Stereo, IntensityShortWindowsEachFromTheirOwnTop) {
  SFrameHeader h = jointHeader(0, 1);
  const mp3::SBandTable& bands = mp3::kBands[0];
  SGranuleInfo g = {};
  g.windowSwitching = 1;
  g.blockType = 2;
  SScaleFactors sf = {};
  for (int b = 0; b < 12; b++)
    for (int w = 0; w < 3; w++) sf.s[b][w] = (b + w) % 7;
  auto left = std::make_unique<SChannelData>(), right = std::make_unique<SChannelData>();
  // Window w of the right channel ends in band 2 + 3w; values are window minor after reordering.
  const int lastBand[3] = {2, 5, 8};
  for (int i = 0; i < 576; i++) {
    int w = i % 3, line = i / 3, b = 0;
    while (bands.shortStart[b + 1] <= line) b++;
    left->xr[i] = 1.0f;
    right->xr[i] = b <= lastBand[w] ? 0.25f : 0.0f;
  }
  left->limit = right->limit = 576;
  SChannelData l0 = *left;
  mp3::jointStereo(h, g, sf, left.get(), right.get());
  for (int i = 0; i < 576; i++) {
    int w = i % 3, line = i / 3, b = 0;
    while (bands.shortStart[b + 1] <= line) b++;
    int pos = b < 12 ? sf.s[b][w] : sf.s[11][w];
    double ratio = tan(pos * M_PI / 12);
    bool coded = b > lastBand[w];
    float el = coded ? float(pos == 6 ? 1.0 : ratio / (1 + ratio)) : 1.0f;
    float er = coded ? float(pos == 6 ? 0.0 : 1 / (1 + ratio)) : 0.25f;
    ASSERT_NEAR(left->xr[i], el * l0.xr[i], 1e-5) << i;
    ASSERT_NEAR(right->xr[i], er, 1e-5) << i;
  }
}

// A mixed block whose right channel holds values only in its long part: the short part is
// intensity coded throughout and the long part above the last value. At 22.05 kHz the long part
// is six bands (36 values).
TEST(Mp3Stereo, IntensityMixedBlockLowerSamplingRates) {
  SFrameHeader h = jointHeader(1, 1);
  const mp3::SBandTable& bands = mp3::kBands[3];
  SGranuleInfo g = {};
  g.windowSwitching = 1;
  g.blockType = 2;
  g.mixed = 1;
  SScaleFactors sf = {};
  for (int b = 0; b < 22; b++) sf.l[b] = 2, sf.illegalL[b] = 7;
  for (int b = 0; b < 13; b++) {
    sf.illegalS[b] = 7;
    for (int w = 0; w < 3; w++) sf.s[b][w] = 1;
  }
  auto left = std::make_unique<SChannelData>(), right = std::make_unique<SChannelData>();
  for (int i = 0; i < 576; i++) {
    left->xr[i] = 1.0f;
    right->xr[i] = i < 14 ? 0.5f : 0.0f;  // ends in long band 2 (12..18)
  }
  left->limit = right->limit = 576;
  mp3::jointStereo(h, g, sf, left.get(), right.get());
  double io = pow(2.0, -0.25);
  for (int i = 0; i < 576; i++) {
    // Long bands 3..5 at position 2 (right scaled), the short part at position 1 (left scaled).
    bool longPart = i < bands.longStart[6];
    double el = 1, er = i < 14 ? 0.5 : 0.0;
    if (longPart && i >= bands.longStart[3]) er = io;
    if (!longPart) el = io, er = 1;
    ASSERT_NEAR(left->xr[i], el, 1e-6) << i;
    ASSERT_NEAR(right->xr[i], er, 1e-6) << i;
  }
}

// ---------------------------------------------------------------------------------------------
// Whole frames written bit by bit: MPEG-1 Layer III, 44.1 kHz, 128 kbit/s, 417 bytes a frame,
// every frame's main data in the frame itself. Spectral values are -1, 0 or 1 (Huffman table 1).

class CBitWriter {
 public:
  void put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; i--) {
      if (count_ % 8 == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= uint8_t(0x80 >> (count_ % 8));
      count_++;
    }
  }
  int count() const { return count_; }
  std::vector<uint8_t> bytes;

 private:
  int count_ = 0;
};

struct SGranuleFields {
  int blockType = 0;  // 0 long, 2 short
  int mixed = 0;
  int globalGain = 190;
  int subblockGain[3] = {0, 0, 0};
  int scalefacCompress = 15;  // slen 4 / 3
  int scalefacScale = 0;
  int l[22] = {};
  int s[13][3] = {};
  std::vector<int> values;  // decoded order, an even count of -1, 0, 1
  // Lower sampling rates: scalefac_compress (9 bits), the lengths it implies and the factors in
  // the order they are written.
  int lsfSlen[4] = {};
  int lsfCounts[4] = {};
  std::vector<int> lsfFactors;
};

void writeScalefactorsMpeg1(const SGranuleFields& g, CBitWriter* w) {
  int slen1 = mp3::kSlen[0][g.scalefacCompress], slen2 = mp3::kSlen[1][g.scalefacCompress];
  if (g.blockType == 2) {
    int sfb = 0;
    if (g.mixed) {
      for (int b = 0; b < 8; b++) w->put(uint32_t(g.l[b]), slen1);
      sfb = 3;
    }
    for (; sfb < 12; sfb++)
      for (int k = 0; k < 3; k++) w->put(uint32_t(g.s[sfb][k]), sfb < 6 ? slen1 : slen2);
  } else {
    for (int b = 0; b < 21; b++) w->put(uint32_t(g.l[b]), b < 11 ? slen1 : slen2);
  }
}

void writeGranuleMain(const SGranuleFields& g, CBitWriter* w, bool lsf) {
  if (lsf) {
    size_t n = 0;
    for (int k = 0; k < 4; k++)
      for (int i = 0; i < g.lsfCounts[k]; i++) w->put(uint32_t(g.lsfFactors[n++]), g.lsfSlen[k]);
  } else {
    writeScalefactorsMpeg1(g, w);
  }
  for (size_t i = 0; i < g.values.size(); i += 2) {
    int x = g.values[i], y = g.values[i + 1];
    uint32_t code = mp3::kCodes1[std::abs(x) * 2 + std::abs(y)];
    w->put(code & 0xFFFFFF, int(code >> 24));
    if (x) w->put(x < 0, 1);
    if (y) w->put(y < 0, 1);
  }
}

// lsf: 22.05 kHz at 64 kbit/s, 208 bytes and one granule a frame.
std::vector<uint8_t> buildFrame(int modeExt, const std::vector<SGranuleFields>& granules /* [gr * 2 + ch] */,
                                bool lsf = false) {
  CBitWriter f;
  f.put(lsf ? 0xFFF380 : 0xFFFB90, 24);
  f.put(uint32_t(1 << 6 | modeExt << 4), 8);
  int count = lsf ? 2 : 4, frameBytes = lsf ? 208 : 417;
  CBitWriter main[4];
  for (int i = 0; i < count; i++) writeGranuleMain(granules[size_t(i)], &main[i], lsf);
  f.put(0, lsf ? 8 : 9);  // main data begin
  f.put(0, lsf ? 2 : 3);
  if (!lsf) f.put(0, 8);  // scfsi
  for (int i = 0; i < count; i++) {
    const SGranuleFields& g = granules[size_t(i)];
    f.put(uint32_t(main[i].count()), 12);
    f.put(uint32_t(g.values.size() / 2), 9);
    f.put(uint32_t(g.globalGain), 8);
    f.put(uint32_t(g.scalefacCompress), lsf ? 9 : 4);
    if (g.blockType) {
      f.put(1, 1);
      f.put(uint32_t(g.blockType), 2);
      f.put(uint32_t(g.mixed), 1);
      f.put(1, 5);
      f.put(1, 5);
      for (int k = 0; k < 3; k++) f.put(uint32_t(g.subblockGain[k]), 3);
    } else {
      f.put(0, 1);
      f.put(1, 5), f.put(1, 5), f.put(1, 5);
      f.put(7, 4), f.put(7, 3);
    }
    if (!lsf) f.put(0, 1);  // preflag
    f.put(uint32_t(g.scalefacScale), 1);
    f.put(0, 1);  // count1 table A; there are no quadruples
  }
  for (int i = 0; i < count; i++)
    for (int b = 0; b < main[i].count(); b++) f.put((main[i].bytes[size_t(b / 8)] >> (7 - b % 8)) & 1, 1);
  EXPECT_LE(f.count(), frameBytes * 8);
  while (f.count() < frameBytes * 8) f.put(0, 1);
  return f.bytes;
}

// Intensity positions (the right channel's factors) stay within 0..7: an encoder writes no other.
SGranuleFields randomGranule(uint32_t* seed, int blockType, int mixed, int count, bool intensityRight) {
  auto next = [seed](int n) {
    *seed = *seed * 1664525u + 1013904223u;
    return int((*seed >> 8) % uint32_t(n));
  };
  SGranuleFields g;
  g.blockType = blockType;
  g.mixed = mixed;
  g.globalGain = 180 + next(20);
  for (int k = 0; k < 3; k++) g.subblockGain[k] = next(3);
  g.scalefacScale = next(2);
  int wide = intensityRight ? 8 : 16;
  for (int b = 0; b < 21; b++) g.l[b] = next(b < 11 ? wide : 8);
  for (int b = 0; b < 12; b++)
    for (int k = 0; k < 3; k++) g.s[b][k] = next(b < 6 ? wide : 8);
  g.values.resize(size_t(count));
  for (int& v : g.values) v = next(3) - 1;
  return g;
}

class Mp3ConstructedFrames : public ::testing::Test {
 protected:
  // Decodes the frames with both decoders and compares.
  void compare(const std::vector<uint8_t>& bytes, const char* name, int channels = 2) {
    std::string path = dir / "built.mp3";
    ASSERT_TRUE(tools::writeFile(path, bytes.data(), bytes.size()));
    testutil::LogCapture log;
    auto d = std::make_unique<CMp3Decoder>();
    ASSERT_TRUE(d->open(path.c_str(), true));
    std::vector<int16_t> ours;
    int16_t out[1152 * 2];
    for (int32_t n; (n = d->readPcm(out, 1152, false)) > 0;) ours.insert(ours.end(), out, out + n * channels);
    EXPECT_EQ(log.text().find("SOUND"), std::string::npos) << log.text();
    testutil::SPcm ref = testutil::referenceDecode(path);
    ASSERT_EQ(ours.size(), ref.samples.size());
    testutil::SPcmDifference diff = testutil::comparePcm(ours.data(), ref.samples.data(), ours.size());
    printf("[ %s ] max %d LSB, rms %.3f LSB\n", name, diff.maximum, diff.rms);
    EXPECT_LE(diff.maximum, 192);
    EXPECT_LE(diff.rms, 16.0);
  }
  testutil::TempFolder dir;
  testutil::StandInReader reader;
};

TEST_F(Mp3ConstructedFrames, MixedAndShortBlocks) {
  uint32_t seed = 9;
  std::vector<uint8_t> bytes;
  for (int frame = 0; frame < 12; frame++) {
    std::vector<SGranuleFields> granules;
    for (int i = 0; i < 4; i++) {
      int kind = (frame + i) % 3;  // long, short, mixed
      granules.push_back(randomGranule(&seed, kind ? 2 : 0, kind == 2, 120, false));
    }
    std::vector<uint8_t> f = buildFrame(0, granules);
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  compare(bytes, "mixed");
}

TEST_F(Mp3ConstructedFrames, IntensityAndMidSide) {
  uint32_t seed = 21;
  std::vector<uint8_t> bytes;
  for (int frame = 0; frame < 12; frame++) {
    std::vector<SGranuleFields> granules;
    int kind = frame % 3;
    for (int gr = 0; gr < 2; gr++) {
      SGranuleFields left = randomGranule(&seed, kind ? 2 : 0, kind == 2, 200, false);
      // The right channel stops early: intensity coding covers the rest.
      SGranuleFields right = randomGranule(&seed, kind ? 2 : 0, kind == 2, 40 + 20 * frame % 80, true);
      granules.push_back(left);
      granules.push_back(right);
    }
    std::vector<uint8_t> f = buildFrame(frame & 1 ? 3 : 1, granules);
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  compare(bytes, "intensity");
}

// Lower sampling rates: the right channel's factors are intensity positions with their own
// length tables (scalefac_compress / 2 from 0, 180 and 244 on). libmpg123 departs from the
// standard where a position holds its length's largest value (it keys on 7) and in the long part
// of mixed blocks (it takes 8 long bands), so the frames keep clear of both; the formula test
// above covers the largest value.
TEST_F(Mp3ConstructedFrames, IntensityAtLowerSamplingRates) {
  struct SCoding {
    int sfc;
    int slen[4];
    int table;
  };
  // Left: 2, 2, 1, 1 bits; right: one coding from each of the three intensity tables.
  const SCoding left = {(12 << 4) | (1 << 2) | 1, {2, 2, 1, 1}, 0};
  const SCoding right[3] = {{2 * 93 + 1, {2, 3, 3, 0}, 3}, {2 * (180 + 0x16) + 0, {1, 1, 2, 0}, 4},
                            {2 * (244 + 7) + 1, {2, 1, 0, 0}, 5}};
  uint32_t seed = 33;
  std::vector<uint8_t> bytes;
  for (int frame = 0; frame < 18; frame++) {
    int kind = frame % 2;  // long, short
    std::vector<SGranuleFields> granules;
    for (int ch = 0; ch < 2; ch++) {
      const SCoding& c = ch ? right[(frame / 3) % 3] : left;
      SGranuleFields g = randomGranule(&seed, kind ? 2 : 0, kind == 2, ch ? 24 : 80, ch == 1);
      g.scalefacCompress = c.sfc;
      for (int k = 0; k < 4; k++) {
        g.lsfSlen[k] = c.slen[k];
        g.lsfCounts[k] = mp3::kLsfGroupCounts[c.table][kind][k];
        for (int i = 0; i < g.lsfCounts[k]; i++) {
          seed = seed * 1664525u + 1013904223u;
          int values = (1 << c.slen[k]) - (ch && c.slen[k] ? 1 : 0);
          g.lsfFactors.push_back(int((seed >> 8) % uint32_t(values)));
        }
      }
      granules.push_back(g);
    }
    std::vector<uint8_t> f = buildFrame((frame / 2) & 1 ? 3 : 1, granules, true);
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  compare(bytes, "lsf intensity");
}

}  // namespace
