// Carry hands: pickup against the hand's bone, the blend toward a target, drops, death and the
// arm aim's rotation.
#include "core/characters/carryhands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bodyfixture.h"
#include "core/actors/item.h"
#include "core/characters/pose.h"
#include "core/weapons/gun.h"

namespace carryhandstest {

using bodytest::CBody;

// An actor that remembers its carrier and its drops.
class CHeld : public actortest::CTestActor {
 public:
  // The setter and getter work on this test's own member, so a test can read the link straight
  // from `carrier`.
  void setCarrier(COrvexActor* c) override { carrier = c; }
  COrvexActor* getCarrier() override { return carrier; }
  // A drop without a velocity is recorded as (-1, -1, -1), so it can be told from a drop with a
  // velocity of zero. Clearing the carrier here is what lets a test read `carrier == nullptr`
  // after a drop.
  void drop(const CVector* v) override {
    drops++;
    dropVelocity = v ? *v : CVector(-1, -1, -1);
    carrier = nullptr;
  }
  COrvexActor* carrier = nullptr;
  int drops = 0;
  CVector dropVelocity{0, 0, 0};
};

// An item that drops without its model.
class CHeldItem : public CItem {
 public:
  // The base version is not called: only the count moves, and it tells a dropped item from one
  // that stayed.
  void drop(const CVector*) override { drops++; }
  int drops = 0;
};

// Compares each component within 0.001, since the positions come out of multiplied matrices and
// carry float rounding.
void expectNear(const CVector& a, const CVector& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// A body at (1, 0, 2) turned by 0.5 with two carry hands, and an actor standing free near it. Each
// test starts from this state and changes only what it needs.
class CarryHands : public ::testing::Test {
 protected:
  void SetUp() override {
    bodytest::writeBody(folder);
    body.bind();
    body.position = CVector(1, 0, 2);
    body.orientation = CEulerAngles{0, 0.5f, 0};
    body.updateMatrix();
    // Only hand 1 gets a slot name and a bone. Hand 0 stays without a bone and index 2 is one past
    // the end; the two fatal cases further down rely on both.
    setCarryHandCount(&body, 2);
    snprintf(body.carryHands[1].slotName, 32, "%s", "HAND_RIGHT");
    body.carryHands[1].bone = bodytest::kRightHandBone;
    held.position = CVector(1.5f, 3, 2.5f);
    held.orientation = CEulerAngles{0.2f, 1.0f, 0};
    held.updateMatrix();
  }
  testutil::SkeletalFolder folder;
  CBody body;
  CHeld held;
};

TEST_F(CarryHands, WithoutATargetTheActorKeepsItsPlaceAgainstTheBoneAndFollowsIt) {
  // The slot is stored as HAND_RIGHT and found in lower case, so the lookup ignores case. A name
  // that no hand has gives -1.
  EXPECT_EQ(findCarryHand(&body, "hand_right"), 1);
  EXPECT_EQ(findCarryHand(&body, "HAND_LEFT"), -1);
  // With no target given, the offset is taken from where the actor stands against the bone at this
  // moment, so the first update must leave it at (1.5, 3, 2.5).
  pickupObjectNow(&body, &held, 1);
  EXPECT_EQ(held.carrier, &body);
  updateCarryHands(&body, 1.0f / 30);
  expectNear(held.position, CVector(1.5f, 3, 2.5f), "in place");
  EXPECT_NEAR(held.orientation.heading, 1.0f, 1e-3f);
  // The body steps 4 along x: the held actor goes with it.
  body.position = CVector(5, 0, 2);
  // The position was set directly, so the matrix has to be rebuilt before the hands are updated.
  // The expected x is then 1.5 + 4 = 5.5.
  body.updateMatrix();
  updateCarryHands(&body, 1.0f / 30);
  expectNear(held.position, CVector(5.5f, 3, 2.5f), "carried along");
}

TEST_F(CarryHands, ATargetIsReachedAtOnceOrOverTheBlendTime) {
  // The target is a place in the bone's space, not in the world, here with no turn of its own.
  CXform target;
  CXform::fromEuler(target, CVector(0.1f, -0.2f, 0.3f), CEulerAngles{0, 0, 0});
  // Where the target lies in the world: the target, then the bone, then the body.
  CXform world;
  CXform::fromEuler(world, body.position, body.orientation);
  CVector atTarget;
  CXform::getTranslation(CXform::multiply(CXform::multiply(target, *body.model.getBoneMatrix(12)), world), atTarget);
  const CVector start = held.position;

  // With a blend time of 0, a single update of 0.01 s is enough to arrive.
  pickupObjectNow(&body, &held, 1, 0, &target);
  updateCarryHands(&body, 0.01f);
  expectNear(held.position, atTarget, "blend time 0");

  // The first pickup moved the actor onto the target. It goes back to its start here, because the
  // blend begins from where the actor stands when it is picked up.
  held.position = start;
  held.orientation = CEulerAngles{0.2f, 1.0f, 0};
  held.updateMatrix();
  pickupObjectNow(&body, &held, 1, 0.5f, &target);
  // Five steps of 0.05 s make 0.25 s of the 0.5 s blend, so the actor must be at the mean of start
  // and target: the position blends linearly.
  for (int i = 0; i < 5; i++) updateCarryHands(&body, 0.05f);
  expectNear(held.position, start.add(atTarget).scaled(0.5f), "half way at 0.25 s");
  for (int i = 0; i < 5; i++) updateCarryHands(&body, 0.05f);
  expectNear(held.position, atTarget, "there at 0.5 s");
  EXPECT_FLOAT_EQ(body.carryHands[1].blendProgress, 1.0f);
}

TEST_F(CarryHands, ThePreviousActorIsDroppedEvenWhenAHiddenHandTakesNothing) {
  CHeld other;
  pickupObjectNow(&body, &held, 1);
  // The hand is tied to a part of the model, and switching that part off hides the hand.
  body.carryHands[1].part = 12;
  body.model.setPartStatus(12, false);
  pickupObjectNow(&body, &other, 1);
  // The old actor is dropped before the hidden hand refuses the new one, so the hand ends up empty
  // and neither actor has a carrier.
  EXPECT_EQ(held.drops, 1);
  EXPECT_EQ(held.carrier, nullptr);
  EXPECT_EQ(body.carryHands[1].carried, nullptr);
  EXPECT_EQ(other.carrier, nullptr);
  // Picking up nothing changes nothing; a hand that is not there, or has no bone, is fatal.
  pickupObjectNow(&body, nullptr, 1);
  // gtest runs a death test's statement in a child process, so these fatal calls leave the body
  // here as it was.
  EXPECT_DEATH(pickupObjectNow(&body, &held, 2), "CCharacter::pickupObjectNow - invalid hand index");
  EXPECT_DEATH(pickupObjectNow(&body, &held, 0), "CCharacter::pickupObjectNow - invalid bone!");
}

TEST_F(CarryHands, AThrowGoesAlongTheBodysForwardAndAWeaponLetsGoOfItsTrigger) {
  body.orientation = CEulerAngles{0, kPi / 2, 0};  // facing +x
  body.updateMatrix();
  pickupObjectNow(&body, &held, 1);
  // The velocity is given in the body's space, where +z is forward. With the body facing +x, (0,
  // 0, 5) reaches the actor as (5, 0, 0).
  const CVector throwing(0, 0, 5);
  body.dropCarried(1, &throwing);
  expectNear(held.dropVelocity, CVector(5, 0, 0), "thrown forward");
  EXPECT_EQ(body.carryHands[1].carried, nullptr);
  body.dropCarried(1, &throwing);  // an empty hand does nothing
  EXPECT_EQ(held.drops, 1);

  CGun gun;
  gun.weaponState = 2;
  pickupObjectNow(&body, &gun, 1);
  // The answer follows what is in the hands at the time: true while the gun is held, false once it
  // is dropped.
  EXPECT_TRUE(body.isCarryingWeapon());
  body.dropCarried(1, nullptr);
  EXPECT_EQ(gun.weaponState, kWeaponLoose);
  EXPECT_FALSE(body.isCarryingWeapon());
}

TEST_F(CarryHands, DeathDropsAllButTheItemsThatStay) {
  setCarryHandCount(&body, 3);
  // A hand without a bone makes pickupObjectNow stop the program, so all three get one first.
  for (int i = 0; i < 3; i++) body.carryHands[i].bone = bodytest::kRightHandBone;
  CHeldItem staying, leaving;
  // canDrop decides for items only: `leaving` has it set and goes, `staying` keeps its default and
  // stays, and `held`, which is no item, goes without being asked.
  leaving.canDrop = 1;
  pickupObjectNow(&body, &staying, 0);
  pickupObjectNow(&body, &leaving, 1);
  pickupObjectNow(&body, &held, 2);
  dropAllOnDeath(&body);
  EXPECT_EQ(body.carryHands[0].carried, &staying);
  EXPECT_EQ(body.carryHands[1].carried, nullptr);
  EXPECT_EQ(body.carryHands[2].carried, nullptr);
  EXPECT_EQ(staying.drops, 0);
  EXPECT_EQ(leaving.drops, 1);
  EXPECT_EQ(held.drops, 1);
  // The items are locals and are destroyed before the fixture's body, so the hand must not keep a
  // pointer to one.
  body.carryHands[0].carried = nullptr;
}

TEST_F(CarryHands, ReleasingAnActorLetsGoOfItInEveryHandThatHoldsIt) {
  setCarryHandCount(&body, 3);
  for (int i = 0; i < 3; i++) body.carryHands[i].bone = bodytest::kRightHandBone;
  CHeld other;
  pickupObjectNow(&body, &held, 0);
  pickupObjectNow(&body, &other, 1);
  pickupObjectNow(&body, &held, 2);
  const CVector away(0, 4, 0);
  COrvexActor& asActor = body;
  // Called through the base class, which is how code that knows only actors reaches the body's
  // hands.
  asActor.releaseHeld(&held, &away);
  EXPECT_EQ(body.carryHands[0].carried, nullptr);
  EXPECT_EQ(body.carryHands[1].carried, &other);
  EXPECT_EQ(body.carryHands[2].carried, nullptr);
  // One drop for each hand that held it: hands 0 and 2 make two.
  EXPECT_EQ(held.drops, 2);
  expectNear(held.dropVelocity, away, "the velocity as given");
  EXPECT_EQ(other.drops, 0);
  // `other` is a local too, so its hand is emptied before it is destroyed.
  body.carryHands[1].carried = nullptr;
}

TEST_F(CarryHands, AimingAtTheBonesOwnPointKeepsItsRotation) {
  const int bone = bodytest::kRightHandBone;
  const CQuaternion before = body.model.getBoneRotation(bone);
  const CVector bonePoint = getBoneWorldPoint(&body, bone);
  CQuaternion out{0, 0, 0, 0};
  // The point to aim at is the bone's own, which gives no direction to turn toward. The bone's
  // present rotation must come back unchanged, not a result of dividing by a zero length.
  aimBoneAt(&body, out, bone, bonePoint.add(CVector(0, 0, -1)), CVector(1, 0, 0), bonePoint);
  EXPECT_FLOAT_EQ(out.w, before.w);
  EXPECT_FLOAT_EQ(out.x, before.x);
  EXPECT_FLOAT_EQ(out.y, before.y);
  EXPECT_FLOAT_EQ(out.z, before.z);
  // A barrel already on the target turns nothing.
  aimBoneAt(&body, out, bone, bonePoint, CVector(0, 0, 3), bonePoint.add(CVector(0, 0, 10)));
  // A quaternion and its negative are the same rotation, so the test takes the absolute dot
  // product: 1 means equal, whichever sign came out.
  EXPECT_NEAR(std::fabs(out.w * before.w + out.x * before.x + out.y * before.y + out.z * before.z), 1.0f, 1e-4f);
}

}  // namespace carryhandstest
