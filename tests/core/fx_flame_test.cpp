// Flames: the old blocks with their two "onEvent" keys, growing and fading, the conditions, the
// shared flicker, the four torch voices and what the second pass draws.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "actorfixture.h"
#include "capturesound.h"
#include "core/fx/flame.h"
#include "core/state/eventlist.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"
#include "renderentry.h"
#include "soundfixture.h"
#include "tests/engine/golden/softframe_fixture.h"

using namespace actortest;

namespace {

struct SFlameDraw {
  std::vector<SDX8LVertex> vertices;
  int triangles;
  int blend, zMode, fog;
};
std::vector<SFlameDraw> gFlameDraws;

int recordFlame(const SDX8LVertex* v, int n, const uint16_t*, int triangles, int) {
  gFlameDraws.push_back({std::vector<SDX8LVertex>(v, v + n), triangles, CMini3D::state.destBlendMode,
                         CMini3D::state.zMode, CMini3D::fog});
  return 0;
}

// The flame strips a flame's setup binds, in the texture cache as it is now (other tests reset it).
void installFlameTextures() {
  for (const char* name : {"FLAMESTRIP1.TIF", "FLAMESTRIP2.TIF", "FLAMESTRIP3.TIF"})
    golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return 0xFFFFFFFFu; }));
}

class FlameTest : public testing::Test {
 protected:
  void SetUp() override {
    installFlameTextures();
    seedRandom(5);
    gEventList.reset();
  }
};

TEST_F(FlameTest, BlockWithBothConditions) {
  const std::string block =
      "{ CFlame \"torch\"\n\t0,1,2,3    // location\n\t0,0,0    // orient\n\t1    // enabled\n\t\"\"    // group\n"
      "\t0    // selfIlluminated\n\t0    // attachCount\n\t1,2,1    // flameSize\n\t0    // whichFlame\n"
      "\t2    // globeScalar\n\t\"gate_open\"    // onEvent\n\t\"rain\"    // onEvent\n\t0    // flameState\n"
      "\t1    // intensity\n\t0.05    // randomness\n\t0    // burnHero\n\t0    // burnEnemy\n"
      "\t4    // lifeSpan\n\t0    // age\n\t1    // smoking\n\t1    // perpetual\n\t1    // playSound\n"
      "\t1    // castShadows\n} CFlame \"torch\"\n";
  CFlame f;
  loadBlock(&f, block);
  EXPECT_STREQ(f.onEvent, "gate_open");
  EXPECT_STREQ(f.offEvent, "rain");
  EXPECT_EQ(f.flameState, 0);
  EXPECT_EQ(f.perpetual, 1);
  EXPECT_EQ(f.castShadows, 1);
  EXPECT_EQ(saveBlock(&f), block);

  // An old block stops after the size.
  CFlame old;
  gFlameType.loadVersionValue = 1;
  loadBlock(&old, block.substr(0, block.find("\t0    // whichFlame")) + "} CFlame \"torch\"\n");
  gFlameType.loadVersionValue = kFlameLatestVersion;
  EXPECT_EQ(old.flameState, 1);
  EXPECT_STREQ(old.onEvent, "");
}

TEST_F(FlameTest, GrowsInAndFadesOut) {
  CFlame f;
  f.setupOrDie();
  EXPECT_FLOAT_EQ(f.localBoxMin.y, -0.1f);
  EXPECT_FLOAT_EQ(f.localBoxMax.y, 2.1f);
  struct Case {
    float age;
    float width, height;
    int alpha;
    float baseY;
  } cases[] = {
      {0.5f, 0.5f, 1.25f, 31, 0},  {1.0f, 1, 2, 155, 0},    {2.9f, 1, 2, 155, 0},
      {3.5f, 1, 1.5f, 127, 1.0f}, {3.9f, 1, 1.1f, 25, 1.88f}, {4.5f, 1, 0.5f, 0, 3.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    f.age = c.age;
    CFlame::SLook look = f.computeLook();
    EXPECT_NEAR(look.width, c.width, 1e-5f);
    EXPECT_NEAR(look.height, c.height, 1e-5f);
    EXPECT_EQ(look.alpha, c.alpha);
    EXPECT_NEAR(look.base.y, c.baseY, 1e-5f);
  }
  // Burning for ever: full size from one second on.
  CFlame forever;
  forever.perpetual = 1;
  forever.setupOrDie();
  for (int i = 0; i < 300; i++) forever.process(1.0f / 30);
  EXPECT_FLOAT_EQ(forever.age, 1.0f);
  EXPECT_EQ(forever.computeLook().alpha, 155);
}

TEST_F(FlameTest, ConditionsLightAndPutOut) {
  CFlame f;
  strcpy(f.onEvent, "lit");
  strcpy(f.offEvent, "doused");
  f.flameState = 0;
  f.setupOrDie();
  f.process(2);
  EXPECT_EQ(f.flameState, 0);
  EXPECT_FLOAT_EQ(f.age, 2);
  gEventList.raiseEvent("lit");
  gEventList.update();  // seen from the next frame on
  f.process(0.25f);
  EXPECT_EQ(f.flameState, 1);
  EXPECT_FLOAT_EQ(f.age, 0);  // lighting starts the growth again
  float frame = f.animFrame;
  gEventList.raiseEvent("doused");
  gEventList.update();  // seen from the next frame on
  f.process(0.25f);
  EXPECT_EQ(f.flameState, 0);
  EXPECT_EQ(f.animFrame, frame);  // out: nothing more this step
}

TEST_F(FlameTest, SharedFlickerStaysInItsBand) {
  CFlame f;
  f.globeScalar = 2;
  f.randomness = 0.3f;
  f.setupOrDie();
  float lo = 10, hi = 0;
  for (int i = 0; i < 2000; i++) {
    f.process(1.0f / 30);
    lo = std::min(lo, gFlameShared.flickerRadius);
    hi = std::max(hi, gFlameShared.flickerRadius);
  }
  EXPECT_NEAR(lo, 0.9f, 1e-5f);
  EXPECT_NEAR(hi, 2.9f, 1e-5f);
}

// Real voices of the sound layer, mixed into the capture device; the listener is where the hero
// would be, at the origin.
class FlameVoices : public testutil::SoundTest {
 protected:
  FlameVoices() {
    installFlameTextures();
    addSound("torch", 4410, 0.2f, 440.0f, 1);
    loadTable();
    EXPECT_TRUE(startSoundOutput());
    resetSoundWorld();
    gSoundWorld.getHeroPosition = [](CVector* out) {
      *out = CVector(0, 0, 0);
      return true;
    };
    seedRandom(5);
    for (STorchVoice& v : gFlameShared.torchVoices) v = {};
  }
  ~FlameVoices() override {
    for (STorchVoice& v : gFlameShared.torchVoices) v = {};
    resetSoundWorld();
  }
  SCaptureSound captureSound{work};
};

TEST_F(FlameVoices, FiveTorchesShareFourVoices) {
  CFlame flames[5];
  const float distance[5] = {40, 5, 20, 10, 30};  // the farthest starts first
  for (int i = 0; i < 5; i++) {
    flames[i].playSound = 1;
    flames[i].position = CVector(distance[i], 0, 0);
    flames[i].setupOrDie();
    flames[i].process(1.0f / 30);
  }
  // The fifth flame took the voice of the one at 40.
  int sounding = 0;
  for (int i = 0; i < 5; i++) sounding += gSound.isPlaying(flames[i].torchSound);
  EXPECT_EQ(sounding, 4);
  EXPECT_FALSE(gSound.isPlaying(flames[0].torchSound));
  // Placed where the flame stands, at a frequency near 1, and owned by the flame.
  SfxOptions o;
  ASSERT_TRUE(getSfxOptions(flames[1].torchSound, &o));
  EXPECT_EQ(o.optflags & kSfxNotSpatialised, 0);
  EXPECT_GE(o.freq, 0.95f);
  EXPECT_LE(o.freq, 1.05f);
  gSound.stopSfxOfUser(&flames[2]);
  EXPECT_FALSE(gSound.isPlaying(flames[2].torchSound));
  EXPECT_TRUE(gSound.isPlaying(flames[3].torchSound));
  // Far away: no voice; sound off: the held voice is stopped.
  CFlame far;
  far.playSound = 1;
  far.position = CVector(60, 0, 0);
  far.setupOrDie();
  far.process(1.0f / 30);
  EXPECT_EQ(far.torchSound, 0u);
  flames[1].playSound = 0;
  uint32_t held = flames[1].torchSound;
  flames[1].process(1.0f / 30);
  EXPECT_EQ(flames[1].torchSound, 0u);
  EXPECT_FALSE(gSound.isPlaying(held));
}

TEST_F(FlameTest, ThreeLayersFaceTheCamera) {
  CEulerAngles look{0, 0, 0};
  CMini3D::setCameraAngles(&look);
  CVector eye(0, 1, -10);
  CMini3D::setCameraPosition(&eye);
  auto draw = [&](CFlame& f) {
    gFlameDraws.clear();
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawLitVertices = recordFlame;
    f.renderSecondPass();
  };
  CFlame f;
  f.setupOrDie();
  f.age = 2;
  f.mirrored = 0;
  f.animFrame = 20.5f;
  draw(f);
  ASSERT_EQ(gFlameDraws.size(), 3u);
  // Layer 0: frame 20 of an 8 x 4 atlas at half width; layers 1 and 2: frame 4 of 4 x 4.
  const SDX8LVertex& a = gFlameDraws[0].vertices[0];
  EXPECT_FLOAT_EQ(a.x, 0.25f);
  EXPECT_FLOAT_EQ(a.u, 0.5f);
  EXPECT_FLOAT_EQ(a.v, 0.5f + 0.25f - 0.04f);
  EXPECT_EQ(a.colour, 155u << 24 | 0xCD9B69);
  const SDX8LVertex& b = gFlameDraws[1].vertices[1];
  EXPECT_FLOAT_EQ(b.x, 0.5f);
  EXPECT_FLOAT_EQ(b.y, 2);
  EXPECT_FLOAT_EQ(b.u, 0);
  EXPECT_FLOAT_EQ(b.v, 0.25f);
  for (const SFlameDraw& d : gFlameDraws) {
    EXPECT_EQ(d.triangles, 2);
    EXPECT_EQ(d.blend, 1);
    EXPECT_EQ(d.zMode, kDepthTestOnly);
    EXPECT_EQ(d.fog, 0);
  }
  EXPECT_EQ(CMini3D::state.zMode, kDepthTestAndWrite);

  f.mirrored = 1;
  draw(f);
  EXPECT_FLOAT_EQ(gFlameDraws[1].vertices[0].u, 0.25f);
  f.whichFlame = 3;  // light and sound only
  draw(f);
  EXPECT_TRUE(gFlameDraws.empty());
  f.whichFlame = 0;
  f.flameState = 0;
  draw(f);
  EXPECT_TRUE(gFlameDraws.empty());
}

// Putting a crackling flame out silences it; lit again, it crackles again.
TEST_F(FlameVoices, PuttingOutStopsTheCrackle) {
  gEventList.reset();
  CFlame f;
  f.playSound = 1;
  strcpy(f.onEvent, "lit");
  strcpy(f.offEvent, "doused");
  f.position = CVector(5, 0, 0);
  f.setupOrDie();
  for (int i = 0; i < 8; i++) f.process(1.0f / 8);
  const uint32_t crackle = f.torchSound;
  ASSERT_TRUE(gSound.isPlaying(crackle));
  gEventList.raiseEvent("doused");
  gEventList.update();
  for (int i = 0; i < 60 * 8; i++) f.process(1.0f / 8);
  EXPECT_EQ(f.flameState, 0);
  EXPECT_FALSE(gSound.isPlaying(crackle));
  gEventList.reset();
  gEventList.raiseEvent("lit");
  gEventList.update();
  f.process(0.25f);
  EXPECT_EQ(f.flameState, 1);
  EXPECT_TRUE(gSound.isPlaying(f.torchSound));
  gEventList.reset();
}

}  // namespace
