// The crab queen: only her weak point can be hurt, the stagger per band of hit points and its
// restart by dropped hits, the spit only below 75 % and hurting in flight, the puddle only from a spit that lands within
// its flight and only for a hero on the ground, strikes that hurt any actor, her death, the limb
// trails and her saved block in both layouts.
#include "core/creatures/crabboss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/creatures/beast.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "creaturefixture.h"
#include "tools/lib/democrabqueen.h"

namespace crabbosstest {

using namespace creaturetest;

// The queen with her fight's steps open to the test.
class COpenQueen : public CCrabBoss {
 public:
  using CCrabBoss::chooseAttack;
  using CCrabBoss::chooseMotion;
  using CCrabBoss::launchSpit;
  using CCrabBoss::strike;
};

class CrabBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    writeCreature(tools::demoCrabQueen());
    EXPECT_TRUE(breakabletest::cacheEffects({"SpitAcidQueen.fx", "SpitAcidQueen_splash.fx"}));
    // The hit flash's texture.
    tools::STexImage white;
    white.format = 3;
    white.width = white.height = 4;
    white.colours.assign(16, 0xFFFFFFFFu);
    EXPECT_TRUE(tools::writeTexFile(folder.dir / "art/white.tex", white));
    gCrabBossSounds.play = [](COrvexActor*, const char* reference) -> uint32_t {
      gRecorders->attackSounds.push_back(reference);
      return gRecorders->nextHandle++;
    };
    gCrabBossSounds.stop = [](uint32_t) {};
    gCrabBossSounds.isPlaying = [](uint32_t) { return false; };
    gCrabBossType.loadVersionValue = kCrabBossLatestVersion;
  }
  void TearDown() override {
    resetCrabBossSounds();
    gCrabBossType.loadVersionValue = kCrabBossLatestVersion;
    CreatureFixture::TearDown();
  }
  COpenQueen* queen(const CVector& at = CVector(0, 0, 4), float heading = 1.5707964f) {
    COpenQueen* q = spawn<COpenQueen>(at, heading);
    step(q);
    return q;
  }
  // A shot at a point of her own frame.
  static SDamage shotAt(const CVector& local, EDamageType type = EDamageType::kBullet, float amount = 10) {
    SDamage d = hit(type, amount);
    d.hitPointLocal = local;
    return d;
  }
  int heard(const std::string& part) const {
    int n = 0;
    for (const std::string& s : recorders.attackSounds) n += s.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
};

// The demo model carries the class's bones in its order and every motion state her code asks for.
TEST_F(CrabBoss, TheDemoModelFitsTheClass) {
  const tools::SDemoCreature demo = tools::demoCrabQueen();
  ASSERT_EQ(int(demo.boneNames.size()), kCrabBossClass.boneCount);
  for (int i = 0; i < kCrabBossClass.boneCount; i++) EXPECT_EQ(demo.boneNames[size_t(i)], kCrabBossClass.boneNames[i]);
  EXPECT_GE(demo.stateCount, CCrabBoss::kStateSpit + 1);
}

TEST_F(CrabBoss, OnlyTheWeakPointTakesHits) {
  placeHero(CVector(200, 0, 200));
  COpenQueen* q = queen();
  const CVector weak = q->weakPoint;
  const struct {
    const char* what;
    CVector offset;
    bool hurts;
  } cases[] = {
      {"on the weak point", {0, 0, 0}, true}, {"3 off on every axis", {3, -3, 3}, true},
      {"3.5 off in x", {3.5f, 0, 0}, false},  {"3.5 off in y", {0, 3.5f, 0}, false},
      {"3.5 off in z", {0, 0, -3.5f}, false},
  };
  for (const auto& c : cases) {
    q->hitPoints = 600;
    q->flashTimer = 0;
    recorders.attackSounds.clear();
    SDamage d = shotAt(weak + c.offset);
    q->onDamage(&d);
    EXPECT_EQ(q->hitPoints < 600, c.hurts) << c.what;
    EXPECT_EQ(q->flashTimer > 0, c.hurts) << c.what;
    EXPECT_EQ(recorders.attackSounds.empty(), !c.hurts) << c.what;
    step(q);
    ASSERT_TRUE(runUntil(q, 150, [&] { return q->currentState() == 0; })) << c.what;
  }
}

// The weak point follows the spine bone, 8 along her third axis.
TEST_F(CrabBoss, TheWeakPointIsTheSpineMovedAlongTheThirdAxis) {
  placeHero(CVector(200, 0, 200));
  COpenQueen* q = queen();
  CVector spine;
  q->model.getBonePosition(&spine, q->bones[CCrabBoss::kSpineHind]);
  EXPECT_FLOAT_EQ(q->weakPoint.x, spine.x);
  EXPECT_FLOAT_EQ(q->weakPoint.y, spine.y);
  EXPECT_FLOAT_EQ(q->weakPoint.z, spine.z + 8.0f);
}

// The first accepted hit staggers her (the band changes from 0); later hits only when they cross
// a band of 75, or with type 125. Hits while she staggers are dropped, each restarting 2.5 s.
TEST_F(CrabBoss, StaggersPerBandAndDroppedHitsRestartIt) {
  placeHero(CVector(200, 0, 200));
  COpenQueen* q = queen();
  SDamage first = shotAt(q->weakPoint, EDamageType::kBullet, 10);
  q->onDamage(&first);
  EXPECT_EQ(q->damageStage, 2);  // 590 lies in the band above 525
  step(q);
  EXPECT_EQ(q->currentState(), CCrabBoss::kStateStagger);
  run(q, 45);  // 1.5 s of the 2.5
  SDamage blocked = shotAt(q->weakPoint + CVector(9, 0, 0));
  q->onDamage(&blocked);
  EXPECT_FLOAT_EQ(q->staggerTimer, 2.5f);
  EXPECT_FLOAT_EQ(q->hitPoints, 590.0f);
  SDamage onTarget = shotAt(q->weakPoint, EDamageType::kBullet, 50);
  q->onDamage(&onTarget);
  EXPECT_FLOAT_EQ(q->hitPoints, 590.0f);  // dropped too
  run(q, 70);
  EXPECT_EQ(q->currentState(), CCrabBoss::kStateStagger);  // 2.33 s after the last dropped hit
  ASSERT_TRUE(runUntil(q, 60, [&] { return q->currentState() == 0; }));

  // Within the band: no stagger. Across it: a stagger.
  const struct {
    const char* what;
    EDamageType type;
    float amount;
    bool staggers;
  } hits[] = {{"inside the band", EDamageType::kBullet, 40, false}, {"across into the next band", EDamageType::kBullet, 40, true}};
  for (const auto& h : hits) {
    ASSERT_TRUE(runUntil(q, 150, [&] { return q->currentState() == 0; })) << h.what;
    SDamage d = shotAt(q->weakPoint, h.type, h.amount);
    q->onDamage(&d);
    step(q);
    EXPECT_EQ(q->currentState() == CCrabBoss::kStateStagger, h.staggers) << h.what;
  }
  EXPECT_FLOAT_EQ(q->hitPoints, 510.0f);
}

// The shared boss rule through her own handler: fixed amounts, and 5 kept after the hero died.
TEST_F(CrabBoss, TheBossRuleOnHerWeakPoint) {
  placeHero(CVector(200, 0, 200));
  COpenQueen* q = queen();
  SDamage rocket = shotAt(q->weakPoint, EDamageType::kBullet, 3);
  rocket.subType = kBossRocketAmmo;
  q->onDamage(&rocket);
  EXPECT_FLOAT_EQ(q->hitPoints, 525.0f);
  ASSERT_TRUE(runUntil(q, 150, [&] { return q->currentState() == 0; }));
  heroActor.hitPoints = 0;
  q->hitPoints = 20;
  SDamage blast = shotAt(q->weakPoint, EDamageType::kExplosion, 1);
  q->onDamage(&blast);
  EXPECT_FLOAT_EQ(q->hitPoints, 5.0f);
  EXPECT_EQ(q->getLifeState(), 0);
}

// Above 75 % of her hit points she never spits; below it two of seven draws are spits.
TEST_F(CrabBoss, SpitsOnlyBelowThreeQuarters) {
  placeHero(CVector(10, 0, 4));
  COpenQueen* q = queen();
  auto spits = [&](float hitPoints) {
    q->hitPoints = hitPoints;
    int n = 0;
    for (int i = 0; i < 300; i++) {
      q->victim = &heroActor;
      q->victimStatus = kVictimFound;
      q->victimDistance = 10;
      q->setGoal(kGoalAttack);
      q->chooseAttack();
      q->chooseMotion(0);
      n += q->spitSweepTimer > 0 ? 1 : 0;
      q->spitSweepTimer = 0;
    }
    return n;
  };
  EXPECT_EQ(spits(600), 0);
  EXPECT_EQ(spits(450), 0);
  const int low = spits(449);
  EXPECT_GT(low, 40);
  EXPECT_LT(low, 130);
}

// A spit whose path meets nothing within 1 s of flight leaves no puddle; one that lands splashes,
// sizzles and leaves a puddle that burns a hero standing in it once, and spares one in the air.
TEST_F(CrabBoss, ThePuddleComesOnlyFromALandingSpitAndSparesAJumpingHero) {
  placeHero(CVector(200, 0, 200));
  gGame.enemiesFrozen = 1;  // she stands: only the spit acts
  // High above the floor and facing open room: in 1 s the spit falls 25 and flies 20.
  COpenQueen* high = spawn<COpenQueen>(CVector(0, 30, 4), -1.5707964f);
  high->launchSpit();
  EXPECT_EQ(high->landingPending, 0);
  EXPECT_EQ(recorders.effects, std::vector<std::string>{"SpitAcidQueen.fx"});
  room.remove(high);

  COpenQueen* q = spawn<COpenQueen>(CVector(-20, 0, 4));
  q->launchSpit();
  ASSERT_EQ(q->landingPending, 1);
  EXPECT_GT(q->landingTimer, 0.0f);
  EXPECT_LE(q->landingTimer, 1.0f);
  EXPECT_NEAR(q->landingPoint.y, 0.0f, 0.01f);
  // The hero steps into the landing spot in the air, then lands.
  recorders.effects.clear();
  moveHero(q->landingPoint + CVector(0, 1.5f, 0));  // inside the puddle's sphere, off the ground
  ASSERT_TRUE(runUntil(q, 40, [&] { return q->puddleActive != 0; }));
  EXPECT_EQ(recorders.effects, std::vector<std::string>{"SpitAcidQueen_splash.fx"});
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_EQ(heard("spit-sizzle"), 1);
  run(q, 5);
  EXPECT_EQ(heroActor.landedHits(), 0);
  moveHero(q->landingPoint);
  run(q, 10);
  EXPECT_EQ(heroActor.landedHits(), 1);
  run(q, 45);
  EXPECT_EQ(q->puddleActive, 0);
}

// The spit hurts in flight: its sweep from her mouth to where it lands is a damage query that a
// hero standing under it answers.
TEST_F(CrabBoss, TheSpitHurtsTheHeroItsFlightSweeps) {
  placeHero(CVector(200, 0, 200));
  gGame.enemiesFrozen = 1;
  COpenQueen* q = spawn<COpenQueen>(CVector(-20, 0, 4));
  q->launchSpit();
  ASSERT_EQ(q->landingPending, 1);
  placeHero(q->landingPoint);
  q->swingId = nextDamageId();
  EXPECT_TRUE(q->strike(CCrabBoss::kStateSpit));
  ASSERT_EQ(heroActor.landedHits(), 1);
  EXPECT_GE(heroActor.damages[0].amount, 6.0f);
  EXPECT_LE(heroActor.damages[0].amount, 13.0f);
}

// Her strikes spare only herself: a beast inside the sphere is hurt as the hero would be.
TEST_F(CrabBoss, StrikesHurtOtherCreaturesToo) {
  placeHero(CVector(200, 0, 200));
  COpenQueen* q = queen();
  CBeast* beast = spawn<CBeast>(q->boneWorldPosition(q->bones[CCrabBoss::kLeftHindFinger]) + CVector(0, 0, 1));
  step(beast);
  q->swingId = nextDamageId();
  gWorldFrame++;
  beast->stampFrame();
  EXPECT_TRUE(q->strike(CCrabBoss::kStateHindLeft));
  EXPECT_LT(beast->hitPoints, 150.0f);
  EXPECT_GE(beast->hitPoints, 150.0f - 13.0f);
}

// With the hero in front within 25 she strikes until he is hurt; the trails follow the striking
// limbs and are cleared when she stands.
TEST_F(CrabBoss, FightsTheHeroInFrontWithTrailsBehindHerLimbs) {
  placeHero(CVector(6, 0, 4));
  COpenQueen* q = queen(CVector(0, 0, 4));
  bool trailed = false;
  ASSERT_TRUE(runUntil(q, 600, [&] {
    trailed = trailed || q->limbTrailA.count > 0 || q->limbTrailB.count > 0;
    return heroActor.landedHits() > 0;
  }));
  EXPECT_TRUE(trailed);
  EXPECT_GT(q->hitsDealt, 0);
  // A frame that ends standing leaves both cleared.
  ASSERT_TRUE(runUntil(q, 200, [&] { return q->currentState() == 0; }));
  EXPECT_EQ(q->limbTrailA.count + q->limbTrailB.count, 0);
}

// Dying: the first cry, the second 1.5 s later, the dead pose with its impact and blood; no score.
TEST_F(CrabBoss, DiesWithTwoCriesAndNoScore) {
  placeHero(CVector(200, 0, 200));
  COpenQueen* q = queen();
  SDamage d = shotAt(q->weakPoint, EDamageType::kBullet, 1000);
  q->onDamage(&d);
  EXPECT_EQ(recorders.attackSounds.back(), "boss_crab-die-a-02.wav");
  run(q, 44);
  EXPECT_EQ(heard("die-a-01"), 0);
  ASSERT_TRUE(runUntil(q, 60, [&] { return q->getLifeState() == 2; }));
  run(q, 60);
  EXPECT_EQ(heard("die-a-01"), 1);
  EXPECT_EQ(heard("dieimpact-a-02"), 1);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_TRUE(recorders.scores.empty());
}

// Impacts always sound; they shake the cameras except while she staggers or rests.
TEST_F(CrabBoss, ImpactsShakeTheCamerasOutsideTheQuietStates) {
  tools::SDemoCreature model = tools::demoCrabQueen();
  model.signals.push_back({CCrabBoss::kStateRest, 3, 104});
  writeCreature(model);
  placeHero(CVector(0, 0, -50));  // beyond her guard distance, within the shake's reach
  CGameCamera camera;
  const SGameCameraList savedCameras = gGameCameras;
  gGameCameras = SGameCameraList();
  gGameCameras.count = 1;
  gGameCameras.cameras[0] = &camera;
  COpenQueen* q = queen();
  q->requestState(CCrabBoss::kStateRest);
  ASSERT_TRUE(runUntil(q, 60, [&] { return heard("clawimpact-a-03") > 0; }));
  EXPECT_EQ(q->currentState(), CCrabBoss::kStateRest);
  EXPECT_EQ(camera.shakeStrength, 0.0f);
  q->requestState(CCrabBoss::kStateHindLeft);
  ASSERT_TRUE(runUntil(q, 60, [&] { return heard("clawimpact-a-03") > 1; }));
  EXPECT_GT(camera.shakeStrength, 0.0f);
  gGameCameras = savedCameras;
}

std::string golden(const char* name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::readFile(std::string(QUELMAR_TEST_DATA "/creatures/") + name, bytes));
  return std::string(bytes.begin(), bytes.end());
}

// The second layout carries the motion state; the first loads without it and saves as the second.
TEST_F(CrabBoss, TheGoldenBlocksOfBothLayouts) {
  const char* update = getenv("QUELMAR_GOLDEN_UPDATE");
  if (update && *update && std::string(update) != "0") {
    CCrabBoss q;
    // The plain creature block is the first layout.
    actortest::loadBlockAt(&q, gCrabBossType.loadVersion, kCrabBossLatestVersion,
                           tools::buildCreatureBlock("CCrabBoss", "queen01", 90, 0, 20, "boss_queen.dfm"), 1);
    q.hitPoints = q.maxHitPoints = 600;
    q.guardDistance = 40;
    q.evasiveness = 0.625f, q.courage = 0.75f, q.marksmanship = 0.875f;
    q.awareness = 1, q.perception = 0.9375f, q.intelligence = 0.5625f, q.aggression = 0.6875f;
    const std::string v2 = actortest::saveBlock(&q);
    EXPECT_TRUE(tools::writeFile(QUELMAR_TEST_DATA "/creatures/crabboss-v2.txt", v2));
    std::string v1 = v2;
    const size_t motion = v1.find("\t{ // motion state");
    const size_t end = v1.find("\t}\n", motion);
    if (motion != std::string::npos && end != std::string::npos) v1.erase(motion, end + 3 - motion);
    EXPECT_TRUE(tools::writeFile(QUELMAR_TEST_DATA "/creatures/crabboss-v1.txt", v1));
  }
  const std::string v2 = golden("crabboss-v2.txt"), v1 = golden("crabboss-v1.txt");
  ASSERT_FALSE(v2.empty());
  ASSERT_FALSE(v1.empty());
  ASSERT_NE(v1, v2);
  CCrabBoss latest;
  actortest::loadBlock(&latest, v2);
  EXPECT_STREQ(latest.name, "queen01");
  EXPECT_STREQ(latest.model.modelName, "boss_queen.dfm");
  EXPECT_EQ(latest.guardDistance, 40.0f);
  EXPECT_EQ(latest.perception, 0.9375f);
  EXPECT_EQ(actortest::saveBlock(&latest), v2);
  CCrabBoss first;
  actortest::loadBlockAt(&first, gCrabBossType.loadVersion, kCrabBossLatestVersion, v1, 1);
  EXPECT_EQ(actortest::saveBlock(&first), v2);
}

}  // namespace crabbosstest
