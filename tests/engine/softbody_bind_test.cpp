// Soft-body binding: the demo biped's modes, links, spheres and roles, the rules its bone tree
// must keep, and the motion carried over when a running body takes a new list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"
#include "skeletalfixture.h"
#include "tools/lib/demohero.h"
#include "tools/lib/softbodywriter.h"

namespace {

// A values list as the loader makes it, from the writer's description.
struct SOwnedList {
  explicit SOwnedList(const tools::SSoftBodyValuesList& l) {
    list.count = int32_t(l.entries.size());
    snprintf(list.name, sizeof list.name, "test");
    entries.reset(new SSoftBsimValues[l.entries.size() + 1]());
    for (size_t i = 0; i < l.entries.size(); i++) {
      const tools::SSoftBodyEntry& e = l.entries[i];
      SSoftBsimValues& v = entries[i];
      snprintf(v.name, sizeof v.name, "%s", e.name.c_str());
      v.boneIndex = e.boneIndex;
      v.targetStrength = e.targetStrength;
      v.drag = e.drag;
      v.gravity = e.gravity;
      v.damping = e.damping;
      v.radius = e.radius;
      v.boneVector = e.boneVector;
      v.targetVector = e.targetVector;
      v.baseMass = e.baseMass;
      v.tipMass = e.tipMass;
      v.friction = e.friction;
      v.airDrag = e.airDrag;
      v.accelerationFollow = e.accelerationFollow;
      v.tipSphere = uint8_t(e.tipSphere);
      v.baseSphere = uint8_t(e.baseSphere);
    }
    list.entries = entries.get();
  }
  ~SOwnedList() { list.entries = nullptr; }
  SSoftBsimValuesList list;
  std::unique_ptr<SSoftBsimValues[]> entries;
};

class SoftBodyBind : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeHero();
    hero.setModelName("hero");
    hero.preCache();
  }
  testutil::SkeletalFolder folder;
  CDeformableModelInstance hero;
};

TEST_F(SoftBodyBind, TheDemoBipedBindsWithItsModesLinksAndSpheres) {
  SOwnedList values(tools::heroSoftBodyValues(0));
  CSoftBSimList soft;
  soft.bindToModel(&hero, &values.list, gSoftBsimBendLimits, nullptr, nullptr, 0);
  ASSERT_EQ(soft.bodyCount, 17);
  // Pelvis root, clavicles and thighs hang from their own bases, the rest from the parent's tip.
  const int modes[17] = {1, 2, 2, 2, 2, 1, 2, 2, 2, 1, 2, 2, 2, 1, 2, 1, 2};
  for (int i = 0; i < 17; i++) EXPECT_EQ(soft.bodies[i].mode, modes[i]) << i;
  EXPECT_EQ(soft.rootBone, 0);
  EXPECT_EQ(soft.pelvisBone, 0);
  EXPECT_EQ(soft.roles[kRolePelvis], &soft.bodies[0]);
  EXPECT_EQ(soft.roles[kRoleRightForearm], &soft.bodies[11]);
  EXPECT_EQ(soft.gripBody[3], &soft.bodies[2]);
  EXPECT_EQ(soft.thighConfig, 2);
  // The thighs are the pelvis's side children; at an equal spread the later one is childA.
  EXPECT_EQ(soft.bodies[0].tipChild, 1);
  EXPECT_EQ(soft.bodies[0].childA, 15);
  EXPECT_EQ(soft.bodies[0].childB, 13);
  EXPECT_EQ(soft.bodies[2].childA, 9);
  EXPECT_EQ(soft.bodies[2].childB, 5);
  // 17 bone links, a joint link for each side child and the links between siblings.
  EXPECT_EQ(soft.linkCount, 27);
  int bones = 0;
  for (int i = 0; i < soft.linkCount; i++) {
    if (soft.links[i].isBone) {
      EXPECT_EQ(i, bones++) << "bone links come first";
    }
    EXPECT_NEAR(soft.links[i].weightA + soft.links[i].weightB, 1, 1e-6) << i;
    EXPECT_GE(soft.links[i].length, 0) << i;
  }
  EXPECT_EQ(bones, 17);
  // A tip sphere per body and the pelvis's base; the clavicles' spheres come last.
  EXPECT_EQ(soft.sphereCount + soft.sphereExtraCount, 18);
  EXPECT_EQ(soft.sphereExtraCount, 2);
  EXPECT_EQ(soft.spheres[16].body, &soft.bodies[5]);
  int limbTips = 0;
  for (int i = 0; i < soft.sphereCount + soft.sphereExtraCount; i++) limbTips += soft.spheres[i].isLimbTip;
  EXPECT_EQ(limbTips, 10);
  // The upper spine counts the spine chain above it.
  EXPECT_FLOAT_EQ(soft.bodies[2].chainDistance, 0);
  EXPECT_FLOAT_EQ(soft.bodies[3].chainDistance, soft.bodies[2].length);
  EXPECT_FLOAT_EQ(soft.bodies[6].chainDistance, -1);
  EXPECT_GT(soft.reach, 3);
  // Thigh anchors (both clavicles are simulated); every table cone; tips and simulated bases
  // touch the floor; the pelvis and the upper spine keep their branches apart.
  EXPECT_EQ(soft.anchorCount, 2);
  EXPECT_EQ(soft.coneCount, 9);
  EXPECT_EQ(soft.contactCount, 22);
  EXPECT_EQ(soft.tetraCount, 2);
  EXPECT_EQ(soft.tetras[0].body, &soft.bodies[0]);
}

TEST_F(SoftBodyBind, BendLimitsChainUpTheSpineHighestLevelFirst) {
  SOwnedList values(tools::heroSoftBodyValues(0));
  CSoftBSimList soft;
  soft.bindToModel(&hero, &values.list, gSoftBsimBendLimits, nullptr, nullptr, 0);
  ASSERT_EQ(soft.rotCons->count, 11);
  const int levels[11] = {3, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 11; i++) EXPECT_EQ(soft.rotCons->records[i].level, levels[i]) << i;
  // The top chain holds the head's tip off the pelvis's base.
  const CRotCon& top = soft.rotCons->records[0];
  EXPECT_EQ(top.body, &soft.bodies[4]);
  EXPECT_EQ(top.anchor, &soft.bodies[0].base);
  // Within a level by parent body, the pelvis's child first.
  EXPECT_EQ(soft.rotCons->records[6].parentBody, &soft.bodies[0]);
  EXPECT_EQ(soft.rotCons->records[9].parentBody, &soft.bodies[3]);
  // The spine (0.6 long, its base 0.3 above the pelvis's) bends at most 25 degrees: its tip
  // stays at least that far from the pelvis's base.
  const CRotCon& spine = soft.rotCons->records[6];
  float a = 25 * kPi / 180;
  float along = 0.6f * std::cos(a) + 0.3f, across = 0.6f * std::sin(a);
  EXPECT_NEAR(spine.minDistance, std::sqrt(along * along + across * across), 1e-5);
  // The thigh pair comes last: 1.5 times the two radii apart.
  const CRotCon& thighs = soft.rotCons->records[10];
  EXPECT_EQ(thighs.body, &soft.bodies[13]);
  EXPECT_EQ(thighs.anchor, &soft.bodies[15].tip);
  EXPECT_FLOAT_EQ(thighs.minDistance, 1.5f * 0.36f);
  EXPECT_FLOAT_EQ(thighs.weightBody + thighs.weightAnchor, 1);
}

TEST_F(SoftBodyBind, BadBoneTreesAndMassesAreFatal) {
  // The pelvis under another bone.
  tools::SSkbSkeleton s = tools::makeHeroSkeleton();
  s.bones[0].name = "Bip01 Root";
  s.bones[1].name = "Bip01 Pelvis";
  folder.writeSkeleton("moved.skb", s);
  folder.writeModel("moved.bfm", tools::makeHeroModel("moved.skl", ""));
  CDeformableModelInstance moved;
  moved.setModelName("moved");
  moved.preCache();
  tools::SSoftBodyValuesList l = tools::heroSoftBodyValues(0);
  l.entries.resize(2);
  l.entries[0].name = "Bip01 Pelvis";
  l.entries[1].name = "Bip01 Spine1";
  l.entries[1].boneIndex = 2;
  SOwnedList pelvis(l);
  EXPECT_DEATH(CSoftBSimList().bindToModel(&moved, &pelvis.list, nullptr, nullptr, nullptr, 0),
               "if pelvis is simulated it must be root bone");
  // A third side child of the pelvis: with the pelvis tip off the spine's base, the spine is one.
  l = tools::heroSoftBodyValues(0);
  std::vector<tools::SSoftBodyEntry> few = {l.entries[0], l.entries[1], l.entries[13], l.entries[15]};
  few[0].boneVector = few[0].targetVector = {0, 0.1f, 0};
  l.entries = few;
  SOwnedList three(l);
  EXPECT_DEATH(CSoftBSimList().bindToModel(&hero, &three.list, nullptr, nullptr, nullptr, 0),
               "CSoftBSimList::setup - invalid bone config 1");
  // A tip without mass, and a bone hint outside the skeleton with an unknown name.
  l = tools::heroSoftBodyValues(0);
  l.entries[4].tipMass = 0;
  SOwnedList massless(l);
  EXPECT_DEATH(CSoftBSimList().bindToModel(&hero, &massless.list, nullptr, nullptr, nullptr, 0),
               "test: Bip01 Head: tip mass not positive");
  l = tools::heroSoftBodyValues(0);
  l.entries[4].name = "Bip01 Tail";
  l.entries[4].boneIndex = 40;
  SOwnedList unknown(l);
  EXPECT_DEATH(CSoftBSimList().bindToModel(&hero, &unknown.list, nullptr, nullptr, nullptr, 0),
               "test: no bone Bip01 Tail in the skeleton");
}

TEST_F(SoftBodyBind, RebindingKeepsEachMatchedBonesVelocity) {
  SOwnedList full(tools::heroSoftBodyValues(0));
  CSoftBSimList soft;
  soft.bindToModel(&hero, &full.list, nullptr, nullptr, nullptr, 0);
  soft.bodies[13].tip.velocity = CVector(0, 400, 0);  // clamped to 300
  soft.bodies[13].base.velocity = CVector(1, 0, 0);
  tools::SSoftBodyValuesList l = tools::heroSoftBodyValues(0.3f);
  l.entries.erase(l.entries.begin() + 5, l.entries.begin() + 13);  // no arms
  SOwnedList legs(l);
  soft.bindToModel(&hero, &legs.list, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(soft.bodyCount, 9);
  EXPECT_FLOAT_EQ(soft.bodies[5].tip.velocity.y, 300);
  EXPECT_FLOAT_EQ(soft.bodies[5].base.velocity.x, 1);
  EXPECT_FLOAT_EQ(soft.bodies[5].targetStrength, 0.3f);
  // A starting velocity of 300 or more is dropped.
  CVector fast(0, 0, 300);
  soft.bindToModel(&hero, &full.list, nullptr, nullptr, &fast, 0);
  EXPECT_FLOAT_EQ(soft.bodies[3].tip.velocity.z, 0);
}

}  // namespace
