// The demo hero after his set-up, stepped as play steps him: the gun in his right hand and the jump
// pack's nozzles at his shoulders, the blast of his own charged sonic gun, which reaches him and
// must leave him alive whether he lets go of the trigger or switches weapons, and his guns held
// over seconds of play at the frame rates a player meets: rounds at the gun's rate, a cool-down
// that runs out in the holster, a flame that burns by the second, a rocket that explodes once and
// a grenade that meets the creature it flies past.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/characters/carryhands.h"
#include "core/characters/mainchar.h"
#include "core/characters/pose.h"
#include "core/creatures/dog.h"
#include "core/fx/fire.h"
#include "core/game/mission.h"
#include "core/state/sonicshot.h"
#include "core/weapons/gun.h"
#include "core/weapons/sonic.h"
#include "creaturefixture.h"
#include "engine/model/model.h"
#include "herogunfiles.h"

namespace maincharhands {

using namespace creaturetest;

class HeroHands : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    herogunfiles::write(folder.dir);
    savedRoot_ = gMission.rootName;
    snprintf(gMission.rootName, sizeof gMission.rootName, "1_hands");  // the sonic gun not yet his
    gGame.dt = kDt;
    setUpHeroAt(CVector(0, 0, 4));
    if (HasFatalFailure()) return;
    resetSonicState();
  }
  void TearDown() override {
    resetSonicState();
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot_.c_str());
    CreatureFixture::TearDown();
    modelManager_reset();  // the guns' models go with the folder they came from
  }
  // One frame of play with the player's buttons as given.
  void frame(int fire, int nextWeapon = kButtonIdle) {
    gWorldFrame++;
    heroActor.controls.buttons[kButtonWeaponAttack].state = fire;
    heroActor.controls.buttons[kButtonNextWeapon].state = nextWeapon;
    heroActor.process(frameTime);
  }
  float distanceToBone(const CVector& point, int bone) {
    return point.subtract(getBoneWorldPoint(&heroActor, bone)).length();
  }

  std::string savedRoot_;
  float frameTime = kDt;
};

TEST_F(HeroHands, TheGunSitsInHisHandAndTheNozzlesAtHisShoulders) {
  ASSERT_GE(gHeroShared.rightHand, 0);
  const SCarryHand& hand = heroActor.carryHands[gHeroShared.rightHand];
  ASSERT_GE(hand.bone, 0);
  CGun* gun = heroActor.getCurrentGun();
  ASSERT_NE(gun, nullptr);
  ASSERT_EQ(hand.carried, gun);
  // Standing and running, the gun follows the hand: the slot lies under half a unit from its bone.
  for (int i = 0; i < 20; i++) {
    heroActor.controls.forward = i < 10 ? 0.0f : 1.0f;
    frame(kButtonIdle);
    EXPECT_LT(distanceToBone(gun->position, hand.bone), 0.5f) << "frame " << i;
  }
  for (int i = 0; i < 2; i++) {
    const CMainCharacter::SNozzleInfo& nozzle = heroActor.nozzles[i];
    ASSERT_GE(nozzle.bone, 0) << i;
    EXPECT_LT(distanceToBone(nozzle.position, nozzle.bone), 1.0f) << "nozzle " << i;
    EXPECT_NEAR(nozzle.direction.length(), 1.0f, 1e-4f);
  }
}

class HeroSonicBlast : public HeroHands, public testing::WithParamInterface<bool> {};

TEST_P(HeroSonicBlast, HisOwnChargedGunLetGoSparesHim) {
  const bool switchAway = GetParam();
  ASSERT_TRUE(heroActor.giveWeapon(kGunSonic));  // as a weapon canister hands it over
  CGun* sonic = heroActor.getGun(kGunSonic);
  sonic->setAmmoCount(3);
  ASSERT_EQ(heroActor.getCurrentGun(), sonic);
  const float health = heroActor.hitPoints;
  int frames = 0;
  while (!sonic->overheated && frames++ < 90) frame(kButtonHeld);
  ASSERT_TRUE(sonic->overheated) << "charged after about a second of holding the trigger";
  if (switchAway)
    frame(kButtonHeld, kButtonHeld);  // Next Weapon with the trigger still held
  else
    frame(kButtonReleased);
  // The blast went off (a gun put away resets its wave at once) and reached its wielder.
  EXPECT_EQ(sonic->ammoCount, 2);
  int blasts = 0;
  for (const SDamage& d : heroActor.damages) blasts += d.damageType == EDamageType::kSonic && d.attacker == &heroActor;
  ASSERT_EQ(blasts, 1);
  for (int i = 0; i < 30; i++) frame(kButtonIdle);
  EXPECT_EQ(heroActor.getLifeState(), 0);
  EXPECT_EQ(heroActor.hitPoints, health);
}

INSTANTIATE_TEST_SUITE_P(LetGoOrSwitched, HeroSonicBlast, testing::Bool());

// However long the frames (a slow machine, the frame clock's longest step), a blast ends: the wave
// draws itself in, the lifts may move again and the next pull is taken; the second blast ends as
// the first did.
class HeroSonicFrameRate : public HeroHands, public testing::WithParamInterface<float> {
 protected:
  void TearDown() override {
    gGame.dt = kDt;
    HeroHands::TearDown();
  }
};

TEST_P(HeroSonicFrameRate, EveryBlastEndsAndTheNextPullIsTaken) {
  frameTime = GetParam();
  gGame.dt = frameTime;
  ASSERT_TRUE(heroActor.giveWeapon(kGunSonic));
  CGun* sonic = heroActor.getGun(kGunSonic);
  sonic->setAmmoCount(3);
  ASSERT_EQ(heroActor.getCurrentGun(), sonic);
  const auto framesFor = [&](float seconds) { return int(std::ceil(seconds / frameTime)); };
  for (int blast = 0; blast < 2; blast++) {
    SCOPED_TRACE(blast);
    int frames = 0;
    while (!sonic->overheated && frames++ < framesFor(3)) frame(kButtonHeld);
    ASSERT_TRUE(sonic->overheated) << "charged";
    frame(kButtonReleased);
    ASSERT_EQ(gSonicShot.active, 1) << "the blast went off";
    // Two seconds of wave, then ten retract steps of one frame each.
    frames = 0;
    while (gSonicShot.active && frames++ < framesFor(2.0f) + 12) frame(kButtonIdle);
    EXPECT_EQ(gSonicShot.active, 0) << "the wave has drawn in after " << frames << " frames";
    frames = 0;
    while (sonic->overheated && frames++ < framesFor(1.5f)) frame(kButtonIdle);
    EXPECT_EQ(sonic->overheated, 0) << "the flare has faded";
    frame(kButtonHeld);
    EXPECT_EQ(sonic->triggerHeld, 1) << "the next pull is taken";
  }
  EXPECT_EQ(sonic->ammoCount, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HeroSonicFrameRate, testing::ValuesIn(kFrameTimes));

// ---- His guns over seconds of play, at frame times from the frame clock's longest step to 1/60 s

// A body in the line of fire that keeps every hit it takes.
class CHitRecorder : public actortest::CTestActor {
 public:
  bool hitTest(CCollisionInfo* query) override { return hitPlacedSphere(this, query); }
  void onDamage(SDamage* d) override { received.push_back(*d); }
  std::vector<SDamage> received;
};

class HeroGunPlay : public HeroHands, public testing::WithParamInterface<float> {
 protected:
  void SetUp() override {
    HeroHands::SetUp();
    gFire.reset();
    gFire.clearCounts();
  }
  void TearDown() override {
    room.remove(&body);
    gFire.reset();
    gFire.clearCounts();
    gGame.dt = kDt;
    HeroHands::TearDown();
  }
  // One frame of play at the test's frame time: the projectiles move, then the hero steps with
  // the player's buttons as given (his guns step within his own step).
  void play(int fire, int nextWeapon = kButtonIdle) {
    gGame.dt = dt;
    gWorldFrame++;
    gFire.update();
    heroActor.controls.buttons[kButtonWeaponAttack].state = fire;
    heroActor.controls.buttons[kButtonNextWeapon].state = nextWeapon;
    heroActor.process(dt);
  }
  void playFor(float seconds, int fire) {
    for (int i = 0, n = int(std::lround(seconds / dt)); i < n; i++) play(fire);
  }
  // Next Weapon until the gun of the kind is in his hand; whether it came.
  bool switchTo(int kind) {
    for (int i = 0; i < CMainCharacter::kNumGuns && heroActor.getCurrentGun() != heroActor.getGun(kind); i++)
      play(kButtonIdle, kButtonHeld);
    return heroActor.getCurrentGun() == heroActor.getGun(kind);
  }
  // His gun of the kind in his hand (handed over as a weapon canister does when he lacks it),
  // holding the ammunition given.
  CGun* arm(int kind, int32_t ammo) {
    CGun* gun = heroActor.getGun(kind);
    if (!gun->inArsenal) {
      EXPECT_TRUE(heroActor.giveWeapon(kind));
    }
    gun->setAmmoCount(ammo);
    EXPECT_TRUE(switchTo(kind));
    return gun;
  }
  // A body of radius 0.5 placed at the point.
  void placeBody(const CVector& at) { room.place(&body, at, 0.5f); }

  // A grenade thrown from the point with the velocity, as an emitter throws one, played on at the
  // test's frame time for the seconds; the centres of the blasts it set off.
  std::vector<CVector> throwGrenade(const CVector& from, const CVector& velocity, float seconds) {
    gFire.launchGrenade(from, velocity, 0, 3.0f, 0);
    playFor(seconds, kButtonIdle);
    std::vector<CVector> blasts;
    for (const CExplosion& e : gFire.explosions)
      if (e.type == CExplosion::kSparesHero) blasts.push_back(e.position);
    return blasts;
  }

  const float dt = GetParam();
  CHitRecorder body;
};

TEST_P(HeroGunPlay, AHeldGunFiresAtItsRate) {
  const struct {
    int kind;
    float rate;  // rounds a second
  } guns[] = {{kGunMachinegun, 10.0f}, {kGunMinigun, 35.0f}};
  for (const auto& g : guns) {
    SCOPED_TRACE(g.kind);
    CGun* gun = arm(g.kind, 500);
    gFire.clearCounts();
    // Three seconds held, short of the machinegun's heat limit: a round with the first frame's
    // pull, then one every 1/rate s up to the last frame's.
    playFor(3.0f, kButtonHeld);
    EXPECT_NEAR(gFire.roundsFiredBy(gun), 1.0f + (3.0f - dt) * g.rate, 1.5f);
    EXPECT_EQ(gun->overheated, 0);
    playFor(1.0f, kButtonReleased);
  }
}

TEST_P(HeroGunPlay, AGunPutAwayIsReadyWhenTakenBackAfterItsCoolDown) {
  arm(kGunGrenadeLauncher, 5);
  gFire.clearCounts();
  play(kButtonHeld);
  ASSERT_EQ(gFire.count(CFire::kGrenade), 1);
  play(kButtonReleased);
  // Put away at once for the machinegun; taken back after more than its two seconds.
  ASSERT_TRUE(switchTo(kGunMachinegun));
  playFor(3.0f, kButtonIdle);
  ASSERT_TRUE(switchTo(kGunGrenadeLauncher));
  play(kButtonHeld);
  EXPECT_EQ(gFire.count(CFire::kGrenade), 2) << "the second grenade leaves with the first pull";
}

TEST_P(HeroGunPlay, TheSpitfiresFlameBurnsAsMuchASecond) {
  CGun* spitfire = arm(kGunSpitfire, 20);
  play(kButtonIdle);  // in his hand
  CVector local, aim;
  const CVector muzzle = spitfire->toWorld(spitfire->getMuzzlePoint(local));
  spitfire->getAimVector(aim);
  placeBody(muzzle.add(aim.scaled(4.0f / aim.length())));
  // Held until the flame has grown to its full length, then a second of it, well within the five
  // seconds one unit of fuel burns.
  playFor(3.5f, kButtonHeld);
  body.received.clear();
  playFor(1.0f, kButtonHeld);
  EXPECT_EQ(spitfire->ammoCount, 20);
  float burnt = 0;
  for (const SDamage& d : body.received) burnt += d.amount;
  // The kind's damage (1.0) at its fire rate, 30 a second.
  EXPECT_NEAR(burnt, 30.0f, 0.5f);
}

TEST_P(HeroGunPlay, ARocketAnActorStopsInItsLastStepExplodesOnce) {
  arm(kGunZeus, 16);
  const int slot = gFire.bulletIndex % CFire::kMaxBullets;
  play(kButtonHeld);
  const CBullet& rocket = gFire.bullets[slot];
  ASSERT_TRUE(rocket.active && rocket.isRocket());
  // A body just short of the wall the rocket's ray ends on: a long step crosses it and reaches
  // the wall together.
  placeBody(rocket.endPoint.subtract(rocket.direction.scaled(0.6f)));
  play(kButtonReleased);
  for (int i = 0; i < 1000 && rocket.active; i++) play(kButtonIdle);
  EXPECT_FALSE(rocket.active);
  int direct = 0;
  for (const SDamage& d : body.received) direct += d.subType == 10;
  EXPECT_EQ(direct, 1) << "the rocket itself hits the body";
  EXPECT_EQ(gFire.count(CFire::kExplosion), 1);
}

TEST_P(HeroGunPlay, AGrenadeGoesOffWhereItMeetsACreatureItPassesBetweenTwoFrames) {
  // A dog standing in the grenade's way, which it reaches 0.37 s after the throw: at a low frame
  // rate no frame finds it within a sphere's reach of the dog's body.
  const CVector dogAt(-20, 0, 20);
  CDog* dog = spawn<CDog>(dogAt);
  const std::vector<CVector> blasts = throwGrenade(dogAt + CVector(-11, 1.5f, 0), CVector(30, 6.4f, 0), 0.8f);
  ASSERT_EQ(blasts.size(), 1u) << "it goes off on contact";
  // Where it met the dog, not where the frame's step took it after.
  const CVector off = blasts[0] - CVector(0, 4.0f, 0) - dog->position;
  EXPECT_LT(std::hypot(off.x, off.z), 3.0f);
}

TEST_P(HeroGunPlay, AGrenadeFlyingOverACreatureClearOfItsBodyFliesOn) {
  const CVector dogAt(-20, 0, 20);
  CDog* dog = spawn<CDog>(dogAt);
  // Over the dog at the top of its arc, 5.1 to 5.5 high while it is within 4 units of the dog: a
  // sphere's reach clear of the body, though within the dog's walking bulk.
  ASSERT_LT(dog->getLocalBox().max.y + 1.0f, 4.8f);
  const std::vector<CVector> blasts = throwGrenade(dogAt + CVector(-6, 4.5f, 0), CVector(24, 8, 0), 0.75f);
  EXPECT_TRUE(blasts.empty()) << "went off over the dog at " << blasts[0].x << ", " << blasts[0].y - 4.0f;
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, HeroGunPlay, testing::ValuesIn(kFrameTimes));

}  // namespace maincharhands
