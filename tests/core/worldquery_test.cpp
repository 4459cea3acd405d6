// The world queries: the box room answering each call from its plain geometry, and the set
// answering the same calls on the demo set.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actorfixture.h"
#include "core/state/damage.h"
#include "core/state/worldquery.h"
#include "core/world/portalset.h"
#include "scenefixture.h"
#include "tests/support/core/boxroom.h"
#include "tools/lib/demoset.h"

namespace worldquerytest {

// A test actor that keeps the damage it is dealt.
class CTarget : public actortest::CTestActor {
 public:
  using CTestActor::CTestActor;
  bool hitTest(CCollisionInfo* query) override { return hitPlacedSphere(this, query); }
  void onDamage(SDamage* d) override { taken.push_back(d->amount); }
  std::vector<float> taken;
};

void expectNear(const CVector& got, const CVector& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

struct SSweepCase {
  const char* name;
  SProbe probe;
  bool hits;
  float fraction;
  CVector point, normal;
  int32_t ground;
  bool onActor;
};

SProbe worldOnly(SProbe p) {
  p.worldOnly = true;
  return p;
}

// Runs the cases against the query in force; the actor cases expect `actor`.
void runSweeps(const std::vector<SSweepCase>& cases, COrvexActor* actor) {
  for (const SSweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    SProbeHit hit;
    ASSERT_EQ(worldQuery()->sweep(c.probe, &hit), c.hits);
    if (!c.hits) continue;
    EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f);
    expectNear(hit.point, c.point);
    expectNear(hit.normal, c.normal);
    EXPECT_EQ(hit.actor, c.onActor ? actor : nullptr);
    if (!c.onActor) {
      EXPECT_EQ(hit.groundType, c.ground);
    }
  }
}

}  // namespace worldquerytest

using namespace worldquerytest;

TEST(BoxRoom, SweepsMeetWallsFloorLedgeAndActors) {
  CBoxRoom room;
  CTarget post;
  room.place(&post, CVector(-5, 1, 5), 1);
  SProbe passing = SProbe::ray({-5, 1, 0}, {-5, 1, 20});
  passing.ignored = &post;
  const std::vector<SSweepCase> cases = {
      {"a ray into the far wall", SProbe::ray({0, 1, 0}, {0, 1, 20}), true, 0.5f, {0, 1, 10}, {0, 0, -1},
       CBoxRoom::kWallGround, false},
      {"a sphere stops its radius short of the wall", SProbe::movingSphere({0, 1, 0}, 1, {0, 1, 20}), true, 0.45f,
       {0, 1, 10}, {0, 0, -1}, CBoxRoom::kWallGround, false},
      {"a sphere dropped onto the ledge", SProbe::movingSphere({3, 6, 0}, 1, {3, -4, 0}), true, 0.3f, {3, 2, 0},
       {0, 1, 0}, CBoxRoom::kLedgeGround, false},
      {"a ray beside the ledge reaches the floor", SProbe::ray({-3, 5, 0}, {-3, -5, 0}), true, 0.5f, {-3, 0, 0},
       {0, 1, 0}, CBoxRoom::kFloorGround, false},
      {"a ray into the ledge's side", SProbe::ray({-2, 1, 0}, {8, 1, 0}), true, 0.4f, {2, 1, 0}, {-1, 0, 0},
       CBoxRoom::kLedgeGround, false},
      {"over the walls nothing is hit", SProbe::ray({-5, 12, 0}, {20, 12, 0}), false, 0, {}, {}, 0, false},
      {"a sphere at rest on the floor", SProbe::sphere({-5, 0.5f, -5}, 1), true, 0.5f, {-5, 0, -5}, {0, 1, 0},
       CBoxRoom::kFloorGround, false},
      {"an actor in the way", SProbe::ray({-5, 1, 0}, {-5, 1, 20}), true, 0.2f, {-5, 1, 4}, {0, 0, -1}, 0, true},
      {"world only passes the actor", worldOnly(SProbe::ray({-5, 1, 0}, {-5, 1, 20})), true, 0.5f, {-5, 1, 10},
       {0, 0, -1}, CBoxRoom::kWallGround, false},
      {"the ignored actor is passed", passing, true, 0.5f, {-5, 1, 10}, {0, 0, -1}, CBoxRoom::kWallGround, false},
  };
  runSweeps(cases, &post);
}

TEST(BoxRoom, FindsVisitsAndDamagesActors) {
  CBoxRoom room;
  CTarget beast(&actortest::gBeastType), near(&actortest::gTestPropType), far(&actortest::gTestPropType);
  room.place(&beast, {-5, 1, 0}, 1);
  room.place(&near, {6, 1, 0}, 1);
  room.place(&far, {6, 1, 5}, 1);
  CWorldQuery* q = worldQuery();
  ASSERT_EQ(q, &room);

  COrvexActor* found[4];
  struct {
    CVector centre;
    float radius;
    const char* classes;
    int capacity;
    int count;
  } finds[] = {
      {{-5, 1, 0}, 2, nullptr, 4, 1}, {{6, 1, 2}, 3, nullptr, 4, 2}, {{0, 1, 0}, 20, "CCharacter", 4, 1},
      {{0, 1, 0}, 20, nullptr, 4, 3}, {{0, 1, 0}, 20, nullptr, 1, 1}, {{0, 8, 0}, 1, nullptr, 4, 0},
  };
  for (const auto& f : finds)
    EXPECT_EQ(q->findActorsInSphere(f.centre, f.radius, found, f.capacity, f.classes), f.count) << f.centre.x;
  EXPECT_EQ(q->findActorsInSphere({0, 1, 0}, 20, found, 4, "CCharacter"), 1);
  EXPECT_EQ(found[0], &beast);

  // The ray across the room passes the beast and the near prop, visited newest first as a node of
  // the set lists them; the ignored beast is not visited.
  std::vector<COrvexActor*> seen;
  std::vector<CVector> points;
  auto record = [&](COrvexActor* a, const CVector& p) {
    seen.push_back(a);
    points.push_back(p);
  };
  SProbe across = SProbe::ray({-9, 1, 0}, {9, 1, 0});
  EXPECT_EQ(q->forEachActorOnRay(across, record), 2);
  EXPECT_EQ(seen, (std::vector<COrvexActor*>{&near, &beast}));
  expectNear(points[0], {5, 1, 0});
  expectNear(points[1], {-6, 1, 0});
  across.ignored = &beast;
  seen.clear();
  EXPECT_EQ(q->forEachActorOnRay(across, record), 1);
  EXPECT_EQ(seen, std::vector<COrvexActor*>{&near});

  seen.clear();
  EXPECT_EQ(q->forEachActorInBox({{5, 0, -1}, {7, 2, 1}}, record), 1);
  EXPECT_EQ(seen, std::vector<COrvexActor*>{&near});
  EXPECT_EQ(q->forEachActorInBox({{-10, 0, -10}, {10, 10, 10}}, record), 3);
  EXPECT_EQ(q->forEachActorInBox({{-1, 0, -1}, {1, 2, 1}}, record), 0);

  // A blast reaches the spheres within its radius; a class filter keeps the others out.
  SDamage d;
  d.init();
  d.amount = 7;
  EXPECT_EQ(q->damageActors(SProbe::sphere({6, 1, 2.5f}, 2), d), 2);
  EXPECT_EQ(q->damageActors(SProbe::sphere({6, 1, 2.5f}, 0.4f), d), 0);
  SProbe onlyBeasts = SProbe::sphere({0, 1, 0}, 20);
  onlyBeasts.ignoredClasses = "!CCharacter";
  EXPECT_EQ(q->damageActors(onlyBeasts, d), 1);
  EXPECT_EQ(q->damageActors(SProbe::ray({-9, 1, 0}, {9, 1, 0}), d), 2);
  EXPECT_EQ(beast.taken, (std::vector<float>{7, 7}));
  EXPECT_EQ(near.taken, (std::vector<float>{7, 7}));
  EXPECT_EQ(far.taken, std::vector<float>{7});
}

TEST(BoxRoom, RoomsTravelAndSight) {
  CBoxRoom room;
  CWorldQuery* q = worldQuery();
  struct {
    CVector point;
    int room;
  } rooms[] = {{{-5, 1, 0}, 0}, {{5, 1, 0}, 1}, {{0, 1, 0}, 1}, {{20, 1, 0}, -1}, {{0, 11, 0}, -1}};
  for (const auto& r : rooms) EXPECT_EQ(q->roomAt(r.point), r.room) << r.point.x << "," << r.point.y;

  EXPECT_EQ(q->travelDistance({-5, 1, 0}, {-2, 1, 3}), 0);
  EXPECT_EQ(q->travelDistance({-5, 1, 0}, {5, 1, 0}), 10);
  EXPECT_EQ(q->travelDistance({-5, 1, 0}, {30, 1, 0}), kWorldUnreached);

  struct {
    const char* name;
    CVector from, to;
    bool clear;
  } sights[] = {
      {"blocked by the ledge", {-5, 1, 0}, {8, 1, 0}, false},
      {"clear over the ledge", {-5, 3, 0}, {8, 3, 0}, true},
      {"blocked by a wall", {-5, 1, 0}, {-5, 1, 20}, false},
      {"clear along the floor", {-8, 1, -8}, {0, 1, 8}, true},
  };
  for (const auto& s : sights) EXPECT_EQ(q->lineOfSight(s.from, s.to, nullptr, nullptr), s.clear) << s.name;
}

TEST(BoxRoom, PutsTheSetBackWhenItGoes) {
  CWorldQuery* set = worldQuery();
  {
    CBoxRoom room;
    EXPECT_EQ(worldQuery(), &room);
  }
  EXPECT_EQ(worldQuery(), set);
}

// The set's answers on the demo set: the hall, store and yard in a row along x, floors at 0,
// ceilings at 10, the store's pane at x = 30 and its crate stack at x 24..26.
class SetWorldQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    setWorldQuery(nullptr);
    setfix::loadSet(tools::makeDemoSet());
  }
  void TearDown() override { gPortalSet.freeMemory(); }
  setfix::ScratchScope scratch_;  // the actors' hit tests work on scratch copies
};

TEST_F(SetWorldQuery, SweepsRoomsTravelAndSight) {
  const std::vector<SSweepCase> cases = {
      {"down to the hall's floor", SProbe::ray({10, 5, 10}, {10, -5, 10}), true, 0.5f, {10, 0, 10}, {0, 1, 0}, 2,
       false},
      {"up to the store's ceiling", SProbe::ray({25, 5, 15}, {25, 15, 15}), true, 0.5f, {25, 10, 15}, {0, -1, 0}, 2,
       false},
      {"a sphere onto the store's floor", SProbe::movingSphere({35, 5, 10}, 1, {35, -5, 10}), true, 0.4f,
       {35, 0, 10}, {0, 1, 0}, 7, false},
      {"along the hall nothing is hit", SProbe::ray({2, 5, 10}, {18, 5, 10}), false, 0, {}, {}, 0, false},
  };
  runSweeps(cases, nullptr);

  CWorldQuery* q = worldQuery();
  const float yardDistance = gPortalSet.rooms[2]->travelDistance;
  EXPECT_EQ(q->roomAt({10, 4, 10}), 0);
  EXPECT_EQ(q->roomAt({30, 4, 10}), 1);
  EXPECT_EQ(q->roomAt({50, 4, 10}), 2);
  EXPECT_EQ(q->travelDistance({10, 4, 10}, {12, 4, 3}), 0);
  EXPECT_NEAR(q->travelDistance({10, 4, 10}, {30, 4, 10}), 20, 1e-4f);
  EXPECT_NEAR(q->travelDistance({10, 4, 10}, {50, 4, 10}), 40, 1e-4f);
  // The room distances of the heroes' pass are left as they were.
  EXPECT_EQ(gPortalSet.rooms[2]->travelDistance, yardDistance);

  EXPECT_TRUE(q->lineOfSight({10, 4, 10}, {35, 4, 10}, nullptr, nullptr));   // through the pane
  EXPECT_FALSE(q->lineOfSight({10, 4, 10}, {50, 4, 10}, nullptr, nullptr));  // the hall cannot see the yard
  EXPECT_FALSE(q->lineOfSight({10, 4, 10}, {10, 15, 10}, nullptr, nullptr)); // the ceiling
}

TEST_F(SetWorldQuery, FindsVisitsAndDamagesLinkedActors) {
  CTarget target;
  target.position = CVector(10, 0, 10);
  target.updateMatrix();
  gPortalSet.linkActor(&target);
  CWorldQuery* q = worldQuery();

  COrvexActor* found[4];
  EXPECT_EQ(q->findActorsInSphere({10, 4, 10}, 1, found, 4, nullptr), 1);
  EXPECT_EQ(found[0], &target);
  EXPECT_EQ(q->findActorsInSphere({10, 4, 10}, 1, found, 4, "CCharacter"), 0);

  // The base hit test answers query class 7: the actor's box.
  std::vector<COrvexActor*> seen;
  auto record = [&](COrvexActor* a, const CVector&) { seen.push_back(a); };
  SProbe across = SProbe::ray({0, 4, 10}, {18, 4, 10});
  across.queryClass = 7;
  EXPECT_EQ(q->forEachActorOnRay(across, record), 1);
  across.ignored = &target;
  EXPECT_EQ(q->forEachActorOnRay(across, record), 0);
  EXPECT_EQ(seen, std::vector<COrvexActor*>{&target});
  EXPECT_EQ(q->forEachActorInBox({{8, 0, 8}, {12, 2, 12}}, record), 1);
  EXPECT_EQ(q->forEachActorInBox({{30, 0, 8}, {34, 2, 12}}, record), 0);

  SDamage d;
  d.init();
  d.amount = 3;
  SProbe blast = SProbe::sphere({10, 1, 10}, 2);
  blast.queryClass = 7;
  EXPECT_EQ(q->damageActors(blast, d), 1);
  EXPECT_EQ(target.taken, std::vector<float>{3});
  // The crate stack is a set piece: a blast at it is delivered though no actor is there.
  EXPECT_EQ(q->damageActors(SProbe::sphere({25, 2, 4}, 2), d), 1);
  EXPECT_EQ(target.taken.size(), 1u);
  target.unlinkFromSet();
}

// The box room's sweeps and damage sweeps against the set's, one per query class and shape, on a
// living and on a dead character standing in the open: the same victim answers both the same way.
namespace worldquerytest {

struct SSameCase {
  SProbe::EShape shape;
  int32_t queryClass;
  bool dead;
  bool fromInside;  // starting inside the body and moving out of it
};

struct SAnswers {
  bool swept;
  COrvexActor* actor;
  int damaged;
};

// The probe across the victim's body, from 4 before it to 4 past it, 2 up; or from its middle out.
SProbe acrossBody(const SSameCase& c, const CVector& feet) {
  const CVector from = feet.add(CVector(c.fromInside ? 0.0f : -4.0f, 2, 0)), to = feet.add(CVector(4, 2, 0));
  SProbe p = c.shape == SProbe::kMovingSphere
                 ? SProbe::movingSphere(from, 0.5f, to)
                 : SProbe::movingCapsule(from, from.add(CVector(0, 1, 0)), 0.5f, to.subtract(from));
  p.queryClass = c.queryClass;
  p.actorsOnly = true;
  return p;
}

SAnswers answersAt(CCharacter* victim, const SSameCase& c) {
  SAnswers a{};
  SProbeHit hit;
  const SProbe p = acrossBody(c, victim->position);
  a.swept = worldQuery()->sweep(p, &hit);
  a.actor = a.swept ? hit.actor : nullptr;
  SDamage d;
  d.init();
  d.amount = 1;
  SProbe own = p;
  own.ownClass = true;
  a.damaged = worldQuery()->damageActors(own, d);
  return a;
}

void standAt(CCharacter* c, const CVector& at) {
  const CEulerAngles facing{0, 0, 0};
  c->setLocation(&at, &facing);
  c->updateBounds();
}

class SameAnswers : public ::testing::TestWithParam<SSameCase> {};

TEST_P(SameAnswers, BoxRoomAndSetAgree) {
  const SSameCase& c = GetParam();
  CCharacter victim;
  victim.height = 6;
  victim.createStatus = c.dead ? CREATE_OUT_OF_WORLD : CREATE_ACTIVE;
  SAnswers room{}, set{};
  {
    CBoxRoom box;
    standAt(&victim, CVector(-5, 0, 0));
    box.list(&victim);
    room = answersAt(&victim, c);
  }
  setfix::ScratchScope scratch;
  setfix::loadSet(tools::makeDemoSet());
  standAt(&victim, CVector(10, 0, 10));
  gPortalSet.linkActor(&victim);
  set = answersAt(&victim, c);
  victim.unlinkFromSet();
  gPortalSet.freeMemory();
  // A living body stops a solid sweep; no body stops sight.
  if (c.queryClass == 0 && !c.dead && !c.fromInside) {
    EXPECT_TRUE(set.swept);
  }
  if (c.queryClass == 1) {
    EXPECT_FALSE(set.swept);
  }
  // A sweep does not meet a body it starts inside: a mover steps away from what it touches.
  if (c.fromInside) {
    EXPECT_FALSE(set.swept);
  }
  EXPECT_EQ(room.swept, set.swept);
  EXPECT_EQ(room.actor, set.actor);
  EXPECT_EQ(room.damaged, set.damaged);
}

std::vector<SSameCase> sameCases() {
  std::vector<SSameCase> cases;
  for (SProbe::EShape shape : {SProbe::kMovingSphere, SProbe::kMovingCapsule})
    for (int32_t queryClass : {0, 1, 2, 3, 4, 5, 7, 8, 9})
      for (bool dead : {false, true}) cases.push_back({shape, queryClass, dead, false});
  for (SProbe::EShape shape : {SProbe::kMovingSphere, SProbe::kMovingCapsule})
    for (int32_t queryClass : {0, 2}) cases.push_back({shape, queryClass, false, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ClassesShapesAndLives, SameAnswers, ::testing::ValuesIn(sameCases()));

}  // namespace worldquerytest
