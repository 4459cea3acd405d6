// The demo hero after his set-up, stepped as play steps him: the gun in his right hand and the jump
// pack's nozzles at his shoulders, and the blast of his own charged sonic gun, which reaches him
// and must leave him alive whether he lets go of the trigger or switches weapons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/characters/carryhands.h"
#include "core/characters/mainchar.h"
#include "core/characters/pose.h"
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

}  // namespace maincharhands
