// The sentry turret: the targeting rules, range and sight, the turn toward a target and the shot
// inside 5 degrees, the idle swing back, the magazine of five and the reload by kind, the damage it
// ignores, its death, a named target that is no character, and its three block layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/creatures/turret.h"
#include "core/fx/bodypart.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/physics/collisioninfo.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "engine/math/random.h"
#include "scenefixture.h"
#include "skeletalfixture.h"
#include "tests/support/core/boxroom.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/smbcrate.h"
#include "tools/lib/turretmodel.h"

namespace turrettest {

// One frame at 30 a second. The tolerances below are given in these frames, since a shot can leave
// on a frame only.
constexpr float kDt = 1.0f / 30.0f;

// A character that keeps the hits it takes.
class CTarget : public CCharacter {
 public:
  // A box of one unit around the centre, so the aim point can be worked out by hand.
  CTarget() {
    localBoxMin = CVector(-0.5f, -0.5f, -0.5f);
    localBoxMax = CVector(0.5f, 0.5f, 0.5f);
  }
  // Keeps a copy of the hit and applies none of it, so the hero stays alive as a target however
  // long a turret fires.
  void onDamage(SDamage* d) override { hits.push_back(*d); }
  std::vector<SDamage> hits;
};

class CListeningTurret : public CTurret {
 public:
  // Notes the sound's name and plays nothing; 0 is returned as the handle.
  uint32_t playSound2(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  std::vector<std::string> sounds;
};

// A folder with the turret's model, a bullet and the flame effect, a room, and one hero seven
// units ahead along +z, inside the default range of 10. The tests make a turret with makeTurret
// and step it by hand or with shotTimes.
class Turrets : public ::testing::Test {
 protected:
  Turrets() {
    folder.writeSkeleton("turret.skb", tools::makeTurretSkeleton());
    folder.writeModel("turret.bfm", tools::makeTurretModel("turret.skl", ""));
    EXPECT_TRUE(tools::writeSmb(folder.dir / "models/bullet.smb", tools::makeCrateModel(1)));
    tools::SFxLineSystem untextured;
    // An empty texture name lets the flame effect load without a texture file in the folder.
    untextured.texture = "";
    EXPECT_TRUE(tools::writeFile(folder.dir / "data/flameThrower.fx", tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
    resetEffects();
    resetBodyParts();
    gFire.reset();
    gFire.clearCounts();
    // The tests read the direction and type of shots from the call log, so logging is on here and
    // off again in the destructor.
    gFire.logCalls = true;
    gFire.cameraPosition = CVector(0, 2, 0);
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    gGame.letterboxMode = 0;
    gGame.enemiesFrozen = 0;
    gGame.allowEnemyAttackFlag = 1;
    gGame.dt = kDt;
    // A fixed seed makes each test draw the same random numbers on every run.
    seedRandom(5);
    room.place(&hero, CVector(0, 2, 7), 0.5f);
  }
  // The hero table points at a member of this fixture, so it is emptied before that member goes
  // away. Effects, body parts and the fire counts are global and are cleared for the next test
  // too.
  ~Turrets() override {
    gFire.reset();
    gFire.clearCounts();
    gFire.logCalls = false;
    gHeroes = SHeroTable();
    gGame.enemiesFrozen = 0;
    resetBodyParts();
    resetEffects();
  }

  // Kind and rule are set before setup, which has to see them. The turret stays at the default
  // position and by default hunts the hero.
  std::unique_ptr<CListeningTurret> makeTurret(int32_t turretClass, int32_t rule = CTurret::kTargetHero) {
    auto t = std::make_unique<CListeningTurret>();
    snprintf(t->name, sizeof t->name, "turret%d", turretClass);
    t->turretClass = turretClass;
    t->turretTargettingParam = rule;
    t->createStatus = CREATE_OUT_OF_WORLD;
    t->updateMatrix();
    char error[256] = {};
    EXPECT_TRUE(t->setup(error, nullptr)) << error;
    return t;
  }
  // The times of the shots that leave within the seconds.
  std::vector<float> shotTimes(CTurret* t, float seconds) {
    // Steps the turret and the effects together and notes the frames on which shotsFired changed.
    // Frames count from 1, so a shot on the very first step is listed at kDt, not at 0. A second
    // call on the same turret starts its times again from there.
    std::vector<float> times;
    int fired = t->shotsFired;
    // The frame count is cut to a whole number: 2.5 s gives 75 steps.
    for (int i = 1; i <= int(seconds * 30); i++) {
      t->process(kDt);
      gGame.dt = kDt;
      // The effects must advance as well, so that a flame started by a shot grows and ends in step
      // with the turret.
      updateEffects();
      if (t->shotsFired != fired) times.push_back(float(i) * kDt);
      fired = t->shotsFired;
    }
    return times;
  }

  testutil::SkeletalFolder folder;
  CBoxRoom room;
  CTarget hero;
};

// The creature is nearer than the hero, 5.8 against 7 units along the floor, so a rule that admits
// both takes the creature. Rules 0 and 3 pick nobody, and the unknown rule 9 picks the creature as
// rule 4 does.
TEST_F(Turrets, TheRuleDecidesWhoIsTargetedOnTheFirstActiveFrame) {
  CTarget creature;
  room.place(&creature, CVector(-3, 2, 5), 0.5f);
  struct SCase {
    int32_t rule;
    CCharacter* expected;
  } cases[] = {{0, nullptr}, {1, &creature}, {2, &hero}, {3, nullptr}, {4, &creature}, {9, &creature}};
  for (const SCase& c : cases) {
    auto t = makeTurret(CTurret::kSentryGun, c.rule);
    t->process(kDt);
    EXPECT_EQ(t->getTarget(), c.expected) << "rule " << c.rule;
    EXPECT_EQ(t->alert, c.expected ? 1 : 0);
    // Finding a target starts a wait of half a second before the next search; two frames of slack
    // are allowed.
    EXPECT_GE(t->retargetCountdown, c.expected ? 0.5f - 2 * kDt : 0.0f);
  }
  // A dead candidate, or one holding a victim, is never taken.
  creature.lifeState = 1;
  // This rule leaves out the hero, and the one other candidate is dead, so nobody remains.
  auto t = makeTurret(CTurret::kSentryGun, CTurret::kTargetAllButHero);
  t->process(kDt);
  EXPECT_EQ(t->getTarget(), nullptr);
}

// A candidate must be in sight and in range. The hero is 6 units away against the creature's 6.7,
// so being passed over here is due to the ledge and not to distance.
TEST_F(Turrets, OutOfRangeOrHiddenCandidatesArePassedOver) {
  CTarget creature;
  room.place(&creature, CVector(-3, 2, 6), 0.5f);
  room.place(&hero, CVector(6, 1, 0), 0.5f);  // nearer, behind the ledge
  auto all = makeTurret(CTurret::kSentryGun, CTurret::kTargetAll);
  all->process(kDt);
  EXPECT_EQ(all->getTarget(), &creature);
  // With no other candidate to prefer, the hidden hero is still refused.
  auto heroOnly = makeTurret(CTurret::kSentryGun, CTurret::kTargetHero);
  heroOnly->process(kDt);
  EXPECT_EQ(heroOnly->getTarget(), nullptr);
  // In sight but beyond the range: dropped at the next search.
  room.place(&hero, CVector(0, 2, 7), 0.5f);
  // A countdown of 0 makes the next step search at once instead of keeping the last result.
  heroOnly->retargetCountdown = 0;
  heroOnly->process(kDt);
  ASSERT_EQ(heroOnly->getTarget(), &hero);
  // 10.5 is just past the default range of 10. Moving the position alone is enough, so the range
  // is measured to it.
  hero.position = CVector(0, 2, 10.5f);
  heroOnly->retargetCountdown = 0;
  heroOnly->process(kDt);
  EXPECT_EQ(heroOnly->getTarget(), nullptr);
  EXPECT_EQ(heroOnly->alert, 0);
}

// The five shots leave at about 0, 1, 2, 3 and 4 s. The sixth follows the fifth after 4 s for the
// sentry gun, 7 for the flamethrower and 11 for the rocket launcher, which gives the 8, 11 and 15
// s of the table.
TEST_F(Turrets, FiresFiveShotsASecondApartThenReloadsByKind) {
  struct SCase {
    int32_t turretClass;
    float sixthShot;
  } cases[] = {{CTurret::kSentryGun, 8}, {CTurret::kFlameThrower, 11}, {CTurret::kRocketLauncher, 15}};
  for (const SCase& c : cases) {
    gFire.reset();
    gFire.clearCounts();
    auto t = makeTurret(c.turretClass);
    // Setup runs a second time with two shots left, to show that it fills the magazine whatever
    // was in it.
    t->ammoCount = 2;
    char error[256] = {};
    ASSERT_TRUE(t->setup(error, nullptr));
    EXPECT_EQ(t->ammoCount, 5) << "setup fills the magazine";
    // Half a second more than the sixth shot needs, and less than the second to a seventh, so
    // exactly six are expected.
    const std::vector<float> times = shotTimes(t.get(), c.sixthShot + 0.5f);
    ASSERT_EQ(times.size(), 6u) << c.turretClass;
    // The first shot leaves on the first step, so the times are shifted by one frame. The interval
    // can end between two frames, and each shot may add to the delay, hence the 2.5 frames of
    // slack.
    for (int i = 0; i < 5; i++) EXPECT_NEAR(times[size_t(i)], kDt + float(i), 2.5f * kDt) << c.turretClass << " shot " << i;
    EXPECT_NEAR(times[5], c.sixthShot + kDt, 2.5f * kDt) << c.turretClass;
    EXPECT_EQ(t->reloads, 1);
    const int bullets = gFire.count(CFire::kBullet) + gFire.count(CFire::kRocket);
    // The flamethrower starts no projectile; its damage comes from the flame. A shell is thrown
    // out by the sentry gun alone, one for each shot.
    EXPECT_EQ(bullets, c.turretClass == CTurret::kFlameThrower ? 0 : 6) << c.turretClass;
    EXPECT_EQ(gFire.count(CFire::kShell), c.turretClass == CTurret::kSentryGun ? 6 : 0);
    if (c.turretClass == CTurret::kFlameThrower) {
      EXPECT_FALSE(hero.hits.empty()) << "the flame sweeps over the hero";
      EXPECT_EQ(hero.hits.back().damageType, EDamageType::kFire);
    }
    const std::string prefix = c.turretClass == CTurret::kSentryGun      ? "weapSfxSentry"
                               : c.turretClass == CTurret::kFlameThrower ? "weapSfxflameThrower"
                                                                         : "weapSfxrocketLauncher";
    ASSERT_GE(t->sounds.size(), 3u);
    EXPECT_EQ(t->sounds[0], prefix + "-start.wav");
    // The load sound belongs to the reload between the fifth and the sixth shot; its place among
    // the other sounds is left open.
    EXPECT_NE(std::find(t->sounds.begin(), t->sounds.end(), prefix + "-load.wav"), t->sounds.end());
  }
}

// With every effect slot in use (a busy fight), a flamethrower's flame cannot be shown, but it burns
// the hero in front of it all the same, for the flame's second after each shot.
TEST_F(Turrets, AFlameThatCannotBeShownStillBurns) {
  auto t = makeTurret(CTurret::kFlameThrower);
  int taken = 0;
  // Fills the slots with effects 50 units below the room, out of the turret's way. startEffect
  // returns 0 when no slot is left, which ends the loop; the count then shows that all of them had
  // been free.
  while (startEffect("flameThrower.fx", CVector(0, -50, 0), CVector(0, 1, 0), CVector(0, 0, 0), CVector(0, 0, 0), 0) != 0)
    taken++;
  ASSERT_EQ(taken, kMaxEffects);
  shotTimes(t.get(), 2.5f);
  ASSERT_GE(t->shotsFired, 2);
  // 0 means that the shot got no effect, so the hits below cannot come from a visible flame.
  EXPECT_EQ(t->flameEffect, 0u);
  EXPECT_FALSE(hero.hits.empty()) << "the unseen flame sweeps over the hero";
  // The check above does not end the test, and back() on an empty list is not allowed.
  if (!hero.hits.empty()) {
    EXPECT_EQ(hero.hits.back().damageType, EDamageType::kFire);
  }
}

TEST_F(Turrets, ShotsCarryTheKindsDamage) {
  room.place(&hero, CVector(0, 1, 7), 0.5f);  // its aim point, one above its centre, straight ahead
  for (int32_t kind : {CTurret::kSentryGun, CTurret::kRocketLauncher}) {
    gFire.reset();
    // The log is emptied for each kind, so its first entry is this turret's shot.
    gFire.callLog.clear();
    auto t = makeTurret(kind);
    t->damage = 3.5f;
    t->process(kDt);
    ASSERT_EQ(t->shotsFired, 1);
    // An assertion that ends the test, because the next line takes the first entry.
    ASSERT_FALSE(gFire.callLog.empty());
    const CFire::SCall& shot = gFire.callLog[0];
    EXPECT_EQ(shot.source, t.get());
    EXPECT_EQ(shot.type, kind == CTurret::kSentryGun ? 101 : 112);
    // The third value of the shot is its direction, of length one: a z above 0.99 is within about
    // 8 degrees of straight ahead.
    EXPECT_GT(shot.other.z, 0.99f) << "straight at the hero ahead";
  }
}

TEST_F(Turrets, AimAtTheOnePointALivingCharacterOffersAndNoneOnceItIsGone) {
  auto t = makeTurret(CTurret::kSentryGun);
  t->process(kDt);
  ASSERT_EQ(t->getTarget(), &hero);
  // The centre of its box raised by one.
  EXPECT_NEAR(t->aimPoint.x, 0.0f, 1e-5f);
  // The hero was placed at height 2, so the point is at 3.
  EXPECT_NEAR(t->aimPoint.y, 3.0f, 1e-5f);
  EXPECT_NEAR(t->aimPoint.z, 7.0f, 1e-5f);
  // Once the hero is inactive it offers no points at all, which leaves nothing to aim at.
  gMission.setActorActive(&hero, false);
  CVector points[20];
  EXPECT_EQ(static_cast<COrvexActor&>(hero).getCollisionBoxes(points), 0);
}

// The turn is a quarter circle at a quarter circle a second. The shot may leave 5 degrees early,
// which is 1/18 s at that rate, so it is expected at about 0.94 s.
TEST_F(Turrets, TurnsAtAQuarterTurnASecondAndFiresOnlyWithin5DegreesThenSwingsBack) {
  room.place(&hero, CVector(-7, 2, 0), 0.5f);  // a quarter turn to the side
  auto t = makeTurret(CTurret::kSentryGun);
  const std::vector<float> times = shotTimes(t.get(), 1.2f);
  ASSERT_FALSE(times.empty());
  EXPECT_NEAR(times[0], 1.0f - 1.0f / 18.0f, 2 * kDt) << "inside pi/36 of the desired heading";
  // The hero stands towards -x, which is a negative heading.
  EXPECT_NEAR(t->desiredHeading, -kPi / 2, 0.05f);
  EXPECT_NEAR(t->currentHeading, t->desiredHeading, kPi / 36);
  ASSERT_FALSE(gFire.callLog.empty());
  // At 85 degrees of turn the x part is already -0.996; the rest of the margin leaves room for the
  // barrel's pitch.
  EXPECT_LT(gFire.callLog[0].other.x, -0.98f) << "the shot leaves along the barrel, turned with the swivel";
  // Frozen: no target, and the swivel turns back to its rest at the same rate.
  gGame.enemiesFrozen = 1;
  const float heading = t->currentHeading;
  t->process(kDt);
  EXPECT_EQ(t->getTarget(), nullptr);
  EXPECT_EQ(t->alert, 0);
  // A quarter circle a second is 3 degrees a frame. The change is positive because the heading was
  // negative and goes back towards 0.
  EXPECT_NEAR(t->currentHeading - heading, kPi / 2 * kDt, 1e-4f);
  // 40 frames cover 120 degrees, more than the quarter turn to be undone. The swivel must stop at
  // 0 and not run past it.
  for (int i = 0; i < 40; i++) t->process(kDt);
  EXPECT_NEAR(t->currentHeading, 0.0f, 1e-4f);
  EXPECT_NEAR(t->currentPitch, 0.0f, 1e-4f);
  // No shot leaves on the way back.
  EXPECT_EQ(t->shotsFired, int(times.size()));
}

TEST_F(Turrets, IgnoresItsOwnShotsAnd121And124ThenDiesThrowingFiveParts) {
  auto t = makeTurret(CTurret::kSentryGun);
  // Sends one hit and returns flagA as the turret left it: 1 when it took the hit, 0 when it
  // ignored it.
  auto hit = [&](EDamageType type, float amount, COrvexActor* attacker) {
    SDamage d;
    d.init();
    d.damageType = type;
    d.amount = amount;
    d.attacker = attacker;
    t->onDamage(&d);
    return d.flagA;
  };
  EXPECT_EQ(hit(EDamageType::kHarpoon, 5, nullptr), 0);
  EXPECT_EQ(hit(EDamageType::kContact, 5, nullptr), 0);
  EXPECT_EQ(hit(EDamageType::kBullet, 5, t.get()), 0);
  // The three hits so far, two of ignored types and one from the turret itself, cost nothing of
  // the 10 points.
  EXPECT_EQ(t->hitPoints, 10.0f);
  EXPECT_EQ(hit(EDamageType::kBullet, 4, &hero), 1) << "a turret stops every bullet";
  EXPECT_EQ(t->hitPoints, 6.0f);
  EXPECT_EQ(gFire.count(CFire::kExplosion), 0);
  // The 6 points left are used up exactly, and 0 is dead. The explosion counted below is the
  // turret's own: none was counted before this hit.
  EXPECT_EQ(hit(EDamageType::kExplosion, 6, &hero), 1);
  EXPECT_TRUE(t->isDead());
  EXPECT_EQ(gFire.count(CFire::kExplosion), 1);
  EXPECT_EQ(bodyPartsInUse(), 5);
  // The base stays standing, while the parts from the barrel onwards are hidden in the model
  // because they now fly as body parts. partIndex translates the turret's own numbering into the
  // model's.
  EXPECT_TRUE(t->model.getPartStatus(t->partIndex[CTurret::kPartBase]));
  for (int p = CTurret::kPartBarrel; p < CTurret::kPartCount; p++) EXPECT_FALSE(t->model.getPartStatus(t->partIndex[p])) << p;
  // Dead: no more hits, steps or answers.
  EXPECT_EQ(hit(EDamageType::kBullet, 4, &hero), 0);
  t->process(kDt);
  EXPECT_EQ(t->getTarget(), nullptr);
  EXPECT_EQ(t->shotsFired, 0);
  CCollisionInfo q;
  // The segment runs through the turret's place from side to side at height 1, and a dead turret
  // no longer stops it.
  q.setSegment(CVector(-5, 1, 0), CVector(5, 1, 0));
  q.queryClass = 5;
  EXPECT_FALSE(t->hitTest(&q));
}

TEST_F(Turrets, ANamedTargetThatIsNoCharacterIsDroppedWithAWarning) {
  actortest::CTestActor crate;
  snprintf(crate.name, sizeof crate.name, "crate");
  // Capturing starts before setup, since that is where the warning is written.
  setfix::LogCapture log;
  auto t = std::make_unique<CTurret>();
  snprintf(t->name, sizeof t->name, "gun");
  // The target must be named before setup runs, so this turret is built by hand and not with
  // makeTurret.
  t->target = &crate;
  char error[256] = {};
  ASSERT_TRUE(t->setup(error, nullptr));
  EXPECT_EQ(t->getTarget(), nullptr);
  EXPECT_NE(log.text().find("**WARNING** 'gun': target 'crate' is not a CCharacter"), std::string::npos) << log.text();
  // A character named stays, and reads null once it is deleted.
  auto* named = new CTarget;
  t->target = named;
  // Setup is run again so that the new target goes through the same check.
  ASSERT_TRUE(t->setup(error, nullptr));
  EXPECT_EQ(t->getTarget(), named);
  // The turret still names this character when it is deleted. getTarget must then give null and
  // not the old address, and the step afterwards must manage without it.
  delete named;
  EXPECT_EQ(t->getTarget(), nullptr);
  t->process(kDt);
}

}  // namespace turrettest

namespace turrettest {

// The oldest layout. The values differ from a new turret's, apart from the model and the empty
// target, so a property that is not read would show.
const char* const kV1Lines =
    "\t\"turret.dfm\"    // Model file\n"
    "\t\"(none)\"\t\t// target\n"
    "\t3    // ammoCount\n"
    "\t25    // hitPoints\n"
    "\t3    // turretClass\n";
const char* const kV2Lines =
    "\t1    // turretTargettingParam\n"
    "\t40    // maxPitch\n"
    "\t-10    // minPitch\n"
    "\t-90    // maxHeading\n"
    "\t90    // minHeading\n";
const char* const kV3Lines =
    "\t14    // range\n"
    "\t2.5    // fireRate\n"
    "\t7    // damage\n"
    "\t8    // maxAmmoCount\n";
// What a turret read from version 1 gets for the properties that came with version 2; a new turret
// has the same values.
const char* const kDefaultV2Lines =
    "\t2    // turretTargettingParam\n"
    "\t35    // maxPitch\n"
    "\t-20    // minPitch\n"
    "\t-180    // maxHeading\n"
    "\t180    // minHeading\n";
// The same for the properties of version 3, which blocks of version 1 and 2 both lack.
const char* const kDefaultV3Lines =
    "\t10    // range\n"
    "\t1    // fireRate\n"
    "\t1    // damage\n"
    "\t5    // maxAmmoCount\n";

// Reads a block as the given version. The turret is named "p" because that name is in the blocks
// its saved text is compared with.
std::unique_ptr<CTurret> loadTurret(const std::string& text, int32_t version) {
  std::unique_ptr<CTurret> t(new CTurret);
  snprintf(t->name, sizeof t->name, "p");
  actortest::loadBlockAt(t.get(), gTurretType.loadVersion, kTurretLatestVersion, text, version);
  return t;
}

TEST(TurretBlocks, EachLayoutReadsAndSavesAgainInTheLatest) {
  using actortest::propBlock;
  CTurret fresh;
  snprintf(fresh.name, sizeof fresh.name, "p");
  // A new turret saves an empty magazine: setup is what fills it, and it has not run here.
  EXPECT_EQ(actortest::saveBlock(&fresh),
            propBlock("CTurret", std::string("\t\"turret.dfm\"    // Model file\n\t\"(none)\"\t\t// target\n\t0    // ammoCount\n"
                                             "\t10    // hitPoints\n\t1    // turretClass\n") +
                                     kDefaultV2Lines + kDefaultV3Lines));

  std::unique_ptr<CTurret> v1 = loadTurret(propBlock("CTurret", kV1Lines), 1);
  EXPECT_EQ(v1->turretClass, 3);
  EXPECT_EQ(v1->hitPoints, 25.0f);
  EXPECT_EQ(v1->turretTargettingParam, 2);
  // Saving writes the latest layout whatever was read: the old values first, then the defaults for
  // what the block did not hold.
  EXPECT_EQ(actortest::saveBlock(v1.get()), propBlock("CTurret", std::string(kV1Lines) + kDefaultV2Lines + kDefaultV3Lines));

  std::unique_ptr<CTurret> v2 = loadTurret(propBlock("CTurret", std::string(kV1Lines) + kV2Lines), 2);
  EXPECT_EQ(v2->turretTargettingParam, 1);
  EXPECT_EQ(v2->maxHeading, -90.0f);
  // The values of version 2 must be kept here, and defaults fill in just the last four lines.
  EXPECT_EQ(actortest::saveBlock(v2.get()), propBlock("CTurret", std::string(kV1Lines) + kV2Lines + kDefaultV3Lines));

  const std::string latest = propBlock("CTurret", std::string(kV1Lines) + kV2Lines + kV3Lines);
  std::unique_ptr<CTurret> v3 = loadTurret(latest, 3);
  EXPECT_EQ(v3->range, 14.0f);
  EXPECT_EQ(v3->fireRate, 2.5f);
  EXPECT_EQ(v3->maxAmmoCount, 8);
  // A block already in the latest layout has to come back unchanged, character for character.
  EXPECT_EQ(actortest::saveBlock(v3.get()), latest);
}

}  // namespace turrettest
