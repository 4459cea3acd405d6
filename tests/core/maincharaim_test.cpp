// The hero's aim: the boss-mode pitch from the look axis alone, the aim's depth drawn to a target
// off the hero's plane (but not to doors), the held test, and the arm and spine weights that fade
// out without a gun and then leave the bones alone.
#include <gtest/gtest.h>

#include <cmath>

#include "core/characters/carryhands.h"
#include "core/characters/mainchar.h"
#include "core/characters/pose.h"
#include "core/game/game.h"
#include "core/physics/collisioninfo.h"
#include "core/state/actortype.h"
#include "core/weapons/gun.h"
#include "core/world/portalset.h"
#include "engine/model/skeleton.h"
#include "setfixture.h"
#include "skeletalfixture.h"
#include "tools/lib/demoset.h"

namespace maincharaimtest {

// Keeps the frame time and control scheme that a test changes.
class AimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDt_ = gGame.dt;
    savedScheme_ = gGame.controlScheme;
    savedHand_ = gHeroShared.rightHand;
  }
  void TearDown() override {
    gGame.dt = savedDt_;
    gGame.controlScheme = savedScheme_;
    gHeroShared.rightHand = savedHand_;
  }
  float savedDt_ = 0;
  int32_t savedScheme_ = 0;
  int32_t savedHand_ = -1;
};

using HeroAim = AimTest;

TEST_F(HeroAim, InBossModeThePitchFollowsOnlyTheLookAxisAtTheAimSpeed) {
  CMainCharacter hero;
  hero.heroMode = kHeroModeBoss;
  hero.aimSpeed = 90.0f;  // a quarter turn a second
  gGame.dt = 0.1f;
  hero.controls.forward = 1.0f;
  hero.controls.turn = 1.0f;
  hero.updateAimPoint();
  EXPECT_EQ(hero.aimPitch, 0.0f) << "forward and turn do not aim in boss mode";
  hero.controls.look = 0.3f;  // only its sign counts
  hero.updateAimPoint();
  EXPECT_NEAR(hero.aimPitch, kHalfPi * 0.1f, 1e-6f);
  for (int i = 0; i < 20; i++) hero.updateAimPoint();
  EXPECT_FLOAT_EQ(hero.aimPitch, kHalfPi);
  hero.controls.look = -1.0f;
  hero.updateAimPoint();
  EXPECT_NEAR(hero.aimPitch, kHalfPi * 0.9f, 1e-5f);
  // The aim faces across the screen, away from the hero when it faces exactly left.
  hero.aimPitch = 0;
  hero.controls.look = 0;
  hero.updateAimPoint();
  EXPECT_NEAR(hero.aimVector.length(), 10.0f, 1e-4f);
  const float across = hero.aimVector.x;
  EXPECT_NEAR(std::fabs(across), 10.0f, 1e-4f);
  hero.orientation.heading = kHalfPi;
  hero.updateAimPoint();
  EXPECT_NEAR(hero.aimVector.x, -across, 1e-4f);
}

TEST_F(HeroAim, OutsideBossModeThePitchApproachesAtMostTheAimSpeed) {
  CMainCharacter hero;
  hero.aimSpeed = 90.0f;
  gGame.dt = 0.1f;
  gGame.controlScheme = 1;
  hero.controls.turn = 1.0f;
  hero.aimYawRate = 0;
  hero.aimPitchRate = 1.0f;
  hero.updateAimPoint();
  // The target is level: pitch stays 0.
  EXPECT_NEAR(hero.aimPitch, 0.0f, 1e-6f);
  // Looking down only, the pitch moves by the speed and no further.
  hero.controls.turn = 0;
  hero.controls.look = 1.0f;
  hero.updateAimPoint();
  EXPECT_NEAR(std::fabs(hero.aimPitch), kHalfPi * 0.1f, 1e-5f);
  // A rate that is not a number is taken as 0.
  hero.controls.turn = NAN;
  hero.updateAimPoint();
  EXPECT_TRUE(std::isfinite(hero.aimPitchRate));
  EXPECT_TRUE(std::isfinite(hero.aimPitch));
}

SActorType* targetType() {
  static SActorType type;
  if (SActorType* t = findActorType("CAimTarget")) return t;
  return registerActorType(&type, "CAimTarget", nullptr, nullptr, 1, &gOrvexActorType, 0);
}

class CTarget : public COrvexActor {
 public:
  CTarget(const CVector& at, SActorType* type) : type_(type) {
    CBoundingBox3D box{{-1, -1, -1}, {1, 1, 1}};
    setBounds(&box);
    position = at;
    updateMatrix();
    gPortalSet.linkActor(this);
  }
  ~CTarget() override { unlinkFromSet(); }
  SActorType* getActorType() override { return type_; }
  bool hitTest(CCollisionInfo* q) override {
    // Hit where the sweep passes the centre, when nothing nearer was hit first.
    const CVector to = boundsCentre.subtract(q->centre);
    const float along = to.x * q->unitDisplacement.x + to.y * q->unitDisplacement.y + to.z * q->unitDisplacement.z;
    const float fraction = along / q->displacementLength;
    if (q->isOutsideSphere(boundsCentre, radius) || fraction < 0 || fraction >= q->hitFraction) return false;
    q->recordHit(fraction);
    q->hitPoint = boundsCentre;
    return true;
  }

 private:
  SActorType* type_;
};

TEST_F(HeroAim, TheAimsDepthFollowsATargetOffThePlaneButNotADoor) {
  setfixture::loadSet(tools::makeDemoSet());
  gGame.dt = 0.1f;
  struct {
    SActorType* type;
    bool follows;
  } cases[] = {{targetType(), true}, {findActorType("CDoor"), false}};
  for (const auto& c : cases) {
    ASSERT_NE(c.type, nullptr);
    CMainCharacter hero;
    hero.position = CVector(5, 1, 4);
    hero.orientation.heading = kHalfPi;  // facing along x on the plane
    hero.updateMatrix();
    CTarget target(CVector(12, 1, 6.5f), c.type);
    hero.updateAimPoint();
    CVector local;
    hero.matrix.transformTransposed(local, target.position.subtract(hero.position));
    if (c.follows) {
      EXPECT_NEAR(hero.aimVector.x, local.x, 1e-3f);
      EXPECT_NEAR(std::fabs(hero.aimVector.x), 2.5f, 1e-3f);
    } else {
      EXPECT_NEAR(hero.aimVector.x, 0.0f, 1e-4f);
    }
    CVector turned;
    hero.matrix.transform(turned, hero.aimVector);
    EXPECT_NEAR(hero.aimPoint.x, hero.position.x + turned.x, 1e-3f);
    EXPECT_NEAR(hero.aimPoint.z, hero.position.z + turned.z, 1e-3f);
  }
  // Aiming down at the floor, the aim point stops on it; boss mode aims through it.
  CMainCharacter hero;
  hero.position = CVector(5, 1, 4);
  hero.orientation.heading = kHalfPi;
  hero.updateMatrix();
  hero.aimPitch = kPi / 4;
  hero.updateAimPoint();
  EXPECT_NEAR(hero.aimPoint.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hero.aimPoint.x, 6.0f, 1e-3f);
  hero.heroMode = kHeroModeBoss;
  hero.updateAimPoint();
  EXPECT_NEAR(hero.aimPoint.y, 1.0f - 10.0f * std::sqrt(0.5f), 1e-3f);
  gPortalSet.freeMemory();
}

class HeldAim : public AimTest {
 protected:
  void SetUp() override {
    AimTest::SetUp();
    gHeroShared.rightHand = 1;
    delete[] hero.carryHands;
    hero.carryHands = new SCarryHand[2];
    hero.numCarryHands = 2;
    hero.carryHands[1].carried = &gun;
  }
  // The hero's model bound as set-up binds it, with its right upper arm found.
  CSkeleton* bindModel() {
    folder.writeHero();
    hero.model.setModelName("hero");
    hero.model.preCache();
    CSkeleton* s = hero.model.getSkeleton();
    hero.boneRUpperArm = s->findBone("Bip01 R UpperArm", false);
    hero.requestedState = kHeroStand;
    return s;
  }
  CMainCharacter hero;
  CGun gun;
  testutil::SkeletalFolder folder;
};

TEST_F(HeldAim, TheAimIsHeldWithAGunUnlessIdleOrFallingOutsideBossMode) {
  const struct {
    float idle;
    int32_t state;
    int32_t mode;
    bool held;
  } cases[] = {
      {0, kHeroStand, kHeroModeNormal, true},  {5.0f, kHeroRun, kHeroModeNormal, true},
      {5.1f, kHeroRun, kHeroModeNormal, false}, {0, 1, kHeroModeNormal, false},
      {0, 9, kHeroModeNormal, false},           {0, kHeroFalling, kHeroModeNormal, false},
      {0, kHeroFalling, kHeroModeBoss, true},
  };
  for (const auto& c : cases) {
    hero.idleTime = c.idle;
    hero.requestedState = c.state;
    hero.heroMode = c.mode;
    EXPECT_EQ(hero.isAimHeld(), c.held) << c.idle << " " << c.state << " " << c.mode;
  }
  hero.requestedState = kHeroStand;
  hero.carryHands[1].carried = nullptr;
  EXPECT_FALSE(hero.isAimHeld());
}

TEST_F(HeldAim, WithoutAGunBothWeightsFadeAtOneASecondThenTheBonesAreLeftAlone) {
  CSkeleton* s = bindModel();
  hero.boneChest = s->findBone("Bip01 Spine1", false);
  ASSERT_GE(hero.boneRUpperArm, 0);
  ASSERT_GE(hero.boneChest, 0);

  // With the gun the weights rise at 5 a second up to 1.
  hero.aimBlend = hero.armBlend = 0;
  hero.updateArmAim(0.1f);
  hero.updateSpineAim(0.1f);
  EXPECT_FLOAT_EQ(hero.aimBlend, 0.5f);
  EXPECT_FLOAT_EQ(hero.armBlend, 0.5f);
  hero.updateArmAim(0.3f);
  hero.updateSpineAim(0.3f);
  EXPECT_EQ(hero.aimBlend, 1.0f);
  EXPECT_EQ(hero.armBlend, 1.0f);

  hero.carryHands[1].carried = nullptr;
  for (float expected : {0.75f, 0.5f, 0.25f, 0.0f}) {
    hero.updateArmAim(0.25f);
    hero.updateSpineAim(0.25f);
    EXPECT_NEAR(hero.aimBlend, expected, 1e-6f);
    EXPECT_NEAR(hero.armBlend, expected, 1e-6f);
  }
  // Faded out: the bones keep what the animation gave them.
  const CQuaternion arm = CQuaternion::fromRotationZ(0.7f), chest = CQuaternion::fromRotationY(0.4f);
  hero.model.setBoneRotation(hero.boneRUpperArm, arm);
  hero.model.setBoneRotation(hero.boneChest, chest);
  for (int i = 0; i < 3; i++) {
    hero.updateArmAim(0.25f);
    hero.updateSpineAim(0.25f);
  }
  EXPECT_EQ(hero.aimBlend, 0.0f);
  EXPECT_EQ(hero.armBlend, 0.0f);
  const CQuaternion armNow = hero.model.getBoneRotation(hero.boneRUpperArm);
  const CQuaternion chestNow = hero.model.getBoneRotation(hero.boneChest);
  EXPECT_FLOAT_EQ(armNow.w, arm.w);
  EXPECT_FLOAT_EQ(armNow.z, arm.z);
  EXPECT_FLOAT_EQ(chestNow.w, chest.w);
  EXPECT_FLOAT_EQ(chestNow.y, chest.y);
}

// The arm swings the gun so that the line from where the hand grips it, along its barrel, runs
// through the aim point: a gun kind whose grip sits far from its origin shows where the swing
// starts from.
TEST_F(HeldAim, TheBarrelFromTheGripRunsThroughTheAimPoint) {
  CSkeleton* s = bindModel();
  hero.boneRForeArm = s->findBone("Bip01 R Forearm", false);
  hero.carryHands[1].carried = nullptr;
  hero.carryHands[1].bone = s->findBone("Bip01 R Hand", false);
  ASSERT_GE(hero.boneRUpperArm, 0);
  ASSERT_GE(hero.carryHands[1].bone, 0);
  hero.model.computePose();
  gun.gunType = 6;  // its grip offset lies 2.8 ahead of its origin and 0.42 below it
  // Held pointing along the hero's forward axis.
  gun.position = getBoneWorldPoint(&hero, hero.carryHands[1].bone);
  gun.orientation = hero.orientation;
  gun.updateMatrix();
  pickupObjectNow(&hero, &gun, 1);
  gGame.dt = 1.0f / 30.0f;
  hero.aimPitch = -0.3f;  // a little up
  hero.updateAimPoint();
  for (int i = 0; i < 10; i++) {
    hero.model.computePose();  // the motion's pose, as every frame starts from
    hero.updateArmAim(1.0f / 30.0f);
    updateCarryHands(&hero, 0);
  }
  ASSERT_EQ(hero.aimBlend, 1.0f);
  CVector turned;
  hero.matrix.transform(turned, hero.aimVector);
  const CVector target = hero.position.add(turned);
  CVector along;
  gun.getAimVector(along);
  along.normalize();
  const CVector toTarget = target.subtract(gun.getGripPoint());
  const float onLine = toTarget.x * along.x + toTarget.y * along.y + toTarget.z * along.z;
  const float miss = toTarget.subtract(along.scaled(onLine)).length();
  EXPECT_LT(miss, 0.1f);
  hero.carryHands[1].carried = nullptr;
}

}  // namespace maincharaimtest
