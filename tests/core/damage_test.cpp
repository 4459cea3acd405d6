// Damage records: initial values, hit ids, the attacker's notice, type names and the actor pointer
// check; and a character's answer to moving queries.
#include <gtest/gtest.h>

#include "actorfixture.h"
#include "core/game/mission.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/actors/trigger.h"
#include "core/physics/collisioninfo.h"
#include "core/characters/character.h"
#include "engine/base/scratch.h"
#include "engine/model/dfminstance.h"
#include "skeletalfixture.h"

namespace {

using actortest::CTestActor;

class CAttacker : public CTestActor {
 public:
  void onDamageDealt(COrvexActor* victim, SDamage*) override { victims.push_back(victim); }
  std::vector<COrvexActor*> victims;
};

TEST(Damage, InitialValuesAndHitIdsThatNeverGiveZero) {
  SDamage a, b;
  a.init();
  b.init();
  EXPECT_EQ(b.hitId, a.hitId + 1);
  EXPECT_EQ(a.damageType, EDamageType::kGeneric);
  EXPECT_EQ(a.auxIndex, -1);
  EXPECT_FLOAT_EQ(a.pushForce, 20.0f);
  EXPECT_EQ(a.attacker, nullptr);
  setDamageIdCounter(0xFFFFFFFEu);
  EXPECT_EQ(nextDamageId(), 0xFFFFFFFFu);
  EXPECT_EQ(a.init()->hitId, 1u);
}

TEST(Damage, TheAttackerHearsOfItsVictim) {
  CAttacker attacker;
  CTestActor victim;
  SDamage d;
  d.init();
  EXPECT_EQ(d.notifySource(&victim), 0);  // no attacker: nothing called
  d.attacker = &attacker;
  EXPECT_EQ(d.notifySource(&victim), 1);
  EXPECT_EQ(attacker.victims, std::vector<COrvexActor*>{&victim});
  EXPECT_EQ(d.notifySource(nullptr), 0);
}

TEST(Damage, TypeNames) {
  EDamageType type = EDamageType::kGeneric;
  EXPECT_TRUE(damageTypeFromName("FIRE", &type));
  EXPECT_EQ(type, EDamageType::kFire);
  EXPECT_TRUE(damageTypeFromName("electrocute", &type));
  EXPECT_EQ(type, EDamageType::kElectrocute);
  EXPECT_TRUE(damageTypeFromName("explode", &type));
  EXPECT_EQ(type, EDamageType::kExplode);
  EXPECT_FALSE(damageTypeFromName("laser", &type));
  EXPECT_STREQ(damageTypeName(EDamageType::kSunlight), "sunlight");
  EXPECT_EQ(damageTypeName(EDamageType::kExplosion), nullptr);
}

TEST(Damage, ActorPointerCheck) {
  CTestActor listed;
  snprintf(listed.name, sizeof listed.name, "crate");
  listed.createStatus = CREATE_ACTIVE;
  listed.matrix.identity();
  COrvexActor* saved = gMission.actorList;
  gMission.actorList = &listed;
  listed.missionNext = nullptr;
  validateActorPointer(&listed, "here.cpp", 1);  // passes
  EXPECT_DEATH(validateActorPointer(nullptr, "here.cpp", 2), "NULL actor pointer detected, here.cpp line 2");
  CTestActor stranger;
  EXPECT_DEATH(validateActorPointer(&stranger, "here.cpp", 3), "Dangling/corrupt actor pointer detected at here.cpp");
  listed.position.x = 1e6f;
  EXPECT_DEATH(validateActorPointer(&listed, "here.cpp", 4), "pos = 1e\\+06,0,0");
  listed.position.x = 0;
  listed.name[0] = '\x01';
  EXPECT_DEATH(validateActorPointer(&listed, "here.cpp", 5), "name = \\?rate");
  gMission.actorList = saved;
}

// The box in the actor's frame answers in world space; a trigger marks its hits as surface 1.
TEST(Damage, CollideHelpersAnswerInTheWorld) {
  initScratchMemory();
  CTrigger t;
  t.position = CVector(10, 0, 0);
  t.orientation = CEulerAngles{0, 1.5707963f, 0};
  t.updateMatrix();
  CBoundingBox3D box{{-1, -1, -3}, {1, 1, 3}};  // turned a quarter: 3 along x in the world
  t.setBounds(&box);
  CCollisionInfo q;
  q.queryClass = 7;
  q.setSegment(CVector(0, 0, 0), CVector(20, 0, 0));
  ASSERT_TRUE(t.hitTest(&q));
  EXPECT_NEAR(q.hitPoint.x, 7.0f, 1e-3);
  EXPECT_EQ(q.actor, &t);
  EXPECT_EQ(q.groundType, 1);
  CCollisionInfo other;
  other.queryClass = 2;  // not answered by a hero trigger
  other.setSegment(CVector(0, 0, 0), CVector(20, 0, 0));
  EXPECT_FALSE(t.hitTest(&other));
  const CVector tri[3] = {{5, -1, -1}, {5, -1, 1}, {5, 1, 0}};
  const int32_t indices[6] = {0, 1, 2, 0, 2, 7};  // the second names a vertex that is not there
  CCollisionInfo w;
  w.setSegment(CVector(0, 0, 0), CVector(20, 0, 0));
  EXPECT_TRUE(collideTriangleList(&w, tri, 3, indices, 2));
  EXPECT_EQ(w.subIndex[2], 0);
  killScratchMemory();
}

}  // namespace

namespace {

// The demo hero stands at x = 10 facing along z; its parts reach from the ground to 5.5 up.
class SkinnedAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeHero();
    hero.setModelName("hero");
    hero.preCache();
    actor.position = CVector(10, 0, 0);
    actor.updateMatrix();
  }
  testutil::SkeletalFolder folder;
  CDeformableModelInstance hero;
  CTestActor actor;
};

TEST_F(SkinnedAnswer, SegmentsSpheresAndSweepsFindTheVisibleParts) {
  struct SCase {
    const char* what;
    int kind;
    CVector a, b;
    bool hit;
  };
  const SCase cases[] = {
      {"a segment through the chest", CCollisionInfo::kSegment, {10, 3.5f, -10}, {10, 3.5f, 10}, true},
      {"a segment over the head", CCollisionInfo::kSegment, {10, 9, -10}, {10, 9, 10}, false},
      {"a segment that stops short", CCollisionInfo::kSegment, {10, 3.5f, -10}, {10, 3.5f, -5}, false},
      {"a sphere on the pelvis", CCollisionInfo::kSphere, {10, 3, 0}, {}, true},
      {"a sphere beside it", CCollisionInfo::kSphere, {16, 3, 0}, {}, false},
      {"a sphere moving into it", CCollisionInfo::kMovingSphere, {10, 3.5f, -6}, {0, 0, 8}, true},
      {"a sphere moving past it", CCollisionInfo::kMovingSphere, {20, 3.5f, -6}, {0, 0, 8}, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CCollisionInfo q;
    if (c.kind == CCollisionInfo::kSegment) q.setSegment(c.a, c.b);
    if (c.kind == CCollisionInfo::kSphere) q.setSphere(c.a, 1.0f);
    if (c.kind == CCollisionInfo::kMovingSphere) q.setMovingSphere(c.a, 0.5f, c.b);
    ASSERT_EQ(collideDeformableModel(&actor, &q, &hero), c.hit);
    if (!c.hit) continue;
    EXPECT_EQ(q.actor, &actor);
    EXPECT_GE(q.subIndex[0], 0);
    EXPECT_NEAR(q.hitPoint.x, 10.0f, 1.5f);  // back in the world
    EXPECT_LE(q.hitFraction, 1.0f);
  }
}

TEST_F(SkinnedAnswer, HiddenPartsAndTurnedActors) {
  CCollisionInfo q;
  q.setSegment(CVector(10, 3.5f, -10), CVector(10, 3.5f, 10));
  ASSERT_TRUE(collideDeformableModel(&actor, &q, &hero));
  int first = q.subIndex[0];
  float fraction = q.hitFraction;
  // With the part hidden the ray goes on to whatever stands behind it, or through.
  hero.setPartStatus(first, false);
  CCollisionInfo again;
  again.setSegment(CVector(10, 3.5f, -10), CVector(10, 3.5f, 10));
  if (collideDeformableModel(&actor, &again, &hero)) {
    EXPECT_NE(again.subIndex[0], first);
    EXPECT_GT(again.hitFraction, fraction);
  }
  hero.showAllParts();
  // A hit already nearer than the model is kept.
  CCollisionInfo nearer;
  nearer.setSegment(CVector(10, 3.5f, -10), CVector(10, 3.5f, 10));
  nearer.setMaxFraction(0.1f);
  EXPECT_FALSE(collideDeformableModel(&actor, &nearer, &hero));
  // Lying down (a quarter turn about z) the chest is no longer at 3.5 up.
  actor.orientation = CEulerAngles{0, 0, 1.5707963f};
  actor.updateMatrix();
  CCollisionInfo lying;
  lying.setSegment(CVector(10, 3.5f, -10), CVector(10, 3.5f, 10));
  EXPECT_FALSE(collideDeformableModel(&actor, &lying, &hero));
}

}  // namespace

// A character's answer to moving queries: the cheap rejects in front of the exact capsule test
// never turn away a contact the exact test takes, also once the sweep holds a nearer hit.
namespace {

// A standing character of the given size, its matrix up to date.
void stand(CCharacter& c, const CVector& at, float radius, float height) {
  c.position = at;
  c.radius = radius;
  c.height = height;
  c.updateMatrix();
}

// The capsule the character's hit test uses.
void capsuleOf(const CCharacter& c, CVector& lower, CVector& upper) {
  c.matrix.transform(lower, CVector(0, c.radius + 0.01f, 0));
  c.matrix.transform(upper, CVector(0, c.height - c.radius, 0));
  lower = c.position.add(lower);
  upper = c.position.add(upper);
}

struct SLcg {
  uint32_t s = 12345;
  float next(float lo, float hi) {
    s = s * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(s >> 8) * (1.0f / 16777216.0f);
  }
};

// A crowd of two: the sweep meets the near one first, then asks the far one. Whatever the near one
// left in the query, the far one's answer is the exact test's answer, hit for hit.
TEST(CharacterHitTest, RejectsNothingTheExactTestTakesBehindAHit) {
  CCharacter nearBody, farBody;
  stand(nearBody, CVector(2.0f, 0, 0), 0.8f, 4.0f);
  SLcg rng;
  int afterHit = 0, takenAfterHit = 0;
  for (int i = 0; i < 4000; i++) {
    stand(farBody, CVector(rng.next(1.0f, 6.0f), rng.next(-1.0f, 1.0f), rng.next(-2.5f, 2.5f)), rng.next(0.3f, 1.5f),
          rng.next(2.0f, 6.0f));
    const CVector from(rng.next(-2.0f, 0.5f), rng.next(-0.5f, 1.5f), rng.next(-1.5f, 1.5f));
    const CVector move(rng.next(1.0f, 8.0f), rng.next(-0.5f, 0.5f), rng.next(-1.5f, 1.5f));
    CCollisionInfo q;
    q.queryClass = 0;
    if (i % 2)
      q.setMovingCapsule(from, from.add(CVector(0, rng.next(1.0f, 4.0f), 0)), rng.next(0.3f, 1.2f), move);
    else
      q.setMovingSphere(from, rng.next(0.3f, 2.0f), move);
    const bool nearHit = nearBody.hitTest(&q);
    CCollisionInfo exact = q;
    CVector lower, upper;
    capsuleOf(farBody, lower, upper);
    const bool want = exact.testCapsule(lower, upper, farBody.radius);
    ASSERT_EQ(farBody.hitTest(&q), want) << "case " << i;
    if (want) {
      EXPECT_EQ(q.hitFraction, exact.hitFraction) << "case " << i;
      EXPECT_EQ(q.hitPoint.x, exact.hitPoint.x) << "case " << i;
      EXPECT_EQ(q.hitPoint.z, exact.hitPoint.z) << "case " << i;
    }
    afterHit += nearHit ? 1 : 0;
    takenAfterHit += nearHit && want ? 1 : 0;
  }
  // The table reaches the cases that matter: sweeps that already hold a hit, and far bodies still
  // taken behind it.
  EXPECT_GT(afterHit, 400);
  EXPECT_GT(takenAfterHit, 40);
}

}  // namespace
