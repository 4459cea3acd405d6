// Actors and the frame's visibility on the demo set: which actors are drawn and in what order,
// and the damage of a query delivered to the actors it touches.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/characters/character.h"
#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/scratch.h"
#include "setfixture.h"
#include "tools/lib/demoset.h"

using setfixture::loadSet;
using setfixture::lookFrom;

namespace {

constexpr float kHalfPi = 1.5707964f;

// Abstract classes of the names the set looks for, registered once per test program.
SActorType* typeNamed(const char* name) {
  if (SActorType* known = findActorType(name)) return known;
  static std::deque<SActorType> types;
  return registerActorType(&types.emplace_back(), name, nullptr, nullptr, 1, &gOrvexActorType, 0);
}

// A box of half size h at a point, of a class by name; it takes every query that reaches its
// sphere and keeps the damage it is given (absorbing it when told to).
class BoxActor : public COrvexActor {
 public:
  BoxActor(const char* type, const CVector& at, float h = 1) : type_(typeNamed(type)) {
    CBoundingBox3D box{{-h, -h, -h}, {h, h, h}};
    setBounds(&box);
    position = at;
    updateMatrix();
    gPortalSet.linkActor(this);
  }
  ~BoxActor() override { unlinkFromSet(); }
  SActorType* getActorType() override { return type_; }
  bool hitTest(CCollisionInfo* q) override {
    queryClasses.push_back(q->queryClass);
    if (q->isOutsideSphere(boundsCentre, radius)) return false;
    q->hitPoint = boundsCentre;
    return true;
  }
  void onDamage(SDamage* d) override {
    received.push_back(*d);
    // A live prop takes what it is dealt; an absorbing one takes nothing.
    if (absorbs)
      d->amount = 0;
    else
      d->dealtAmount = d->amount;
  }
  SActorType* type_;
  bool absorbs = false;
  std::vector<int> queryClasses;
  std::vector<SDamage> received;
};

class PartCharacter : public CCharacter {
 public:
  ~PartCharacter() override { unlinkFromSet(); }
  bool hitTest(CCollisionInfo* q) override {
    q->hitPoint = position;
    return true;
  }
  void onDamage(SDamage* d) override { received.push_back(*d); }
  std::vector<SDamage> received;
};

class ActorVisibility : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::SBstSet set = setfixture::demoSetSeenFromTheHall();
    loadSet(set);
    gPortalSet.frustumOnly = 0;  // walk the portals, whatever an earlier world pass chose
    lookFrom({0.5f, 5, 10}, kHalfPi);
  }
  void TearDown() override { gPortalSet.freeMemory(); }
};

TEST_F(ActorVisibility, SphereSizeAndTheRoomsClipPlanes) {
  BoxActor inView("CProp", {10, 5, 10}, 0.5f);
  BoxActor besideDoorway("CProp", {30, 5, 2}, 0.5f);  // in the store, off the doorway's picture
  BoxActor behind("CProp", {10, 5, 10}, 0.5f);
  BoxActor tiny("CProp", {35, 5, 10}, 0.05f);
  gPortalSet.updateVisibility(nullptr);
  EXPECT_TRUE(gPortalSet.isActorVisible(&inView));
  EXPECT_FALSE(gPortalSet.isActorVisible(&besideDoorway));
  EXPECT_FALSE(gPortalSet.isActorVisible(nullptr));
  // Too small on screen unless it is always drawn.
  EXPECT_FALSE(gPortalSet.isActorVisible(&tiny));
  tiny.alwaysDraw = 1;
  EXPECT_TRUE(gPortalSet.isActorVisible(&tiny));
  // In no room: not drawn; in all eight it can list: drawn whenever its sphere is in view.
  besideDoorway.roomCount = 0;
  EXPECT_FALSE(gPortalSet.isActorVisible(&besideDoorway));
  besideDoorway.roomCount = 8;
  EXPECT_TRUE(gPortalSet.isActorVisible(&besideDoorway));
  // Out of view altogether.
  lookFrom({0.5f, 5, 10}, -kHalfPi);
  gPortalSet.updateVisibility(nullptr);
  EXPECT_FALSE(gPortalSet.isActorVisible(&behind));
  EXPECT_FALSE(gPortalSet.isActorVisible(&besideDoorway));
}

TEST_F(ActorVisibility, DrawingOrderPutsWaterAndGlassFirst) {
  BoxActor crate("CProp", {20.5f, 5, 10});
  BoxActor glass("CGlass", {40.5f, 5, 10});
  BoxActor water("CWaterActor", {55.5f, 5, 10});
  BoxActor near("CProp", {5.5f, 5, 10});
  BoxActor hidden("CProp", {10.5f, 5, 10});
  hidden.drawable = 0;
  gPortalSet.updateVisibility(nullptr);
  COrvexActor* out[kMaxVisibleActors];
  ASSERT_EQ(gPortalSet.collectVisibleActors(out), 4);
  // Keys: water 55^2 - 10000, glass 40^2 - 5000, near 5^2, crate 20^2.
  EXPECT_EQ(out[0], &water);
  EXPECT_EQ(out[1], &glass);
  EXPECT_EQ(out[2], &near);
  EXPECT_EQ(out[3], &crate);

  // Nodes of rooms not in view are not walked.
  lookFrom({0.5f, 5, 10}, -kHalfPi);
  gPortalSet.updateVisibility(nullptr);
  EXPECT_EQ(gPortalSet.collectVisibleActors(out), 0);  // the hall's actors are behind the eye
}

TEST_F(ActorVisibility, DamageGoesToEveryActorTheQueryTouches) {
  initScratchMemory();
  BoxActor a("CProp", {10, 5, 10});
  BoxActor b("CProp", {12, 5, 10});
  BoxActor far("CProp", {30, 5, 10});
  b.absorbs = true;
  CCollisionInfo q;
  q.setSphere({11, 5, 10}, 2);
  SDamage damage;
  damage.init()->amount = 7;
  EXPECT_EQ(gPortalSet.damageActors(&q, &damage), 1);  // b absorbed its hit
  EXPECT_FLOAT_EQ(damage.dealtAmount, 7);                // what a dealt, gathered for the caller
  EXPECT_EQ(q.queryClass, 2);
  ASSERT_EQ(a.received.size(), 1u);
  ASSERT_EQ(b.received.size(), 1u);
  EXPECT_TRUE(far.received.empty());
  EXPECT_EQ(a.queryClasses.back(), 2);
  // The sphere's centre in each actor's frame; the caller's record keeps its amount.
  EXPECT_FLOAT_EQ(a.received[0].hitPointLocal.x, 1);
  EXPECT_FLOAT_EQ(b.received[0].hitPointLocal.x, -1);
  EXPECT_FLOAT_EQ(damage.amount, 7);
  EXPECT_FLOAT_EQ(damage.hitPosition.x, 11);
  // The game's set hands a query of any class on as damage, and counts as the portal set does.
  CCollisionInfo solid;
  solid.setSphere({11, 5, 10}, 2);
  EXPECT_EQ(gOrvexSet.damageActors(&solid, &damage), 1);
  EXPECT_EQ(a.queryClasses.back(), 2);
  EXPECT_EQ(b.queryClasses.back(), 2);
  EXPECT_EQ(a.received.size(), 2u);

  // A segment: its start is the record's position, the hit point goes to the actor's frame.
  CCollisionInfo shot;
  shot.setSegment({5, 5, 10}, {15, 5, 10});
  EXPECT_EQ(gPortalSet.damageActors(&shot, &damage), 1);
  EXPECT_FLOAT_EQ(damage.hitPosition.x, 5);
  EXPECT_FLOAT_EQ(a.received.back().hitPointLocal.x, 0);

  // A polyhedron with a part on a character names the part.
  PartCharacter hero;
  CBoundingBox3D box{{-1, -1, -1}, {1, 1, 1}};
  hero.setBounds(&box);
  hero.position = CVector(5, 5, 15);
  hero.updateMatrix();
  gPortalSet.linkActor(&hero);
  CCollisionInfo hull;
  hull.setTrianglePolyhedron({4, 5, 14}, {6, 5, 14}, {5, 5, 16});
  hull.subIndex[0] = 3;
  gPortalSet.damageActors(&hull, &damage);
  ASSERT_EQ(hero.received.size(), 1u);
  EXPECT_EQ(hero.received[0].auxIndex, 3);
  killScratchMemory();
}

TEST(ActorVisibilityDeathTest, BogusPrimitiveKind) {
  CCollisionInfo q;
  q.kind = CCollisionInfo::kFaceGather;
  SDamage damage{};
  EXPECT_DEATH(gPortalSet.damageActors(&q, &damage), "CPortalSet::damageActors - bogus primitive type");
}

}  // namespace
