// Light bulbs: switching by conditions with a sound each, light only while drawn and outside the
// aura view, the light cube, the hum's random start, placement without moving riders, and blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/actors/litebulb.h"
#include "core/game/gamecamera.h"
#include "core/state/eventlist.h"
#include "engine/draw/mini3d.h"
#include "engine/sound/sndmain.h"
#include "propmodels.h"
#include "tools/lib/pathwriter.h"

using collide::expectVector;

namespace {

// A bulb that keeps the sounds it starts, with the start position asked for each.
class CRecordingBulb : public CLiteBulb {
 public:
  // An empty name is not recorded, so bulbs without a sound name don't upset the counts. The start
  // position has to be read here, during the call, because the bulb takes its options away again
  // afterwards.
  uint32_t playSound(const char* reference) override {
    if (!reference[0]) return 0;
    sounds.push_back(reference);
    playPositions.push_back(getNextSfxOptions()->playpos);
    return 0;
  }
  std::vector<std::string> sounds;
  std::vector<float> playPositions;
};

// The arguments of one call to the add-light hook that the tests look at; its last two are
// dropped.
struct SLight {
  CVector position;
  float radius;
  uint32_t colour;
};
std::vector<SLight> gLights;

class Bulbs : public ::testing::Test {
 protected:
  void SetUp() override {
    gEventList.reset();
    gLights.clear();
    saved = gLiteBulbAddLight;
    gLiteBulbAddLight = [](const CVector& p, float r, uint32_t c, int, int) { gLights.push_back({p, r, c}); };
  }
  void TearDown() override {
    gLiteBulbAddLight = saved;
    gGameCameras.count = 0;
    gEventList.reset();
  }
  // Runs setup, so whatever setup depends on must be set before this call: the dark bulb clears
  // lightEmitLight first and gets a different box.
  void make(CLiteBulb& bulb) {
    snprintf(bulb.name, sizeof bulb.name, "lamp");
    bulb.model.setModelName("lamp");
    snprintf(bulb.lightTexture.name, sizeof bulb.lightTexture.name, "%s", "");
    char error[256];
    ASSERT_TRUE(bulb.setup(error, nullptr));
  }
  actortest::CPropModels models{"lamp"};
  decltype(gLiteBulbAddLight) saved = nullptr;
};

TEST_F(Bulbs, ConditionsSwitchOncePerFrameWithASound) {
  struct SCase {
    const char* what;
    int startState;
    const char* onEvent;
    const char* offEvent;
    std::vector<int> states;  // after each of four frames
    int sounds;
  } cases[] = {
      {"off at once, stays off", 1, "", "true", {0, 0, 0, 0}, 1},
      {"both hold: flips every frame", 0, "true", "true", {1, 0, 1, 0}, 4},
      {"state 2 counts as on", 2, "none", "true", {0, 0, 0, 0}, 1},
      {"nothing holds", 1, "", "", {1, 1, 1, 1}, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CRecordingBulb bulb;
    make(bulb);
    bulb.lightState = c.startState;
    snprintf(bulb.liteOnEvent, sizeof bulb.liteOnEvent, "%s", c.onEvent);
    snprintf(bulb.liteOffEvent, sizeof bulb.liteOffEvent, "%s", c.offEvent);
    snprintf(bulb.liteOnWavName, sizeof bulb.liteOnWavName, "click-on");
    snprintf(bulb.liteOffWavName, sizeof bulb.liteOffWavName, "click-off");
    std::vector<int> states;
    // Follows the state one frame behind. In the second case the first frame ends with lightState
    // 1 while selfIlluminated is still 0.
    int before = bulb.lightState;
    for (int i = 0; i < 4; i++) {
      bulb.process(1.0f / 30);
      EXPECT_EQ(bulb.selfIlluminated, before);  // the state before the frame's switch
      before = bulb.lightState;
      states.push_back(bulb.lightState);
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(int(bulb.sounds.size()), c.sounds);
  }
}

TEST_F(Bulbs, LightOnlyWhileDrawnAndOutsideTheAuraView) {
  CLiteBulb bulb;
  bulb.lightState = 1;
  bulb.lightPosOffset = CVector(0, 1, 0);
  bulb.lightColor = 0xFF2040;
  bulb.position = CVector(5, 2, 0);
  bulb.orientation = CEulerAngles{0, 0, kHalfPi};  // banked: the offset turns
  bulb.updateMatrix();
  make(bulb);
  // The cube reaches 22 on each axis, the same as the light's radius, and the offset of 1 in y
  // does not shift it.
  expectVector(bulb.localBoxMax, 22, 22, 22);  // the light's cube
  EXPECT_EQ(bulb.alwaysDraw, 1);
  gWorldFrame += 10;  // not drawn in the last frames
  bulb.process(0.1f);
  EXPECT_TRUE(gLights.empty());
  bulb.stampFrame();
  bulb.process(0.1f);
  ASSERT_EQ(gLights.size(), 1u);
  EXPECT_FLOAT_EQ(gLights[0].radius, 22.0f);
  EXPECT_EQ(gLights[0].colour, 0xFF2040u);
  // The matrix is applied to the offset alone and the bulb's position of (5, 2, 0) is added by
  // hand, so the light must sit at the turned offset and not straight above the bulb.
  CVector expected;
  bulb.matrix.transform(expected, CVector(0, 1, 0));
  expectVector(gLights[0].position, 5 + expected.x, 2 + expected.y, expected.z);
  gWorldFrame++;  // drawn last frame still counts
  bulb.process(0.1f);
  EXPECT_EQ(gLights.size(), 2u);
  // Now two frames after the stamp, which is too old: the count stays at 2.
  gWorldFrame++;
  bulb.process(0.1f);
  EXPECT_EQ(gLights.size(), 2u);
  // Stamped again, so that only the camera's view mode can hold the light back. Mode 2 does, and
  // mode 4 lets it through.
  bulb.stampFrame();
  CGameCamera aura;
  aura.viewMode = 2;
  gGameCameras.count = 1;
  gGameCameras.cameras[0] = &aura;
  bulb.process(0.1f);
  EXPECT_EQ(gLights.size(), 2u);
  aura.viewMode = 4;
  bulb.process(0.1f);
  EXPECT_EQ(gLights.size(), 3u);

  CLiteBulb dark;
  dark.lightEmitLight = 0;
  dark.lightState = 1;
  make(dark);
  const CBoundingBox3D modelBox = *dark.model.getBoundingBox();
  expectVector(dark.localBoxMax, modelBox.max.x, modelBox.max.y, modelBox.max.z);
  dark.stampFrame();
  dark.process(0.1f);
  // This bulb is on, freshly stamped and seen in view mode 4, so lightEmitLight alone keeps the
  // count at 3.
  EXPECT_EQ(gLights.size(), 3u);
}

TEST_F(Bulbs, TheHumStartsAtARandomPlaceAndPlacementLeavesRidersBehind) {
  CRecordingBulb bulb;
  make(bulb);
  snprintf(bulb.loopWavName, sizeof bulb.loopWavName, "hum");
  for (int i = 0; i < 3; i++) bulb.process(0.1f);
  ASSERT_EQ(bulb.sounds.size(), 3u);  // nothing plays here, so each frame starts it again
  // The start is random, so only its range can be checked.
  for (float p : bulb.playPositions) {
    EXPECT_GE(p, 0.0f);
    EXPECT_LE(p, 1.0f);
  }
  EXPECT_EQ(getNextSfxOptions()->playposKind, 0);  // the options were popped again

  actortest::CTestActor rider;
  COrvexActor::attachActor(&bulb, &rider);
  const CVector to(3, 4, 5);
  const CEulerAngles turned{0, 1, 0};
  bulb.setLocationIfChanged(&to, &turned);
  expectVector(bulb.position, 3, 4, 5);
  EXPECT_FLOAT_EQ(bulb.orientation.heading, 1.0f);
  // The rider was attached at the origin and must still be there after the bulb has moved and
  // turned.
  expectVector(rider.position, 0, 0, 0);
  // Unlinked while both objects still exist, as both are locals about to go out of scope.
  COrvexActor::detachActor(&rider);
}

TEST(LiteBulbBlocks, OldHaloColoursAndTheTransparentFlag) {
  tools::SLiteBulbBlock b;
  b.name = "lamp";
  b.isTransparent = 0;
  b.lightState = 2;
  b.liteOnEvent = "lightsOn";
  b.lightColor = 0xFF102030;
  const std::string text = tools::buildLiteBulbBlock(b);
  CLiteBulb bulb;
  actortest::loadBlock(&bulb, text);
  EXPECT_EQ(bulb.alwaysDraw, 0);
  EXPECT_EQ(bulb.lightColor, 0xFF102030u);
  EXPECT_STREQ(bulb.liteOnEvent, "lightsOn");
  EXPECT_EQ(actortest::saveBlock(&bulb), text);
  // The block's isTransparent is held in alwaysDraw, so a bulb that has been set up saves the flag
  // as 1 even if its block said 0.
  bulb.alwaysDraw = 1;  // what setup makes of it
  b.isTransparent = 1;
  EXPECT_EQ(actortest::saveBlock(&bulb), tools::buildLiteBulbBlock(b));

  // Version 8: the halo colour words build the light colour.
  std::string v8 = text;
  const size_t at = v8.find("\t1    // lightEmitLight");
  // Without this check a changed label would make the insert throw instead of failing the test
  // plainly.
  ASSERT_NE(at, std::string::npos);
  v8.insert(at, "\t50    // haloColorAlpha\n\t255    // haloColorRed\n\t128    // haloColorGreen\n\t0    // haloColorBlue\n");
  // The block writes colours as signed numbers: 0xFF102030 is -15720400. The line is removed so
  // that the colour can come only from the four halo words.
  v8.erase(v8.find("\t-15720400    // lightColor\n"), strlen("\t-15720400    // lightColor\n"));
  std::unique_ptr<CLiteBulb> old(
      actortest::loadAtVersion<CLiteBulb>(v8, gLiteBulbType.loadVersion, 8, kLiteBulbLatestVersion));
  // Alpha 50 is 0x32, red 255 is 0xFF, green 128 is 0x80 and blue is 0, packed from the top byte
  // down.
  EXPECT_EQ(old->lightColor, 0x32FF8000u);
}

}  // namespace
