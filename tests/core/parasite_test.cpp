// The parasite: the shot's range, the needle's life and its turn at a bounce shield, the evade
// points, the flight's speed limit and its closing to just inside its range at every frame time,
// the burning death and the bob; its death through the soft body (the settling, the one blood
// burst, the corpse probe), the writhing, and a soft-body set without values for the dead state.
#include <gtest/gtest.h>

#include <cmath>

#include "core/actors/spawn.h"
#include "core/characters/charsoftbody.h"
#include "core/creatures/beast.h"
#include "core/creatures/parasite.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/state/services.h"
#include "core/world/softbsimset.h"
#include "core/game/gamecamera.h"
#include "creaturefixture.h"
#include "engine/draw/mini3d.h"
#include "engine/softbody/softbsimvalues.h"
#include "scenefixture.h"
#include "setfixture.h"
#include "softbodyrecorder.h"
#include "tools/lib/demoset.h"
#include "core/world/portalset.h"
#include "tools/lib/softbodywriter.h"

namespace parasitetest {

using namespace creaturetest;
namespace rec = softbodyrecorder;

class CTestParasite : public CParasite {
 public:
  using CParasite::approachVictim;
  using CParasite::chooseDestination;
  using CParasite::flyNeedle;
};

class Parasite : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    writeCreature(tools::demoCreatureOf("CParasite"));
    EXPECT_TRUE(breakabletest::cacheEffects({"roachshot.fx"}));
    rec::install();
    gGame.dt = kDt;
    resetSoftBsimValuesCache();
  }
  void TearDown() override {
    resetSoftBsimValuesCache();
    CreatureFixture::TearDown();
  }
  // A parasite hunting the hero: the victim found at its distance.
  CTestParasite* hunter(const CVector& at, float heading = 1.5707964f) {
    CTestParasite* p = spawn<CTestParasite>(at, heading);
    p->victim = &heroActor;
    p->victimStatus = kVictimFound;
    p->victimDistance = std::sqrt(p->position.distanceSquared(heroActor.position));
    p->aimPoint = heroActor.boundsCentre;
    return p;
  }
  static int dieSounds(const SRecorders& r) {
    int n = 0;
    for (const std::string& s : r.soundSets) n += s.find("die") != std::string::npos ? 1 : 0;
    return n;
  }
};

// The needle is asked for within the attack range of 18 and not beyond.
TEST_F(Parasite, ShootsWithinEighteenNotBeyond) {
  for (float distance : {18.0f, 18.01f}) {
    placeHero(CVector(distance, 0, 4));
    CTestParasite* p = hunter(CVector(0, 0, 4));
    p->victimDistance = distance;
    p->setGoal(kGoalAttack);
    p->approachVictim();
    EXPECT_EQ(isRequestSet(&p->controls, kShotRequest), distance <= 18.0f) << distance;
    room.remove(p);
  }
}

// Against the geometry at flight time t the needle lives t (t up to 0.5) or t + 0.5; in open
// space it flies its life of 2..2.5 s.
TEST_F(Parasite, NeedleLifeFromTheGeometryAndInOpenSpace) {
  const struct {
    const char* what;
    float x, heading, heroX, aimY;
    float wallX;  // 0: open space
  } cases[] = {
      {"wall close ahead", 34, 1.5707964f, 37, 2, CCreatureRoom::kHalf},
      {"wall about 1 s ahead", -20, -1.5707964f, -25, 2, -CCreatureRoom::kHalf},
      {"over the walls", -20, -1.5707964f, -21, 80, 0},
  };
  for (const auto& c : cases) {
    placeHero(CVector(c.heroX, 0, 4));
    heroActor.boundsCentre = CVector(c.heroX, c.aimY, 4);
    CTestParasite* p = hunter(CVector(c.x, 1, 4), c.heading);
    p->fireNeedle();
    ASSERT_EQ(p->shotAlive, 1) << c.what;
    const float life = p->shotLife;
    if (c.wallX != 0) {
      // The needle's sphere meets the wall one radius early.
      const float t = (c.wallX - p->shotPosition.x) / p->shotVelocity.x;
      EXPECT_NEAR(life, t > 0.5f ? t + 0.5f : t, 1e-3f) << c.what;
      continue;
    }
    EXPECT_GE(life, 2.0f);
    EXPECT_LE(life, 2.5f);
    placeHero(CVector(200, 0, 200));  // out of the guard distance: the parasite stays put
    int frames = 0;
    while (p->shotAlive && frames < 200) {
      step(p);
      frames++;
    }
    EXPECT_NEAR(frames * kDt, life, 2 * kDt) << c.what;
    room.remove(p);
  }
}

// A needle fired straight at the hero 20 away, facing the parasite, reaches him every time, however long the frames: it
// is tested along the path it flew each frame, not only where the frame left it.
TEST_F(Parasite, EveryNeedleAtTheHeroReachesHimAtEveryFrameRate) {
  placeHero(CVector(10, 0, 4));
  heroActor.boundsCentre = CVector(10, 2, 4);
  CTestParasite* p = hunter(CVector(-10, 1, 4));
  turnHeroToward(p->position);
  expectEveryShotHitsAtEveryFrameRate(
      [&] {
        p->swingId = nextDamageId();
        p->fireNeedle();
      },
      [&](float dt) { p->flyNeedle(dt); }, [&] { return p->shotAlive != 0; });
}

// A hero standing before a wall, 18 ahead of a parasite hunting him: its needle, timed to reach
// the wall and rest there half a second, reaches him and hurts him once, whoever fires it.
TEST_F(Parasite, ANeedleReachesAHeroBeforeAWall) {
  for (int i = 0; i < 3; i++) {
    placeHero(CVector(-38, 0, 4));
    heroActor.damages.clear();
    CParasite* p = spawn<CParasite>(CVector(-20, 1, 4), -1.5707964f);
    bool fired = false;
    for (int frame = 0; frame < 150 && (!fired || p->shotAlive); frame++) {
      step(p);
      fired = fired || p->shotAlive;
    }
    ASSERT_TRUE(fired) << "parasite " << i;
    EXPECT_EQ(heroActor.landedHits(), 1) << "parasite " << i;
    room.remove(p);
  }
}

// The set's last pass draws a flying needle at its place; what the frame draws after it stands
// where it stood before, at the origin of the set.
TEST_F(Parasite, AFlyingNeedlesDrawGivesTheGeometryBackAtTheOrigin) {
  placeHero(CVector(12, 0, 4));
  CTestParasite* p = hunter(CVector(0, 1, 4));
  p->fireNeedle();
  ASSERT_EQ(p->shotAlive, 1);
  step(p);  // it flies a frame, away from where it was fired
  ASSERT_EQ(p->shotAlive, 1);
  const CVector eye(-5, 3, -20);
  const CEulerAngles level{0, 0, 0};
  CMini3D::setCameraPosition(&eye);
  CMini3D::setCameraAngles(&level);
  CMini3D::setPosition(&gZeroVector);  // as the pass places every actor's drawing
  const int depth = CMini3D::stackDepth;
  const SMatrixStackEntry before = *CMini3D::topEntry();
  EXPECT_EQ(p->renderThirdPass(), 1);
  EXPECT_EQ(CMini3D::stackDepth, depth);
  const SMatrixStackEntry& after = *CMini3D::topEntry();
  for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(after.eye[i], before.eye[i]) << i;
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) EXPECT_FLOAT_EQ(after.view[r][c], before.view[r][c]) << r << c;
}

// A hero behind a bounce shield turns the needle back unhurt; it then hurts what stands in its
// way, and without anything there ends at its own parasite, which it does not hurt.
TEST_F(Parasite, ADeflectedNeedleHurtsOthersAndEndsAtItsParasite) {
  for (bool bystanderBetween : {true, false}) {
    placeHero(CVector(-10, 0, 4));
    heroActor.boundsCentre = CVector(-10, 3, 4);
    heroActor.bounceShieldTime = 5.0f;
    heroActor.damages.clear();
    CTestParasite* p = hunter(CVector(-22, 1, 4));
    CBeast* bystander = nullptr;
    if (bystanderBetween) bystander = spawn<CBeast>(CVector(-16, 0, 4));
    p->swingId = nextDamageId();
    p->fireNeedle();
    bool turned = false;
    for (int i = 0; i < 90 && p->shotAlive; i++) {
      if (bystander) bystander->stampFrame();
      step(p);
      if (p->shotDeflected && !turned) {
        turned = true;
        EXPECT_LT(p->shotVelocity.x, 0);
        EXPECT_NEAR(p->shotLife, 4.0f, 0.1f);
      }
    }
    EXPECT_TRUE(turned);
    EXPECT_FALSE(p->shotAlive);
    EXPECT_EQ(heroActor.damages.size(), 0u);
    EXPECT_EQ(p->hitPoints, 20.0f);
    if (bystander) {
      EXPECT_LT(bystander->hitPoints, 150.0f);
      EXPECT_GT(p->shotPosition.x, -18.0f) << "ended at the bystander";
    } else {
      EXPECT_LT(p->shotPosition.x, -19.0f) << "ended at its parasite";
    }
    room.remove(p);
    if (bystander) room.remove(bystander);
  }
}

// The evade point is mirrored across the victim along x at the victim's z: as far beyond as the
// parasite stands before it, 10 beyond when closer than 6; a wall shortens it to the wall less
// the radius and 0.2.
TEST_F(Parasite, EvadePointsAcrossTheVictim) {
  const struct {
    float x, victimX, expectX;
    bool wall;
  } cases[] = {{0, 4, 14, false}, {0, 8, 16, false}, {-24, -32, -40, true}};
  for (const auto& c : cases) {
    placeHero(CVector(c.victimX, 0, 9));
    CTestParasite* p = hunter(CVector(c.x, 8, 4));
    p->setGoal(kGoalEvading);
    p->destination = CVector(kNoPoint, 0, 0);
    p->evadeAfterAttack = 1;
    p->chooseDestination();
    EXPECT_EQ(p->evadeAfterAttack, 0);
    EXPECT_EQ(p->destination.z, 9.0f);
    if (c.wall) {
      // The sweep meets the wall at its face, x -40 (the contact point, as the set reports it):
      // 0.95 short of it is still within the sweep's 1.25 of the wall, so it rises or sinks in place.
      EXPECT_NEAR(p->destination.x, c.x, 1e-3f);
    } else {
      EXPECT_NEAR(p->destination.x, c.expectX, 1e-3f);
    }
    EXPECT_GE(p->destination.y, 8.0f - 10.0f);
    EXPECT_LE(p->destination.y, 8.0f + 10.0f);
    room.remove(p);
  }
}

// A point that is not a finite number is never swept: the path is not clear and no hit point is
// given; a flight toward such a waypoint leaves the parasite where it is.
TEST_F(Parasite, PointsNotFiniteAreNeverSwept) {
  placeHero(CVector(200, 0, 200));
  CTestParasite* p = spawn<CTestParasite>(CVector(0, 5, 0));
  CVector kept(7, 7, 7);
  EXPECT_FALSE(p->isPathClear(p->position, CVector(NAN, 5, 0), 1.25f, &kept));
  EXPECT_EQ(kept.x, 7.0f);
  EXPECT_TRUE(p->isPathClear(p->position, CVector(5, 5, 0), 1.25f, &kept));
  p->setGoal(kGoalAttack);
  p->pathSearch.waypoint = CVector(INFINITY, 5, 0);
  p->destination = CVector(NAN, 5, 0);
  p->fly(kDt);
  EXPECT_EQ(p->position.x, 0.0f);
  EXPECT_EQ(p->position.y, 5.0f);
}

// Toward a far destination the flight is capped at 10 x the speed scale on each horizontal axis;
// the height follows the whole difference.
TEST_F(Parasite, FlightIsCappedHorizontally) {
  placeHero(CVector(200, 0, 200));
  CTestParasite* p = spawn<CTestParasite>(CVector(0, 5, 0));
  EXPECT_GE(p->flySpeedScale, 0.9f);
  EXPECT_LE(p->flySpeedScale, 1.7f);
  p->setGoal(kGoalAttack);
  p->destination = CVector(30, 6, -30);
  p->lastSteerPoint = p->pathSearch.waypoint;
  const CVector before = p->position;
  p->fly(kDt);
  const CVector v = (p->position - before) * (1.0f / kDt);
  EXPECT_NEAR(v.x, 10 * p->flySpeedScale, 1e-2f);
  EXPECT_NEAR(v.z, -10 * p->flySpeedScale, 1e-2f);
  EXPECT_NEAR(v.y, 1.0f, 1e-2f);
}

// The bob moves it by at most 4 x the frame time; 1.5 s of burning kill it.
TEST_F(Parasite, BurnsToDeathInOneAndAHalfSecondsAndBobsGently) {
  placeHero(CVector(200, 0, 200));
  CTestParasite* p = spawn<CTestParasite>(CVector(0, 5, 0));
  float highest = 0;
  for (int i = 0; i < 60; i++) {
    step(p);
    EXPECT_LE(std::fabs(p->bobOffset), 4 * kDt + 1e-5f);
    highest = std::fmax(highest, std::fabs(p->bobOffset));
  }
  EXPECT_GT(highest, 0.1f);

  // 1.5 s of fire kill it (the pattern creature lasts 3.5 s), with type 100: the corpse bleeds.
  for (float burnt : {1.4f, 1.5f}) {
    CTestParasite* b = spawn<CTestParasite>(CVector(10, 5, 0));
    b->burnTime = burnt;
    step(b);
    EXPECT_EQ(b->softBodyState == kSoftBodyDead, burnt >= 1.5f) << burnt;
    EXPECT_EQ(b->hitPoints > 0, burnt < 1.5f) << burnt;
    EXPECT_FALSE(b->burnedToDeath);
    room.remove(b);
  }
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{0});
}

// Burnt to death and brought back by a parasite spawner (type 8) that takes it from the mission's
// actors: it comes back alive and unburnt, with one death cry and one score behind it.
TEST_F(Parasite, BurntToDeathItComesBackFromASpawnerAlive) {
  placeHero(CVector(200, 0, 200));
  // The player's camera follows him, far from the parasite too (a spawn passes over what a camera
  // sees from near).
  CGameCamera* camera = getGameViewCamera(0);
  camera->init(&heroActor);
  camera->update(kDt);
  ASSERT_EQ(getPlayerCamera(), camera);
  CTestParasite* p = spawn<CTestParasite>(CVector(0, 5, 0));
  struct SInMission {
    explicit SInMission(COrvexActor* a) : saved(gCoreServices) {
      gMissionState.addActor(a);
      gCoreServices.pickRespawnActor = pickMissionRespawnActor;
      gCoreServices.countActiveCharacters = [] { return 0; };
      gCoreServices.addActiveCharacter = [](COrvexActor*) {};
    }
    ~SInMission() {
      gMissionState.actorList = nullptr;  // the fixture owns the parasite
      gCoreServices = saved;
    }
    SCoreServices saved;
  } inMission(p);
  step(p);
  SDamage flame = hit(EDamageType::kFire, 1);
  p->onDamage(&flame);
  ASSERT_TRUE(runUntil(p, 90, [&] { return p->hitPoints <= 0; }));
  run(p, 30);
  ASSERT_NE(p->getLifeState(), 0);
  ASSERT_EQ(dieSounds(recorders), 1);
  ASSERT_EQ(recorders.scores.size(), 1u);

  CSpawn marker;
  marker.enemySpawnType = 8;
  marker.position = CVector(-10, 5, 0);
  char error[256] = "";
  ASSERT_TRUE(marker.setup(error, nullptr)) << error;
  ASSERT_TRUE(marker.spawn());
  EXPECT_EQ(p->position.x, -10.0f);
  step(p);
  EXPECT_EQ(p->getLifeState(), 0);
  EXPECT_EQ(p->hitPoints, 20.0f);
  EXPECT_EQ(p->softBodyState, kSoftBodyNone);
  EXPECT_EQ(dieSounds(recorders), 1);
  EXPECT_EQ(recorders.scores.size(), 1u);
}

// A bullet kills it into the dead soft body; at rest the corpse bleeds once, settles and is probed
// once; a corpse lying on an actor falls once more without a second burst. Bullets still stop in
// the corpse.
TEST_F(Parasite, DiesThroughItsSoftBody) {
  for (bool onAnActor : {false, true}) {
    recorders = SRecorders();
    placeHero(CVector(200, 0, 200));
    rec::gSettled = false;
    CTestParasite* p = spawn<CTestParasite>(CVector(0, 5, 0));
    // A crate under it answers the corpse's probe, as a solid prop does; a character never does.
    class CCrate : public actortest::CTestActor {
     public:
      bool hitTest(CCollisionInfo* query) override { return hitPlacedSphere(this, query); }
    } crate;
    COrvexActor* under = onAnActor ? &crate : nullptr;
    if (under) room.place(under, CVector(0, 3, 0), 1.5f);
    step(p);
    rec::take();
    SDamage bullet = hit(EDamageType::kBullet, 50);
    p->onDamage(&bullet);
    EXPECT_EQ(p->softBodyState, kSoftBodyDead);
    EXPECT_EQ(p->getLifeState(), 1);
    EXPECT_EQ(recorders.scores, std::vector<int32_t>{0});
    EXPECT_NE(rec::take().find("bind dead"), std::string::npos);
    run(p, 5);
    EXPECT_EQ(p->getLifeState(), 1) << "still falling";
    EXPECT_TRUE(recorders.bloodBursts.empty());
    rec::gSettled = true;
    step(p);
    EXPECT_EQ(p->softBodyState, kSoftBodySettled);
    EXPECT_EQ(p->poolMe, 1);
    EXPECT_EQ(recorders.bloodBursts.size(), 1u);
    rec::take();
    EXPECT_EQ(p->getLifeState(), 1) << "until its step probes under it";
    EXPECT_EQ(p->getLifeState(), 1) << "asking probes nothing";
    EXPECT_EQ(rec::take().find("bind dead"), std::string::npos);
    rec::gSettled = false;
    step(p);
    EXPECT_EQ(p->softBodyState, onAnActor ? kSoftBodyDead : kSoftBodySettled);
    EXPECT_EQ(rec::take().find("bind dead") != std::string::npos, onAnActor);
    EXPECT_EQ(p->getLifeState(), 2);
    rec::gSettled = true;
    run(p, 3);
    EXPECT_EQ(p->softBodyState, kSoftBodySettled);
    EXPECT_EQ(recorders.bloodBursts.size(), 1u);
    EXPECT_EQ(recorders.scores.size(), 1u);
    SDamage late = hit(EDamageType::kBullet, 5);
    p->onDamage(&late);
    EXPECT_EQ(late.flagA, 1) << "the corpse stops the bullet";
    room.remove(p);
    if (under) room.remove(under);
  }
}

// Each hit knocks it back at 20..25; a sonic hit makes it writhe 2..3 s (a second one does not
// restart it) and then die; a harpoon's damage is ignored while it is a soft body.
TEST_F(Parasite, KnockBackWritheAndHarpoonDamage) {
  placeHero(CVector(200, 0, 200));
  CTestParasite* p = spawn<CTestParasite>(CVector(0, 5, 0));
  step(p);
  for (int i = 0; i < 2; i++) {
    SDamage d = hit(EDamageType::kGeneric, 1);
    p->onDamage(&d);
    EXPECT_GE(p->knockbackSpeed, 20.0f);
    EXPECT_LE(p->knockbackSpeed, 25.0f);
  }
  SDamage sonic = hit(EDamageType::kSonic, 1);
  p->onDamage(&sonic);
  const float writhe = p->writheTimer;
  EXPECT_GE(writhe, 2.0f);
  EXPECT_LE(writhe, 3.0f);
  step(p);
  EXPECT_EQ(p->currentState(), CParasite::kWrithe);
  SDamage again = hit(EDamageType::kSonic, 1);
  p->onDamage(&again);
  EXPECT_NEAR(p->writheTimer, writhe - kDt, 1e-4f);
  ASSERT_TRUE(runUntil(p, 100, [&] { return p->softBodyState == kSoftBodyDead; }));
  EXPECT_EQ(p->hitPoints, 0.0f);

  CTestParasite* held = spawn<CTestParasite>(CVector(5, 5, 0));
  step(held);
  ASSERT_TRUE(held->setSoftBodyState(kSoftBodyHarpoon, false));
  SDamage harpoon = hit(EDamageType::kHarpoon, 5);
  held->onDamage(&harpoon);
  EXPECT_EQ(held->hitPoints, 20.0f);
  EXPECT_EQ(harpoon.flagA, 0);
}

// A soft-body set without values for the dead state: the parasite dies once, plainly, with a
// warning that names the set, and stays dead.
TEST_F(Parasite, ASetWithoutTheDeadStateDiesOnce) {
  resetCharacterSoftBodyCalls();
  linkSoftBodySet();
  tools::SSoftBodyValuesList values = tools::creatureSoftBodyValues(2, 0.5f, 0.1f);
  ASSERT_TRUE(tools::writeFile(folder.dir / "models/parasite.sbs",
                               tools::softBodySetText({{"parasite.sbv", "default"}})));
  ASSERT_TRUE(tools::writeFile(folder.dir / "models/parasite.sbv", tools::softBodyValuesText(values)));
  placeHero(CVector(200, 0, 200));
  setfix::LogCapture log;
  CTestParasite* p = spawn<CTestParasite>(CVector(0, 5, 0));
  step(p);
  SDamage bullet = hit(EDamageType::kBullet, 50);
  p->onDamage(&bullet);
  run(p, 30);
  EXPECT_EQ(p->getLifeState(), 2);
  EXPECT_EQ(p->poolMe, 1);
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{0});
  EXPECT_EQ(dieSounds(recorders), 1);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_NE(log.text().find("parasite.sbs"), std::string::npos) << log.text();
}

}  // namespace parasitetest

namespace parasitetest {

// On the simulation itself, over the demo hall: the dead body falls from the air, comes to rest on
// the floor, bleeds once and is dead after its probe.
TEST_F(Parasite, ItsCorpseComesToRestInTheSimulatedBody) {
  resetCharacterSoftBodyCalls();
  linkSoftBodySet();
  ASSERT_TRUE(tools::writeFile(folder.dir / "models/parasite.sbs",
                               tools::softBodySetText({{"parasite.sbv", "default"}, {"parasitedead.sbv", "dead"}})));
  ASSERT_TRUE(tools::writeFile(folder.dir / "models/parasite.sbv",
                               tools::softBodyValuesText(tools::creatureSoftBodyValues(2, 0.5f, 0.3f))));
  ASSERT_TRUE(tools::writeFile(folder.dir / "models/parasitedead.sbv",
                               tools::softBodyValuesText(tools::creatureSoftBodyValues(2, 0.5f, 0))));
  placeHero(CVector(200, 0, 200));
  setfixture::loadSet(tools::makeDemoSet());
  CTestParasite* p = spawn<CTestParasite>(CVector(10, 3, 10));
  step(p);
  SDamage bullet = hit(EDamageType::kBullet, 50);
  p->onDamage(&bullet);
  EXPECT_EQ(p->softBodyState, kSoftBodyDead);
  // The body lies on the demo hall's floor.
  for (int i = 0; i < 300 && p->softBodyState != kSoftBodySettled; i++) step(p);
  gPortalSet.freeMemory();
  ASSERT_EQ(p->softBodyState, kSoftBodySettled);
  EXPECT_LT(p->position.y, 3.0f);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_EQ(p->getLifeState(), 1);
  step(p);  // its probe finds nothing under it
  EXPECT_EQ(p->getLifeState(), 2);
  run(p, 10);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{0});
}

}  // namespace parasitetest

namespace parasitetest {

// Flying at the hero from 40 away at its top speed, the parasite shoots from just inside its range
// of 18 at every frame time and through one frame of 0.25 s: its last step ends where the hero
// comes within the range, so a long frame does not carry it nearer before it shoots.
TEST_F(Parasite, ClosesToJustInsideItsRangeAtEveryFrameTime) {
  struct SCase {
    float dt;
    bool hitch;  // one frame of 0.25 s as the hero comes near
  };
  float lane = -32;  // each case on its own line across the room, clear of the parasites before it
  for (const SCase c : {SCase{1 / 60.0f, false}, SCase{1 / 30.0f, false}, SCase{1 / 8.0f, false},
                        SCase{1 / 5.0f, false}, SCase{1 / 30.0f, true}}) {
    SCOPED_TRACE(testing::Message() << 1 / c.dt << " frames a second" << (c.hitch ? " and a long frame" : ""));
    lane += 12;
    placeHero(CVector(-2, 0, lane));
    CTestParasite* p = spawn<CTestParasite>(CVector(-42.3f, 3, lane));
    p->flySpeedScale = 1.7f;  // the fastest a parasite is drawn
    float at = -1;
    bool hitched = false;
    for (int i = 0; i < 1200 && at < 0; i++) {
      const float distance = std::sqrt(p->position.distanceSquared(heroActor.position));
      const bool longFrame = c.hitch && !hitched && distance < 22.0f;
      hitched = hitched || longFrame;
      stepAt(p, longFrame ? 0.25f : c.dt);
      if (p->currentState() == CParasite::kShot) at = std::sqrt(p->position.distanceSquared(heroActor.position));
    }
    EXPECT_GE(at, 17.9f);
    EXPECT_LE(at, 18.0f);
    room.remove(p);
  }
}

}  // namespace parasitetest
