// Deformable model instances: binding, poses and tweens, the dirty-bone scheme, bones, drawing,
// parts and hit tests; on the demo hero.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/draw/vertex.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/model/skeleton.h"
#include "skeletalfixture.h"
#include "tools/lib/demohero.h"

namespace {

using testutil::ModelCallRecorder;
using testutil::SkeletalFolder;

constexpr int kPelvis = 0, kSpine1 = 2, kLeftUpperArm = 6, kLeftHand = 8, kLeftThigh = 13, kLeftCalf = 14;
constexpr int kHeroBones = 21;

class Instance : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeHero();
    hero.setModelName("hero");
    hero.preCache();
  }
  SkeletalFolder folder;
  CDeformableModelInstance hero;
};

// 0 for the same rotation; keys give quaternions only near unit length.
float rotationDistance(const CQuaternion& a, const CQuaternion& b) {
  float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  float na = a.w * a.w + a.x * a.x + a.y * a.y + a.z * a.z;
  float nb = b.w * b.w + b.x * b.x + b.y * b.y + b.z * b.z;
  return 1.0f - fabsf(dot) / sqrtf(na * nb);
}

TEST_F(Instance, BindingPreparesThePoseAndBox) {
  EXPECT_EQ(hero.boneCount, kHeroBones);
  EXPECT_EQ(hero.getMotionList(), hero.getSkeleton());
  CVector p;
  hero.getBonePosition(&p, kLeftCalf);
  EXPECT_NEAR(p.y, 3.1f - 0.1f - 1.5f, 1e-3);
  EXPECT_LT(hero.cullBox.min.y, 0.2f);   // the calves reach the ground
  EXPECT_GT(hero.cullBox.max.y, 5.5f);   // and the head is up there
  CDeformableModelInstance unbound;
  EXPECT_DEATH(unbound.getModelPtr(), "CDeformableModelInstance::getModelPtr - modelPtr=NULL, and no name specified.");
  EXPECT_DEATH(unbound.getBoundingBox(), "CDeformableModelInstance::getModelPtr - modelPtr=NULL, and no name specified.");
  unbound.setModelName("nobody");
  EXPECT_DEATH(unbound.resetPose(-1), "Tried to do something with model nobody, but modelPtr not set.");
}

TEST_F(Instance, DirtyBonesAreFlaggedBySubtreeAndRebuiltUpTheChain) {
  hero.updateBoneMatrices();
  EXPECT_EQ(hero.dirtyState, 1);
  hero.markBonesDirty(kLeftHand);  // a leaf
  EXPECT_EQ(hero.dirtyState, 0);
  for (int i = 0; i < kHeroBones; i++) EXPECT_EQ(hero.boneDirty[i] != 0, i == kLeftHand) << i;
  hero.getBoneMatrix(kLeftHand);
  EXPECT_EQ(hero.boneDirty[kLeftHand], 0);

  hero.markBonesDirty(kPelvis);  // the root flags everything
  for (int i = 0; i < kHeroBones; i++) EXPECT_NE(hero.boneDirty[i], 0) << i;
  // Asking for one bone rebuilds its chain only.
  hero.getBoneMatrix(kLeftCalf);
  EXPECT_EQ(hero.boneDirty[kPelvis], 0);
  EXPECT_EQ(hero.boneDirty[kLeftThigh], 0);
  EXPECT_EQ(hero.boneDirty[kLeftCalf], 0);
  EXPECT_NE(hero.boneDirty[kLeftHand], 0);

  // Turning the thigh moves the calf, not the pelvis.
  CVector pelvis, calf, pelvis2, calf2;
  hero.getBonePosition(&pelvis, kPelvis);
  hero.getBonePosition(&calf, kLeftCalf);
  hero.setBoneRotation(kLeftThigh, CQuaternion::fromRotationX(0.8f));
  hero.getBonePosition(&pelvis2, kPelvis);
  hero.getBonePosition(&calf2, kLeftCalf);
  EXPECT_FLOAT_EQ(pelvis.y, pelvis2.y);
  EXPECT_GT(fabsf(calf2.z - calf.z), 0.5f);
  // The invalidated state marks everything through getBoneMatrix.
  hero.invalidatePose();
  hero.getBoneMatrix(kPelvis);
  EXPECT_EQ(hero.dirtyState, 0);
  EXPECT_NE(hero.boneDirty[kLeftHand], 0);
}

TEST_F(Instance, WorldRotationsRoundTrip) {
  hero.setBoneRotation(kSpine1, CQuaternion::fromRotationZ(0.3f));
  CQuaternion q = CQuaternion::fromEuler({0.2f, 1.1f, -0.4f});
  hero.setBoneWorldRotation(kLeftHand, q);
  EXPECT_LT(rotationDistance(hero.getBoneWorldRotation(kLeftHand), q), 1e-5);
  // And the matrices agree with the pose's world rotation.
  CXform m = *hero.getBoneMatrix(kLeftHand);
  CQuaternion fromMatrix = CQuaternion::fromXform(m);
  EXPECT_LT(rotationDistance(fromMatrix, q), 1e-4);
}

TEST_F(Instance, PosesBlendResetAndTakeSubtrees) {
  hero.setMotion(tools::kHeroWalkMotion, 5);
  hero.computePose();
  std::vector<SPoseBone> walk(kHeroBones);
  hero.getPose(walk.data());
  hero.resetPose(-1);
  EXPECT_FLOAT_EQ(hero.getBoneTransform(kLeftThigh)->rotation.w, 1);
  EXPECT_FLOAT_EQ(hero.getBoneTransform(kLeftThigh)->translation.x, 0.25f);
  hero.blendMotion(tools::kHeroWalkMotion, 5, 0.001f, -1);  // too light to count
  EXPECT_FLOAT_EQ(hero.getBoneTransform(kLeftThigh)->rotation.w, 1);
  hero.updateBoneMatrices();
  hero.blendMotion(tools::kHeroWalkMotion, 5, 0.5f, kLeftThigh);
  SPoseBone half;
  SPoseBone rest = {{1, 0, 0, 0}, {1, 1, 1}, {0.25f, -0.1f, 0}};
  lerpBoneTransform(rest, walk[kLeftThigh], half, 0.5f);
  EXPECT_LT(rotationDistance(hero.getBoneTransform(kLeftThigh)->rotation, half.rotation), 1e-6);
  EXPECT_FLOAT_EQ(hero.getBoneTransform(kLeftUpperArm)->rotation.w, 1);  // outside the subtree
  EXPECT_NE(hero.boneDirty[kLeftCalf], 0);
  EXPECT_EQ(hero.boneDirty[kLeftUpperArm], 0);
  hero.setPoseFromMotion(tools::kHeroWalkMotion, 5, kLeftThigh);
  EXPECT_LT(rotationDistance(hero.getBoneTransform(kLeftThigh)->rotation, walk[kLeftThigh].rotation), 1e-7);
}

TEST_F(Instance, TweensBlendFromThePreviousMotionAndFreezeWhenInterrupted) {
  // idle -> walk is a motion-to-motion tween of 0.25 s.
  hero.setMotion(tools::kHeroIdle, 7);
  hero.setDesiredState(tools::kHeroWalk);
  ASSERT_EQ(hero.tweenType, 6);
  float step = 0.125f;
  hero.advance(step);
  ASSERT_NEAR(hero.tweenFraction, 0.5f, 1e-4);
  hero.computePose();
  std::vector<SPoseBone> idle(kHeroBones), walk(kHeroBones);
  CDeformableModel* model = hero.getModelPtr();
  hero.getSkeleton()->getPoseFrame(model, idle.data(), hero.previousMotion, hero.previousFrame);
  hero.getSkeleton()->getPoseFrame(model, walk.data(), hero.currentMotion, hero.currentFrame);
  SPoseBone expected;
  lerpBoneTransform(walk[kLeftThigh], idle[kLeftThigh], expected, 0.5f);
  EXPECT_LT(rotationDistance(hero.getBoneTransform(kLeftThigh)->rotation, expected.rotation), 1e-6);
  std::vector<SPoseBone> seen(kHeroBones);
  hero.getPose(seen.data());

  // Interrupted by the tween back: walk waits for the stride's end (kind 2)... so force one.
  STransition back = {tools::kHeroIdle, 3, tools::kHeroIdle, 0, 0.5f, 0, {}};
  hero.captureTweenPose(&back);
  EXPECT_EQ(hero.tweenFromPose, 1);
  for (int i = 0; i < kHeroBones; i++)
    EXPECT_LT(rotationDistance(hero.tweenPose[i].rotation, seen[size_t(i)].rotation), 1e-6) << i;
  hero.clearTween();
  EXPECT_EQ(hero.tweenFromPose, 0);
  // With no tween running nothing is frozen.
  hero.captureTweenPose(&back);
  EXPECT_EQ(hero.tweenFromPose, 0);
}

// The hero's first idle animation, asked for from the stand: the cigar flick comes once, and the
// motion ends in the stand again.
TEST_F(Instance, TheFirstIdleAnimationFlicksTheCigarOnceAndStandsAgain) {
  hero.setMotion(tools::kHeroIdle, 0);
  hero.setDesiredState(tools::kHeroIdleCigar);
  std::vector<int> signals;
  bool played = false;
  for (int frame = 0; frame < 90; frame++) {
    float step = 1.0f / 30;
    while (step > 0)
      if (int signal = hero.advance(step)) signals.push_back(signal);
    played = played || hero.getCurrentMotionId() == tools::kHeroIdleCigar;
  }
  EXPECT_TRUE(played);
  EXPECT_EQ(signals, std::vector<int>{tools::kHeroCigarFlick});
  EXPECT_EQ(hero.getCurrentMotionId(), tools::kHeroIdle);
}

TEST_F(Instance, WalkingAccumulatesRootMotion) {
  hero.setMotion(tools::kHeroWalkMotion, 0);
  hero.motionDelta = {0, 0, 0};
  hero.accumulateMotionDelta(tools::kHeroWalkMotion, 0, 20, 0.5f);
  EXPECT_FLOAT_EQ(hero.motionDelta.z, 2);
  hero.accumulateMotionDelta(tools::kHeroIdle, 0, 30, 1);  // idle has no root keys
  EXPECT_FLOAT_EQ(hero.motionDelta.z, 2);
  float step = 0.5f;  // 10 frames
  hero.motionDelta = {0, 0, 0};
  while (step > 0) hero.advance(step);
  EXPECT_NEAR(hero.motionDelta.z, 2, 1e-3);
}

TEST_F(Instance, CoveringPacketsDrawOnlyOnceTheirPartIsGone) {
  // A stump cap on the thigh's bone, drawn only while the calf is hidden.
  tools::SBfmModel m = tools::makeHeroModel("hero.skl", "");
  tools::SBfmPacket cap = m.packets[kLeftThigh];
  cap.hiddenPartIndex = kLeftCalf;
  m.packets.push_back(cap);
  folder.writeModel("capped.bfm", m);
  CDeformableModelInstance capped;
  capped.setModelName("capped");
  capped.preCache();
  ModelCallRecorder recorder;
  capped.render(-1, nullptr);
  ASSERT_EQ(recorder.packetDraws.size(), 1u);
  const size_t parts = size_t(capped.getModelPtr()->partCount);
  EXPECT_EQ(recorder.packetDraws[0].packets.size(), parts);
  EXPECT_EQ(recorder.packetDraws[0].boneCount, kHeroBones);
  CBoundingBox3D whole = *capped.getBoundingBox();
  capped.severPart(nullptr, kLeftCalf);
  EXPECT_FALSE(capped.getPartStatus(kLeftCalf));
  capped.render(-1, nullptr);
  ASSERT_EQ(recorder.packetDraws.size(), 2u);
  auto& drawn = recorder.packetDraws[1].packets;
  EXPECT_EQ(drawn.size(), parts);  // the calf out, the cap in
  EXPECT_EQ(drawn.back(), &capped.getModelPtr()->packets[parts]);
  EXPECT_GT(capped.getBoundingBox()->min.y, whole.min.y - 1e-6f);
  capped.setPartStatus(-1, false);  // nothing
  EXPECT_DEATH(capped.setPartStatus(100, false), "CDeformableModel::setPartStatus - bogus part number 100 for model capped");
  EXPECT_FALSE(capped.getPartStatus(100));
  recorder.renderingToTexture = 1;
  capped.render(-1, nullptr);
  EXPECT_EQ(capped.lod, 0);  // the last LOD is the only one
}

TEST_F(Instance, HitTestsInBoneSpace) {
  hero.updateBoneMatrices();
  // A segment that passes beside the body misses.
  EXPECT_FLOAT_EQ(hero.rayIntersect(CVector(5, 3, -5), CVector(0, 0, 10)), 1.01f);
  // One through the chest hits the spine's box from the front (the hero faces +z).
  gDeformableHit.part = -7;
  float f = hero.rayIntersect(CVector(0, 4.3f, 5), CVector(0, 0, -10));
  EXPECT_GT(f, 0.4f);
  EXPECT_LT(f, 0.5f);
  EXPECT_EQ(gDeformableHit.part, kSpine1);
  EXPECT_NEAR(gDeformableHit.normal.z, 1, 1e-5);
  // Starting inside a box does not count that box.
  f = hero.rayIntersect(CVector(0, 4.3f, 0), CVector(0, 0, 10));
  EXPECT_FLOAT_EQ(f, 1.01f);
  // A limb scaled to nothing is skipped, not fatal.
  hero.setBoneScale(kSpine1, CVector(0, 0, 0));
  f = hero.rayIntersect(CVector(0, 4.3f, 5), CVector(0, 0, -10));
  EXPECT_FLOAT_EQ(f, 1.01f);  // the crushed chest and everything it carries are passed
  EXPECT_GE(hero.findClosestPart(CVector(0, 4.3f, 5), nullptr), 0);

  CVector nearest;
  hero.setBoneScale(kSpine1, CVector(1, 1, 1));
  float d = hero.findClosestPart(CVector(0, 4.3f, 5), &nearest);
  EXPECT_NEAR(d, 5 - 0.3f, 1e-3);
  EXPECT_EQ(gDeformableHit.part, kSpine1);
  EXPECT_NEAR(nearest.z, 0.3f, 1e-4);
  for (int i = 0; i < hero.getModelPtr()->partCount; i++) hero.setPartStatus(i, false);
  EXPECT_FLOAT_EQ(hero.findClosestPart(CVector(0, 0, 0), nullptr), 1e15f);
  EXPECT_EQ(gDeformableHit.part, -1);
  EXPECT_FLOAT_EQ(hero.getBoundingBox()->max.x, 1);
}

TEST_F(Instance, OneInfluenceVertexUnderTheIdentity) {
  hero.resetPose(-1);
  for (int i = 0; i < kHeroBones; i++) hero.setBoneTranslation(i, CVector(0, 0, 0));
  SVertexBone v = tools::boneVertex(kLeftHand, CVector(1, 2, 3), CVector(0, 1, 0), 0.25f, 0.75f);
  SVertex out;
  hero.evalVertexBone(v, &out);
  EXPECT_FLOAT_EQ(out.x, 1);
  EXPECT_FLOAT_EQ(out.z, 3);
  EXPECT_FLOAT_EQ(out.ny, 1);
  EXPECT_FLOAT_EQ(out.v, 0.75f);
}

}  // namespace
