// Materials: the binary and text forms, apply, and the animated texture transform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/timer.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "engine/render/material.h"
#include "engine/render/renderapi.h"
#include "golden/softframe_fixture.h"
#include "engine/base/settings.h"

namespace {

// Records what reaches the renderer hooks, in order, so tests can compare whole call lists. It is
// a global because the hooks are plain functions with no object to write to.
struct SApiLog {
  std::vector<std::string> calls;
  float matrix[8];
  bool matrixOff = false;
} gLog;

// A null pointer is the request to switch the transform off. Otherwise the eight floats, two rows
// of four, are copied so that a test can read them after apply has returned.
int logMatrix(const float* m) {
  if (m) {
    memcpy(gLog.matrix, m, sizeof gLog.matrix);
    gLog.calls.push_back("matrix");
  } else {
    gLog.calls.push_back("matrix off");
  }
  return 1;
}
// Only the stage is logged; the texture's number is left out of the entry.
int logSetTexture(int, int stage) {
  gLog.calls.push_back("texture " + std::to_string(stage));
  return 1;
}
int logAddress(int mode, int stage) {
  gLog.calls.push_back("address " + std::to_string(mode) + " " + std::to_string(stage));
  return 1;
}

// Materials bind through the texture cache; the textures they name are small 32-bit ones.
class Material : public golden::SoftFrame {
 protected:
  // The layer switches, blending and texture transform are global state that outlives a test, so
  // each is put back to a known value here. Specular starts on and bump off, which the
  // cacheTextures test relies on.
  void SetUp() override {
    SoftFrame::SetUp();
    golden::installWhite();
    for (const char* name : {"BASE.TIF", "BUMP.TIF", "SPEC.TIF"})
      golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return 0xFF808080u; }));
    gLog = SApiLog{};
    gSpecularLayerOn = 1;
    gBumpMapFlag = 0;
    CMini3D::disableAlphaBlend();
    setTextureMatrix(nullptr);
  }
  // Routes renderer calls into gLog. Tests that look only at CMini3D state, bind counts or
  // computed transforms do not need it.
  void withRenderer() {
    gRenderApi.APIDLLsetTextureMatrix = logMatrix;
    gRenderApi.APIDLLsetTexture = logSetTexture;
    gRenderApi.APIDLLsetTextureAddress = logAddress;
    gRenderReady = 1;
  }
};

// A waveform of type 0 with the value as its base, for holding one parameter still.
CWaveformControl constant(float value) { return CWaveformControl{0, value, 0, 1, 0}; }

TEST_F(Material, ClearedMaterialAppliesNeutralState) {
  CMaterial m;
  EXPECT_EQ(m.columns, 1);
  EXPECT_EQ(m.uScale.base, 1.0f);
  EXPECT_TRUE(CWaveformControl::isConstant(&m.rotation));
  // A stale value, so that the 0 expected below can only come from apply.
  CMini3D::setAlphaRef(77);
  withRenderer();
  setTextureMatrix(gLog.matrix);  // a transform left on by an earlier material
  // Drops the entry that the line above has just logged, leaving only the calls made by apply.
  gLog.calls.clear();
  m.apply();
  EXPECT_EQ(CMini3D::getAlphaRef(), 0);
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
  // Nothing bound on stage 0 (no name), white on stage 4, address mode 0, transform off.
  EXPECT_STREQ(getStageTexture(4)->name, "WHITE.TIF");
  const std::vector<std::string> expected = {"address 0 0", "matrix off"};
  // The whole list is compared, so an extra call, such as a texture set on stage 0, fails as well
  // as a missing or reordered one.
  EXPECT_EQ(gLog.calls, expected);
}

TEST_F(Material, KindChoosesAlphaTreatment) {
  const struct {
    int kind, reference, blend;
  } cases[] = {{1, 248, 1}, {8, 0, 1}, {0, 0, 0}};
  for (const auto& k : cases) {
    // Both settings start at values that would show a missing write: blending is off, so kinds 1
    // and 8 have to turn it on, and the reference of 5 matches none of the expected ones.
    CMini3D::disableAlphaBlend();
    CMini3D::setAlphaRef(5);
    CMaterial m;
    m.kind = k.kind;
    m.apply();
    EXPECT_EQ(CMini3D::getAlphaRef(), k.reference) << k.kind;
    EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), k.blend) << k.kind;
  }
}

TEST_F(Material, FlipbookCellCentre) {
  CMaterial m;
  m.flags = CMaterial::kFlagFlipbook;
  m.columns = 4;
  m.rows = 2;
  // Four columns by two rows make 8 cells, and 0.6 * 8 = 4.8 falls in cell 4. Its centre is (0 +
  // 0.5) / 4 = 0.125 across and (1 + 0.5) / 2 = 0.75 down.
  m.frame = constant(0.6f);
  float t[8];
  m.getTextureTransform(0.0f, t);
  // The texture centre lands on cell 4: column 0, row 1.
  EXPECT_FLOAT_EQ(t[0] * 0.5f + t[1] * 0.5f + t[3], 0.125f);
  EXPECT_FLOAT_EQ(t[4] * 0.5f + t[5] * 0.5f + t[7], 0.75f);
  EXPECT_EQ(t[2], 0.0f);
  EXPECT_EQ(t[6], 0.0f);

  // A flipbook stepping with time moves from cell to cell.
  m.frame = CWaveformControl{CWaveformControl::kSaw, 0, 1, 1, 0};
  // 0.9 * 8 = 7.2 gives cell 7, whose centre across is (3 + 0.5) / 4 = 0.875.
  m.getTextureTransform(0.9f, t);
  EXPECT_FLOAT_EQ(t[0] * 0.5f + t[3], 0.875f);  // cell 7: column 3
  EXPECT_FLOAT_EQ(t[5] * 0.5f + t[7], 0.75f);

  // Just before the cycle's end the last cell shows, never a row past the grid.
  m.columns = m.rows = 2;
  // 0.76923078 * 1.3 comes so close to 1 that rounding may reach it, and 1 * 4 would name cell 4,
  // in a third row that a 2 by 2 grid does not have.
  m.frame = CWaveformControl{CWaveformControl::kSaw, 0, 1, 1.3f, 0};
  m.getTextureTransform(0.76923078f, t);
  EXPECT_FLOAT_EQ(t[0] * 0.5f + t[3], 0.75f);  // cell 3: column 1, row 1
  EXPECT_FLOAT_EQ(t[5] * 0.5f + t[7], 0.75f);

  // Zero cells from a file count as one rather than dividing by zero.
  m.columns = m.rows = 0;
  m.getTextureTransform(0.9f, t);
  EXPECT_FLOAT_EQ(t[0], 1.0f);
}

// The angle is in degrees. At 90 the rows become u' = -v + t[3] and v' = u + t[7], so keeping
// (0.5, 0.5) in place takes offsets of 1 and 0.
TEST_F(Material, RotationKeepsTheCentre) {
  CMaterial m;
  m.flags = CMaterial::kFlagRotate;
  m.rotation = constant(90.0f);
  float t[8];
  m.getTextureTransform(0.0f, t);
  EXPECT_NEAR(t[0], 0.0f, 1e-5f);  // cos 90 degrees in floats
  EXPECT_FLOAT_EQ(t[1], -1.0f);
  EXPECT_FLOAT_EQ(t[4], 1.0f);
  EXPECT_NEAR(t[0] * 0.5f + t[1] * 0.5f + t[3], 0.5f, 1e-6f);
  EXPECT_NEAR(t[4] * 0.5f + t[5] * 0.5f + t[7], 0.5f, 1e-6f);
}

TEST_F(Material, AnyTransformFlagSetsTheMatrixAtTheGameTime) {
  withRenderer();
  CMaterial m;
  m.flags = CMaterial::kFlagTransform;
  m.apply();
  const float identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  // memcmp compares bits, so even a -0 in the matrix would fail here.
  EXPECT_EQ(memcmp(gLog.matrix, identity, sizeof identity), 0);

  m.flags = CMaterial::kFlagScroll;
  // A saw of frequency 0.5 has reached 0.5 at game time 1, and scroll lands in the offset slot of
  // the first row, index 3.
  m.uScroll = CWaveformControl{CWaveformControl::kSaw, 0, 1, 0.5f, 0};
  gGameTime = 1.0f;
  m.apply();
  EXPECT_FLOAT_EQ(gLog.matrix[3], 0.5f);
  // The clock is global, so it goes back to 0 for the tests that follow.
  gGameTime = 0.0f;
}

TEST_F(Material, CacheTexturesFollowsTheSwitches) {
  CMaterial m;
  strcpy(m.base.name, "BASE.TIF");
  strcpy(m.bump.name, "BUMP.TIF");
  strcpy(m.specular.name, "SPEC.TIF");
  // The bind clock moves on by one for each texture bound, so its difference counts binds without
  // naming which textures they were.
  int before = textureBindClock();
  m.cacheTextures();
  EXPECT_EQ(textureBindClock() - before, 2);  // base and specular
  gSpecularLayerOn = 0;
  gBumpMapFlag = 1;
  before = textureBindClock();
  m.cacheTextures();
  EXPECT_EQ(textureBindClock() - before, 2);  // base and bump
}

// The binary form is a four-byte version followed by the raw bytes of CMaterial, so adding, moving
// or resizing a field of the class changes the file format.
std::vector<uint8_t> binaryMaterial(int32_t version, const CMaterial& m) {
  std::vector<uint8_t> bytes(4 + sizeof m);
  memcpy(bytes.data(), &version, 4);
  memcpy(bytes.data() + 4, &m, sizeof m);
  return bytes;
}

TEST_F(Material, BinaryForm) {
  CMaterial src;
  src.kind = 8;
  strcpy(src.base.name, "base.tif");
  // The two stored indices fare differently on loading: the base one is reset to 0, while the bump
  // one keeps its 12.
  src.base.index = 33;
  src.bump.index = 12;
  memset(src.specular.name, 'x', sizeof src.specular.name);  // no terminator in the file
  src.flags = CMaterial::kFlagRotate;
  src.rotation = CWaveformControl{3, 1, 2, 3, 4};
  src.columns = 3;
  std::vector<uint8_t> bytes = binaryMaterial(7, src);
  CInStreamMemory stream(bytes.data(), int(bytes.size()));
  CMaterial m;
  m.loadBinary(&stream);
  EXPECT_EQ(m.kind, 8);
  EXPECT_STREQ(m.base.name, "base.tif");
  EXPECT_EQ(m.base.index, 0);
  EXPECT_EQ(m.bump.index, 12);
  // The name array is full of x, so the loader has to end it itself, at 63 characters; without
  // that strlen would run on into the next field.
  EXPECT_EQ(strlen(m.specular.name), 63u);
  EXPECT_TRUE(CWaveformControl::equals(&m.rotation, &src.rotation));
  EXPECT_EQ(m.columns, 3);

  std::vector<uint8_t> wrong = binaryMaterial(6, src);
  CInStreamMemory bad(wrong.data(), int(wrong.size()));
  EXPECT_DEATH(m.loadBinary(&bad), "CMaterial::loadBinary - Wrong version 6");
}

// Goes through tryLoadText, which reports a refusal as false with a reason, where loadText ends
// the process.
bool readText(const std::string& text, CMaterial* m, char* reason) {
  std::string copy = text;
  CInStreamMemory stream(copy.data(), int(copy.size()));
  return m->tryLoadText(&stream, reason);
}

// The start of a waveform block: a free text line, the version, another free text line. Callers
// put a label line before it and the line of five numbers after it.
const char kWave[] = "// control\n1\n// values\n";

TEST_F(Material, TextForms) {
  CMaterial m;
  char reason[kLoadReasonSize] = "";
  // The oldest form has no version line: five numbers, of which the fourth is the kind, then an
  // unquoted name whose leading blanks are skipped.
  ASSERT_TRUE(readText("0.5,0.5,0.5,1,0,  stone.tif\n", &m, reason)) << reason;
  EXPECT_EQ(m.kind, 1);
  EXPECT_STREQ(m.base.name, "stone.tif");
  EXPECT_STREQ(m.bump.name, "");
  EXPECT_EQ(m.addressMode, 0);

  m.clear();
  // The last number, 61, is 1 + 4 + 8 + 16 + 32 and tells the reader which blocks follow: 4
  // rotation, 8 both scrolls, 16 cells and frame, 32 both scales. The blocks have no tags that are
  // checked, so they must come in this order.
  std::string v6 = "v6\n\"a.tif\"\n\"b.tif\"\n\"c.tif\"\n8,2,61\n";
  v6 += std::string("rotation\n") + kWave + "0, 45, 0, 1, 0\n";
  v6 += std::string("u scroll\n") + kWave + "1, 0, 1, 0.5, 0\n";
  v6 += std::string("v scroll\n") + kWave + "0, 0.25, 0, 1, 0\n";
  v6 += "cells\n4,2\nframe\n" + std::string(kWave) + "1, 0, 1, 2, 0\n";
  v6 += std::string("u scale\n") + kWave + "0, 2, 0, 1, 0\n";
  v6 += std::string("v scale\n") + kWave + "0, 3, 0, 1, 0\n";
  ASSERT_TRUE(readText(v6, &m, reason)) << reason;
  EXPECT_EQ(m.kind, 8);
  EXPECT_EQ(m.addressMode, 2);
  EXPECT_EQ(m.flags, 61);
  EXPECT_STREQ(m.bump.name, "");  // flag 1 drops them
  EXPECT_STREQ(m.specular.name, "");
  EXPECT_EQ(m.rotation.base, 45.0f);
  EXPECT_EQ(m.uScroll.type, 1);
  EXPECT_EQ(m.vScroll.base, 0.25f);
  EXPECT_EQ(m.columns, 4);
  EXPECT_EQ(m.rows, 2);
  EXPECT_EQ(m.frame.frequency, 2.0f);
  EXPECT_EQ(m.vScale.base, 3.0f);

  // Clearing first keeps values of the previous load from satisfying the checks below.
  m.clear();
  // Version 3 keeps the old first line, then adds quoted bump and specular names and the address
  // mode.
  ASSERT_TRUE(readText("v3\n0,0,0,0,0,base.tif\n\"bump.tif\"\n\"specular.tif\"\n5\n", &m, reason)) << reason;
  EXPECT_STREQ(m.specular.name, "specular.tif");
  EXPECT_EQ(m.addressMode, 5);
}

TEST_F(Material, TextErrors) {
  // Flags choose the block each broken file reaches: 4 leads to rotation, 32 to u scale, 16 to
  // cells and frame. Rotation and scale errors carry a prefix naming the controller, while a bad
  // frame waveform passes its reason on bare.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"v7\n", "Version 7, I can only handle up to version 6"},
      {"v0\n", "corrupt"},
      {"1,2,3\n", "corrupt"},
      {"0,0,0,1,0,   \n", "corrupt"},
      {"v5\nbase.tif\"\n", "corrupt"},
      {"v5\n\"base.tif\n", "corrupt"},
      {"v6\n\"a\"\n\"b\"\n\"c\"\n1,2\n", "corrupt"},
      {"v6\n\"a\"\n\"b\"\n\"c\"\n0,0,4\nrot\nx\n2\nx\n0,0,0,0,0\n",
       "unable to load rotation controller.  Invalid CWaveformControl version number 2"},
      {"v6\n\"a\"\n\"b\"\n\"c\"\n0,0,32\nu\nx\n1\nx\n0,0\n",
       "unable to load u-scale controller.  Corrupt CWaveformControl"},
      {"v6\n\"a\"\n\"b\"\n\"c\"\n0,0,16\ncells\n4\n", "corrupt"},
      {"v6\n\"a\"\n\"b\"\n\"c\"\n0,0,16\ncells\n4,4\nf\nx\n1\nx\n1\n", "Corrupt CWaveformControl"},
  };
  for (const auto& k : cases) {
    CMaterial m;
    char reason[kLoadReasonSize] = "";
    EXPECT_FALSE(readText(k.text, &m, reason)) << k.text;
    EXPECT_STREQ(reason, k.reason) << k.text;
  }
  std::string bad = "v9\n";
  CInStreamMemory stream(bad.data(), int(bad.size()));
  CMaterial m;
  // The fatal form puts its own name in front of the same reason text.
  EXPECT_DEATH(m.loadText(&stream), "CMaterial::loadText - Version 9, I can only handle up to version 6");
}

TEST(RampValue, StepsOrSnaps) {
  // A quarter of the way from 10 to 0 is 7.5. A last argument of 2 is past the end and stops at 0
  // rather than running on to -10, and a zero second argument snaps to the target at once.
  EXPECT_FLOAT_EQ(rampValue(0, 1, 10, 0.25f), 7.5f);
  EXPECT_EQ(rampValue(0, 1, 10, 2), 0.0f);
  EXPECT_EQ(rampValue(0, 0, 10, 0.25f), 0.0f);
}

}  // namespace
