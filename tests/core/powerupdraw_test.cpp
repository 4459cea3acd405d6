// Powerups drawn on the software frame: every way a kind draws (scaled Power, icon kinds, ammunition,
// weapons, an unknown kind) puts something on screen, and a collected one is gone a second later.
#include <gtest/gtest.h>

#include <vector>

#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/screenfx.h"
#include "core/state/heroes.h"
#include "core/weapons/powerup.h"
#include "engine/render/renderapi.h"
#include "powerupfixture.h"
#include "propmodels.h"

extern int32_t gFrameTicks;

namespace poweruptest {

// A hero that takes every powerup.
class CTakingHero : public CMainCharacter {
 public:
  bool applyPowerup(int32_t) override { return true; }
};

class PowerupDraw : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    for (const char* name : {"POWER_ALL_LEVEL", "FLAME_AMMO", "WEAP_SHOTGUN"})
      EXPECT_TRUE(tools::writeSmb(models.dir / ("models/" + std::string(name) + ".smb"), tools::makeCrateModel(1)));
    installPowerupTextures();
    lookForward();
    gFrameTicks = 2184;
  }
  void TearDown() override {
    gHeroes = SHeroTable();
    SoftFrame::TearDown();
  }
  int litPixels() {
    int n = 0;
    for (int y = 0; y < height(); y++)
      for (int x = 0; x < width(); x++) n += (at(x, y) & 0xFFFFFF) != 0;
    return n;
  }
  void clear() {
    for (int y = 0; y < height(); y++)
      for (int x = 0; x < width(); x++) at(x, y) = 0, depthAt(x, y) = 0;
  }

  // A pickup of the kind set up below the eye.
  static testing::AssertionResult setUpPowerup(CPowerup& p, int32_t kind) {
    p.kind = kind;
    p.position = CVector(0, -3, 0);
    p.createStatus = CREATE_OUT_OF_WORLD;
    char error[256] = {};
    if (!p.setup(error, nullptr)) return testing::AssertionFailure() << error;
    return testing::AssertionSuccess();
  }

  actortest::CPropModels models{"POWERUP"};
};

TEST_F(PowerupDraw, EveryKindOfDrawShowsAndACollectedOneFadesOut) {
  for (int32_t kind : {int32_t(kPowerupPower), int32_t(kPowerupHealth), int32_t(kPowerupAmmoFlamethrower),
                       int32_t(kPowerupWeaponShotgun), int32_t(40)}) {
    clear();
    CPowerup p;
    ASSERT_TRUE(setUpPowerup(p, kind));
    p.process(1.0f / 30.0f);
    p.process(1.0f / 30.0f);
    EXPECT_EQ(p.render(), 1) << kind;
    EXPECT_GT(litPixels(), 0) << kind;
  }

  CTakingHero hero;
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  CPowerup p;
  ASSERT_TRUE(setUpPowerup(p, kPowerupHealth));
  hero.position = p.position;
  p.collect(nullptr);
  ASSERT_EQ(p.active, 0);
  for (int i = 0; i < 15; i++) p.process(1.0f / 30.0f);
  EXPECT_EQ(p.render(), 1) << "still fading";
  for (int i = 0; i < 25; i++) p.process(1.0f / 30.0f);
  clear();
  EXPECT_EQ(p.render(), 0) << "gone a second after collection";
  EXPECT_EQ(litPixels(), 0);
}

// The glow under a pickup is additive cones seen from outside and through: every cone goes to
// the renderer with culling off, and the default is given back after them.
TEST_F(PowerupDraw, TheRaysDrawWithCullingOff) {
  static int givenCull;
  static std::vector<int> coneCulls;
  givenCull = -1;
  coneCulls.clear();
  gRenderApi.APIDLLsetCullMode = [](int mode) {
    givenCull = mode;
    return 1;
  };
  gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex*, int vertexCount, const uint16_t*, int, int) {
    if (vertexCount == 2 * SLightRays::kSegments) coneCulls.push_back(givenCull);
    return 1;
  };
  gRenderReady = 1;  // the rest of the pickup falls back to the software frame
  CPowerup p;
  ASSERT_TRUE(setUpPowerup(p, kPowerupHealth));
  p.process(1.0f / 30.0f);
  EXPECT_EQ(p.render(), 1);
  EXPECT_EQ(coneCulls, (std::vector<int>{kCullOff, kCullOff, kCullOff, kCullOff}));  // layer 0 twice
  EXPECT_EQ(givenCull, kCullCounterClockwise);
}

}  // namespace poweruptest
