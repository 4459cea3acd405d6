// The game camera: the side-view follow with its ceiling rule and look-ahead, the idle settle,
// shakes, water clearance, a frame of no time, and a camera path that is not one.
#include <gtest/gtest.h>

#include <optional>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/gamecamerahero.h"
#include "core/game/mission.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "tests/support/core/boxroom.h"

namespace gamecameratest {

constexpr float kFrame = 1.0f / 30.0f;

// The box room with a flat ceiling over everything at a chosen height (none: open above).
class CCeilingRoom : public CBoxRoom {
 public:
  std::optional<float> ceiling;
  bool sweep(const SProbe& probe, SProbeHit* hit) override {
    const bool straightUp = probe.shape == SProbe::kRay && probe.to.y > probe.from.y &&
                            probe.to.x == probe.from.x && probe.to.z == probe.from.z;
    if (straightUp && ceiling && *ceiling >= probe.from.y && *ceiling <= probe.to.y) {
      hit->fraction = (*ceiling - probe.from.y) / (probe.to.y - probe.from.y);
      hit->point = CVector(probe.from.x, *ceiling, probe.from.z);
      hit->normal = CVector(0, -1, 0);
      hit->actor = nullptr;
      return true;
    }
    return CBoxRoom::sweep(probe, hit);
  }
};

float gIdleTime = 0.0f;
SCameraHeroState readTestHero(const CCharacter&) { return SCameraHeroState{gIdleTime, 1.0f, 0}; }

// Hero 0 standing on the box room's floor, followed by one camera.
class GameCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    gIdleTime = 0.0f;
    setCameraHeroReader(readTestHero);
    room_.place(&hero_, CVector(-5, 1, 0), 1);
    hero_.height = 4.0f;  // as set-up leaves it: the ground probe starts inside the capsule
    gHeroes = SHeroTable();
    gHeroes.heroes[0] = &hero_;
    gHeroes.count = 1;
    camera_.init(&hero_);
  }
  void TearDown() override {
    setCameraHeroReader(nullptr);
    gHeroes = SHeroTable();
    gOrvexSet.waterActorCount = 0;
  }
  void run(float seconds) {
    for (int i = 0; i < int(seconds / kFrame + 0.5f); i++) camera_.update(kFrame);
  }

  CCeilingRoom room_;
  CMainCharacter hero_;
  CGameCamera camera_;
};

TEST_F(GameCamera, TheCeilingAboveTheHeroSetsHowCloseTheCameraComes) {
  const struct {
    std::optional<float> ceiling;
    float z;
  } cases[] = {{5.0f, -15.0f}, {12.0f, -20.0f}, {25.0f, -25.0f}, {std::nullopt, -25.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ceiling ? *c.ceiling : -1.0f);
    room_.ceiling = c.ceiling;
    camera_.init(&hero_);
    run(20.0f);
    EXPECT_NEAR(camera_.followOffset.z, c.z, 0.01f);
    // The look-ahead leans along the facing by 0.4 of the distance; the camera looks along +z.
    EXPECT_NEAR(camera_.followOffset.x, -c.z * 0.4f, 0.01f);
    EXPECT_NEAR(camera_.position.z, c.z, 0.01f);
    EXPECT_NEAR(camera_.position.y, 1.0f + 6.0f - 1.0f, 0.01f);  // the hero's height above ground is undone
    EXPECT_FLOAT_EQ(camera_.orientation.heading, 0.0f);
    EXPECT_FALSE(camera_.isLookUnchanged());
  }
}

TEST_F(GameCamera, AHeroLeftAloneLetsTheLookSettleUntilItMovesAgain) {
  run(10.0f);
  ASSERT_FALSE(camera_.isLookUnchanged());
  gIdleTime = 5.0f;  // still counts as active
  run(1.0f);
  EXPECT_FALSE(camera_.isLookUnchanged());
  gIdleTime = 6.0f;
  run(30.0f);
  EXPECT_TRUE(camera_.isLookUnchanged());
  EXPECT_FLOAT_EQ(camera_.position.z, -10.0f);
  gIdleTime = 0.0f;
  room_.place(&hero_, CVector(-4, 1, 0), 1);
  camera_.update(kFrame);
  EXPECT_FALSE(camera_.isLookUnchanged());
}

TEST_F(GameCamera, ShakesFallOffWithDistanceAndAreCapped) {
  const CVector at = hero_.position;
  const struct {
    const char* what;
    CVector point;
    float radius, strength;
    float expectStrength, expectTime;
  } cases[] = {
      {"at the hero, capped", at, 100, 200, 5500, 1},
      {"a weaker one replaces it", at.add(CVector(150, 0, 0)), 100, 200, 0.25f * 100 * 100, 1},
      {"exactly at three radii", at.add(CVector(300, 0, 0)), 100, 200, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    camera_.shakeTime = 0;
    camera_.shake(c.point, c.radius, c.strength);
    EXPECT_FLOAT_EQ(camera_.shakeStrength, c.expectStrength);
    EXPECT_FLOAT_EQ(camera_.shakeTime, c.expectTime);
  }
  // Beyond the reach, and a blast of no reach, leave the camera alone.
  camera_.shakeStrength = 7;
  camera_.shakeTime = 0.5f;
  camera_.shake(at.add(CVector(301, 0, 0)), 100, 200);
  camera_.shake(at, 0, 200);
  EXPECT_FLOAT_EQ(camera_.shakeStrength, 7);
  EXPECT_FLOAT_EQ(camera_.shakeTime, 0.5f);
}

TEST_F(GameCamera, AFrameOfNoTimeLeavesTheWobbleAlone) {
  run(2.0f);
  camera_.wobble = CVector(0.1f, -0.2f, 0.3f);
  camera_.jitter = camera_.jitterTarget = 0.5f;
  for (int letterbox : {0, 1}) {
    gGame.letterboxMode = letterbox;
    camera_.update(0.0f);
    EXPECT_FLOAT_EQ(camera_.wobble.x, 0.1f);
    EXPECT_FLOAT_EQ(camera_.wobble.y, -0.2f);
    EXPECT_FLOAT_EQ(camera_.wobble.z, 0.3f);
  }
  gGame.letterboxMode = 0;
}

TEST_F(GameCamera, TheCameraStaysAboveTheWater) {
  COrvexActor water;
  water.position = CVector(0, 0, 0);
  water.matrix.identity();
  water.localBoxMin = CVector(-100, -10, -100);
  water.localBoxMax = CVector(100, 20, 100);
  gOrvexSet.waterActors[0] = &water;
  gOrvexSet.waterActorCount = 1;
  run(1.0f);
  EXPECT_FLOAT_EQ(camera_.position.y, 20.5f);
  EXPECT_FLOAT_EQ(camera_.drawPosition.y, 20.5f);
}

TEST_F(GameCamera, APathModeWithoutACameraPathFallsBackToFollowing) {
  actortest::CTestActor notAPath;
  camera_.setPathActor(&notAPath, 0.0f, 0.0f, 1.0f);
  ASSERT_EQ(camera_.mode, CGameCamera::kModePath);
  camera_.cutState = CGameCamera::kCutNone;
  camera_.update(kFrame);
  EXPECT_EQ(camera_.mode, CGameCamera::kModeNormal);
  EXPECT_EQ(camera_.modeActor, nullptr);
  EXPECT_EQ(camera_.cutState, CGameCamera::kCutJump);
  EXPECT_FLOAT_EQ(camera_.transitionHold, 0.0f);
  camera_.update(kFrame);  // and the next frame follows the hero again
  EXPECT_EQ(camera_.cutState, CGameCamera::kCutNone);
  EXPECT_FLOAT_EQ(camera_.position.x, hero_.position.x + camera_.followOffset.x);
}

TEST_F(GameCamera, AnOrbitInAWallPullsInTowardWhatItWatches) {
  actortest::CTestActor watched;
  watched.matrix.identity();
  room_.place(&watched, CVector(5, 1, 0), 0.5f);
  // A quarter turn round from +z puts the camera on +x, in the wall at x = 10.
  camera_.setOrbitMode(&watched, 5.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.0f, 90.0f, 0.0f, 1.0f);
  ASSERT_EQ(camera_.mode, CGameCamera::kModeOrbit);
  EXPECT_EQ(camera_.cutState, CGameCamera::kCutJump);
  camera_.update(kFrame);
  EXPECT_TRUE(camera_.orbitActive);
  EXPECT_TRUE(camera_.insideGeometry);
  EXPECT_NEAR(camera_.position.x, 5.0f + 5.0f - 1.45f, 1e-4f);
  EXPECT_NEAR(camera_.drawPosition.x, 5.0f + 5.0f - 1.45f, 1e-4f);
  EXPECT_NEAR(camera_.orientation.heading, -kPi / 2, 1e-4f);  // looking back at it

  // Back to normal with a blend: the hero is near enough, so the cut holds while the hold lasts.
  camera_.setNormalMode(1000.0f, 2.0f);
  EXPECT_EQ(camera_.mode, CGameCamera::kModeNormal);
  EXPECT_EQ(camera_.cutState, CGameCamera::kCutBlendPath);
  camera_.update(kFrame);
  EXPECT_EQ(camera_.cutState, CGameCamera::kCutBlendPath);
}

// A character of the test program's own class, set up as a mission sets it up.
class CWatched : public CCharacter {
 public:
  SActorType* getActorType() override { return &actortest::gBeastType; }
};

TEST_F(GameCamera, AnOrbitWatchesALivingCharacterOneBelowItsTopAndAGoneOneAtItsBoxCentre) {
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  CWatched tall;
  tall.height = 5.5f;
  char error[256] = "";
  ASSERT_TRUE(tall.setup(error, nullptr)) << error;
  const CVector at(5, 1, 0);
  const CEulerAngles facing{0, 0, 0};
  tall.setLocation(&at, &facing);
  // No orbit height: the camera circles at the height it looks at.
  camera_.setOrbitMode(&tall, 5.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  camera_.update(kFrame);
  EXPECT_NEAR(camera_.position.y, 1.0f + 5.5f - 1.0f, 1e-4f);
  EXPECT_NEAR(camera_.orientation.pitch, 0.0f, 1e-4f);
  gMission.setActorActive(&tall, false);  // out of the world: dead to everyone
  camera_.update(kFrame);
  EXPECT_NEAR(camera_.position.y, 1.0f + 5.5f / 2, 1e-4f);
}

// Without a test reader the camera reads the hero's own fields; another class of character
// answers as a hero facing +x that was just moved.
TEST(GameCameraHero, TheDefaultReaderReadsTheMainCharacter) {
  CMainCharacter hero;
  hero.idleTime = 7.5f;
  hero.facingSign = -1.0f;
  hero.heroMode = 2;
  const SCameraHeroState state = readCameraHero(hero);
  EXPECT_FLOAT_EQ(state.idleTime, 7.5f);
  EXPECT_FLOAT_EQ(state.facingSign, -1.0f);
  EXPECT_EQ(state.heroMode, 2);
  CCharacter other;
  const SCameraHeroState plain = readCameraHero(other);
  EXPECT_FLOAT_EQ(plain.idleTime, 0.0f);
  EXPECT_FLOAT_EQ(plain.facingSign, 1.0f);
  EXPECT_EQ(plain.heroMode, 0);
}

}  // namespace gamecameratest

namespace gamecameratest {

// The cameras in use follow the views the game draws: the player's, and the second player's with
// two views; the inset only shows and is never one of them.
TEST(GameCameraList, HoldsThePlayersViewsAsTheViewsAreRebuilt) {
  const struct {
    int32_t players;
    uint8_t inset;
    int count;
  } cases[] = {{1, 0, 1}, {1, 1, 1}, {2, 0, 2}, {2, 1, 2}};
  for (const auto& c : cases) {
    gGame.numPlayers = c.players;
    gGame.insetActive = c.inset;
    gGame.rebuildViews();
    ASSERT_EQ(gGameCameras.count, c.count) << c.players << " players, inset " << int(c.inset);
    EXPECT_EQ(getPlayerCamera(), getGameViewCamera(0));
    if (c.count == 2) {
      EXPECT_EQ(gGameCameras.cameras[1], getGameViewCamera(1));
    }
  }
  gGame.numPlayers = 1;
  gGame.insetActive = 0;
  gGame.rebuildViews();
}

}  // namespace gamecameratest
