// Spline weights and waveform controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/kvstream.h"
#include "engine/math/spline.h"
#include "engine/math/wavectrl.h"

namespace {

TEST(SplineBasis, WeightsAtTheEnds) {
  CSplineBasis b;
  CSplineBasis::compute(&b, 0, 0);
  // At the start of a segment only the second point counts, and the slope is half the distance
  // from the first point to the third.
  const float w0[4] = {0, 1, 0, 0}, d0[4] = {-0.5f, 0, 0.5f, 0};
  for (int i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(b.w[i], w0[i]);
    EXPECT_FLOAT_EQ(b.d[i], d0[i]);
  }
  // The last argument scales the slope by (1 - value) / 2: 0 gives the 0.5 above, 0.5 gives 0.25
  // here.
  CSplineBasis::compute(&b, 1, 0.5f);
  const float w1[4] = {0, 0, 1, 0}, d1[4] = {0, -0.25f, 0, 0.25f};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(b.w[i], w1[i], 1e-6f);
    EXPECT_NEAR(b.d[i], d1[i], 1e-6f);
  }
  // At 1 the outer points lose their influence, so the middle of the segment is a plain average of
  // the inner two.
  CSplineBasis::compute(&b, 0.5f, 1);
  EXPECT_FLOAT_EQ(b.w[1], 0.5f);
  EXPECT_FLOAT_EQ(b.w[2], 0.5f);
  EXPECT_EQ(b.w[0], 0.0f);
}

TEST(SplineBasis, IntegersAnglesAndVectors) {
  CSplineBasis b;
  CSplineBasis::compute(&b, 0.5f, 0);
  // The weights halfway are -1/16, 9/16, 9/16 and -1/16, so the sum is (-2 + 45 + 81 - 11) / 16 =
  // 7.06, returned as 7.
  EXPECT_EQ(CSplineBasis::evalInt(&b, 2, 5, 9, 11), 7);
  const float twoPi = 6.28318530717959f;
  // Angles more than half a turn from their neighbours are moved by a full turn first: 6.0 becomes
  // about -0.28, next to 0.2, so the curve does not swing the long way round.
  float expected = CSplineBasis::evalFloat(&b, 6.0f - twoPi, 0.2f, 0.4f, 6.5f - twoPi);
  EXPECT_FLOAT_EQ(CSplineBasis::evalAngle(&b, 6.0f, 0.2f, 0.4f, 6.5f), expected);
  CVector p0(0, 0, 0), p1(1, 2, 3), p2(3, 2, 1), p3(4, 4, 4), out;
  CSplineBasis::evalVector(&b, &out, &p0, &p1, &p2, &p3);
  EXPECT_FLOAT_EQ(out.y, CSplineBasis::evalFloat(&b, 0, 2, 2, 4));
}

CWaveformControl wave(int type, float base, float amplitude, float frequency, float phase) {
  return CWaveformControl{type, base, amplitude, frequency, phase};
}

TEST(WaveformControl, Shapes) {
  // Types 2 and 3 are opposite square waves: with base 1 and amplitude 3, a quarter of the way
  // through, type 2 gives 1 and type 3 gives 4. Type 1 at time -0.25 gives 0.75, so negative times
  // wrap into the cycle. Type 9 has no shape and gives its base.
  const struct {
    CWaveformControl w;
    float time, value;
  } cases[] = {
      {wave(2, 1, 3, 1, 0), 0.25f, 1.0f},  {wave(2, 1, 3, 1, 0), 0.75f, 4.0f},  {wave(3, 1, 3, 1, 0), 0.25f, 4.0f},
      {wave(4, 0, 1, 1, 0), 0.25f, 0.5f},  {wave(4, 0, 1, 1, 0), 0.75f, 0.5f},  {wave(4, 0, 1, 1, 0), 0.5f, 1.0f},
      {wave(1, 0, 1, 1, 0), -0.25f, 0.75f}, {wave(5, 0, 2, 1, 0), 0.5f, 2.0f},  {wave(5, 0, 2, 1, 0), 0.8f, 0.0f},
      {wave(6, 0, 2, 1, 0), 0.8f, 2.0f},   {wave(9, 7, 2, 1, 0), 0.3f, 7.0f},
      // 1.3 x 0.76923078f is 0.99999998 in double: a float of it rounds to 1, still the cycle's end.
      {wave(2, 1, 3, 1.3f, 0), 0.76923078f, 4.0f},
  };
  for (const auto& k : cases) EXPECT_NEAR(CWaveformControl::evaluate(&k.w, k.time), k.value, 1e-5f) << k.w.type;
  CWaveformControl zero;
  CWaveformControl::clear(&zero);
  EXPECT_TRUE(CWaveformControl::isAlwaysZero(&zero));
  // -0.0f equals zero as a float but has different bits, so the check has to compare values.
  CWaveformControl one = wave(3, 1, 5, -0.0f, 0);
  EXPECT_TRUE(CWaveformControl::isAlwaysOne(&one));
  // For type 0 only the base counts; amplitude, frequency and phase may differ. Once both are type
  // 1 the same differences make them unequal.
  CWaveformControl a = wave(0, 2, 1, 1, 0), b = wave(0, 2, 9, 9, 9);
  EXPECT_TRUE(CWaveformControl::equals(&a, &b));
  a.type = b.type = 1;
  EXPECT_FALSE(CWaveformControl::equals(&a, &b));
}

bool loadText(const std::string& text, CWaveformControl* w, char* reason) {
  std::string copy = text;
  CInStreamMemory stream(copy.data(), int(copy.size()));
  return CWaveformControl::loadText(w, &stream, reason);
}

TEST(WaveformControl, TextForm) {
  CWaveformControl w;
  char reason[kLoadReasonSize] = "";
  ASSERT_TRUE(loadText("// CWaveformControl\n1\n// type, base, amplitude, frequency, phase\n3, 1.5, 2, 0.5, 0.25\n",
                       &w, reason));
  EXPECT_EQ(w.type, 3);
  EXPECT_EQ(w.base, 1.5f);
  EXPECT_EQ(w.phase, 0.25f);
  // The first and third lines are skipped whatever they say, so a bare x will do. The version is
  // checked before the values are accepted.
  EXPECT_FALSE(loadText("x\n2\nx\n3, 1, 2, 3, 4\n", &w, reason));
  EXPECT_STREQ(reason, "Invalid CWaveformControl version number 2");
  EXPECT_FALSE(loadText("x\n1\nx\n3, 1, 2, 3\n", &w, reason));
  EXPECT_STREQ(reason, "Corrupt CWaveformControl");
  // A version that is not a number is reported as corrupt, not as a wrong version.
  EXPECT_FALSE(loadText("x\nv\n", &w, reason));
  EXPECT_STREQ(reason, "Corrupt CWaveformControl");
}

TEST(WaveformControl, BinaryForm) {
  // Four bytes of version, then the 20 bytes of the struct: one int and four floats.
  uint8_t bytes[24];
  int32_t version = 1;
  CWaveformControl src = wave(4, 1, 2, 3, 4), w;
  memcpy(bytes, &version, 4);
  memcpy(bytes + 4, &src, 20);
  CInStreamMemory stream(bytes, 24);
  CWaveformControl::loadBinary(&w, &stream);
  EXPECT_TRUE(CWaveformControl::equals(&w, &src));
  version = 2;
  memcpy(bytes, &version, 4);
  // The first stream has been read to its end, so the changed bytes need a new one. The binary
  // form has no reason buffer, and a wrong version ends the process.
  CInStreamMemory bad(bytes, 24);
  EXPECT_DEATH(CWaveformControl::loadBinary(&w, &bad), "Wrong CWaveformControl binary version");
}

}  // namespace
