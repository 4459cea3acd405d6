// Rigid bodies and simulated boxes dropped onto a writer-built floor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/actors/boxactor.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/physics/box.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/rigidbody.h"
#include "core/physics/simmath.h"
#include "core/world/orvexset.h"
#include "engine/base/kvstream.h"
#include "engine/model/model.h"
#include "scenefixture.h"
#include "testutil.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/files.h"
#include "workfolder.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;

// A heavy flywheel of a box: its inertia keeps it from spinning up on the corner the contact
// rule picks, so it lands flat.
std::unique_ptr<CRigidBody> makeBody(CBoundingBox3D* box, float weight, const CVector& at) {
  auto body = std::make_unique<CRigidBody>();
  body->state.mass = weight / getGravity();
  body->state.inertia = CVector(1e6f, 1e6f, 1e6f);
  body->state.position = at;
  CRigidBody::setBounds(box);
  return body;
}

TEST(RigidBody, BouncesThenRestsJustAboveTheFloor) {
  setfix::LogCapture log;
  setfix::loadSet(setfix::floorSet(0));
  CBoundingBox3D box = {{-1, -1, -1}, {1, 1, 1}};
  std::unique_ptr<CRigidBody> body = makeBody(&box, 20, CVector(0, 6, 0));
  float lowest = 1e9f, highestAfterBounce = -1e9f;
  bool bounced = false, rested = false;
  for (int i = 0; i < 150 && !rested; i++) {
    const float before = body->state.velocity.y;
    body->simulate(kStep);
    lowest = std::fmin(lowest, body->state.position.y);
    if (before < -5 && body->state.velocity.y > 0) bounced = true;
    if (bounced) highestAfterBounce = std::fmax(highestAfterBounce, body->state.position.y);
    rested = bounced && body->support && std::fabs(body->state.velocity.y) < 1e-3f;
  }
  EXPECT_TRUE(bounced);
  EXPECT_LT(highestAfterBounce, 6.0f);  // restitution 0.5 loses height
  ASSERT_TRUE(rested);
  // Held 0.005 above the contact, step after step: it does not sink.
  for (int i = 0; i < 30; i++) {
    body->simulate(kStep);
    EXPECT_NEAR(body->state.position.y, 1.005f, 2e-3f);
  }
  EXPECT_GE(lowest, 0.99f);
  EXPECT_EQ(log.text().find("velocity "), std::string::npos);  // no line per step in the debug log
}

namespace rigidbodytest {

// A floor through the origin rising along x at the given angle (radians).
tools::SBstSet slopeSet(float angle) {
  tools::SBstSet set = setfix::floorSet(0);
  const float rise = 50 * std::tan(angle);
  set.rooms[0].collisionParts[0] =
      tools::makeQuadPart("slope", {-50, -rise, -50}, {-50, -rise, 50}, {50, rise, 50}, {50, rise, -50}, 7);
  return set;
}

// How far the body's lowest corner is above the plane through the origin with the normal n.
float clearance(const CRigidBody& body, const CBoundingBox3D& box, const CVector& n) {
  float lowest = 1e9f;
  for (int i = 0; i < 8; i++) {
    CVector corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z);
    CVector placed;
    simMatrixTransform(placed, body.state.orientation, corner);
    placed.x += body.state.position.x, placed.y += body.state.position.y, placed.z += body.state.position.z;
    lowest = std::fmin(lowest, placed.x * n.x + placed.y * n.y + placed.z * n.z);
  }
  return lowest;
}

}  // namespace rigidbodytest

// Dropped onto a floor or a slope it settles and sleeps; shoved along the floor it slides against
// friction and stops; sent up and away it keeps its sideways speed.
struct SFloorRun {
  CRigidBody* body;
  CBoundingBox3D* box;
  CVector normal;
  float lowestOnDrop;  // the least clearance while it fell and settled
};
struct SFloorContactCase {
  const char* what;
  float slope;
  std::function<void(SFloorRun&)> check;
};
void PrintTo(const SFloorContactCase& c, std::ostream* os) { *os << c.what; }

const SFloorContactCase kFloorContactCases[] = {
    {"dropped on the floor: rests just above it and sleeps until moved", 0,
     [](SFloorRun& r) {
       EXPECT_NEAR(r.body->state.position.y, 1.005f, 2e-3f);
       for (int i = 0; i < 30; i++) r.body->simulate(kStep);
       EXPECT_NEAR(r.body->state.position.y, 1.005f, 2e-3f);
       EXPECT_TRUE(r.body->asleep);
       // Moved away by its owner, it wakes and falls from there.
       r.body->state.position.y = 5;
       r.body->simulate(kStep);
       EXPECT_FALSE(r.body->asleep);
       EXPECT_LT(r.body->state.position.y, 5);
     }},
    {"shoved along the floor: slides some way on it, then stops", 0,
     [](SFloorRun& r) {
       const CVector start = r.body->state.position;
       r.body->state.linearMomentum = CVector(10 * r.body->state.mass, 0, 0);
       float lowest = 1e9f, highest = -1e9f;
       int steps = 0;
       for (; steps < 300 && (steps == 0 || !r.body->asleep); steps++) {
         r.body->simulate(kStep);
         lowest = std::fmin(lowest, rigidbodytest::clearance(*r.body, *r.box, r.normal));
         highest = std::fmax(highest, rigidbodytest::clearance(*r.body, *r.box, r.normal));
         if (steps == 9) {
           EXPECT_GT(r.body->state.position.x - start.x, 1.0f) << "after 10 steps";
         }
       }
       EXPECT_TRUE(r.body->asleep) << steps << " steps";
       const float slid = r.body->state.position.x - start.x;
       EXPECT_GT(slid, 1.0f);
       EXPECT_LT(slid, 10.0f);
       EXPECT_GE(lowest, -1e-3f);  // never into the floor
       EXPECT_LT(highest, 0.05f);  // nor off it
       for (int i = 0; i < 10; i++) r.body->simulate(kStep);
       EXPECT_FLOAT_EQ(r.body->state.position.x - start.x, slid);
     }},
    {"dropped on a gentle slope: friction holds it there", 0.25f,
     [](SFloorRun& r) {
       const CVector rest = r.body->state.position;
       EXPECT_TRUE(r.body->support);
       for (int i = 0; i < 60; i++) r.body->simulate(kStep);
       EXPECT_NEAR(r.body->state.position.x, rest.x, 1e-4f);
       EXPECT_NEAR(r.body->state.position.y, rest.y, 1e-4f);
       EXPECT_LT(rigidbodytest::clearance(*r.body, *r.box, r.normal), 0.02f);
     }},
    {"sent up and away from the floor: no friction, it leaves", 0,
     [](SFloorRun& r) {
       r.body->state.linearMomentum = CVector(2 * r.body->state.mass, 6 * r.body->state.mass, 0);
       const float before = rigidbodytest::clearance(*r.body, *r.box, r.normal);
       for (int i = 0; i < 3; i++) {
         r.body->simulate(kStep);
         EXPECT_FLOAT_EQ(r.body->state.velocity.x, 2) << "step " << i;
         EXPECT_FALSE(r.body->support) << "step " << i;
       }
       EXPECT_FALSE(r.body->asleep);
       EXPECT_GT(r.body->state.velocity.y, 0);
       EXPECT_GT(rigidbodytest::clearance(*r.body, *r.box, r.normal), before + 0.3f);
     }},
};

class RigidBodyOnTheFloor : public ::testing::TestWithParam<SFloorContactCase> {};

TEST_P(RigidBodyOnTheFloor, SettlesThen) {
  const SFloorContactCase& c = GetParam();
  setfix::loadSet(rigidbodytest::slopeSet(c.slope));
  CBoundingBox3D box = {{-1, -1, -1}, {1, 1, 1}};
  std::unique_ptr<CRigidBody> body = makeBody(&box, 20, CVector(0, 3, 0));
  SFloorRun run{body.get(), &box, CVector(-std::sin(c.slope), std::cos(c.slope), 0), 1e9f};
  for (int i = 0; i < 200 && !body->asleep; i++) {
    body->simulate(kStep);
    run.lowestOnDrop = std::fmin(run.lowestOnDrop, rigidbodytest::clearance(*body, box, run.normal));
  }
  ASSERT_TRUE(body->asleep) << "it never came to rest";
  EXPECT_GE(run.lowestOnDrop, -1e-3f);
  EXPECT_LT(rigidbodytest::clearance(*body, box, run.normal), 0.02f);
  c.check(run);
}

INSTANTIATE_TEST_SUITE_P(FloorContacts, RigidBodyOnTheFloor, ::testing::ValuesIn(kFloorContactCases),
                         [](const ::testing::TestParamInfo<SFloorContactCase>& info) {
                           return testutil::caseName(info.param.what);
                         });

// Asleep on a breakable shelf above the floor, it falls once the shelf breaks under it, as a box
// does when the pane it rests on breaks or the lift car under it leaves.
TEST(RigidBody, ASleepingBodyFallsWhenItsSupportGoesAway) {
  tools::SBstSet set = setfix::floorSet(0);
  // A ceiling, facing down, gives the room its height: the set's walk visits a room's pieces
  // only where its bounds reach.
  set.rooms[0].collisionParts.push_back(
      tools::makeQuadPart("ceiling", {-50, 10, -50}, {50, 10, -50}, {50, 10, 50}, {-50, 10, 50}, 2));
  tools::SBstBreaker shelf;
  shelf.name = "shelf";
  shelf.strength = 10;
  tools::SBstBreakerPart board{1, -1, -1, true,
                               tools::makeQuadPart("board", {-3, 3, -3}, {-3, 3, 3}, {3, 3, 3}, {3, 3, -3}, 7)};
  shelf.parts = {board};
  set.breakers = {shelf};
  setfix::loadSet(set);
  CBoundingBox3D box = {{-1, -1, -1}, {1, 1, 1}};
  std::unique_ptr<CRigidBody> body = makeBody(&box, 20, CVector(0, 6, 0));
  for (int i = 0; i < 200 && !body->asleep; i++) body->simulate(kStep);
  ASSERT_TRUE(body->asleep);
  EXPECT_NEAR(body->state.position.y, 4.005f, 2e-3f);
  for (int i = 0; i < 30; i++) body->simulate(kStep);
  EXPECT_TRUE(body->asleep);
  EXPECT_NEAR(body->state.position.y, 4.005f, 2e-3f);

  SDamage blow;
  blow.init();
  blow.amount = 10;
  gPortalSet.breakers[0].addDamage(&blow);
  body->simulate(kStep);
  EXPECT_FALSE(body->asleep);
  EXPECT_LT(body->state.position.y, 4.005f);
  for (int i = 0; i < 200 && !body->asleep; i++) body->simulate(kStep);
  EXPECT_TRUE(body->asleep);
  EXPECT_NEAR(body->state.position.y, 1.005f, 2e-3f);  // on the floor
  gPortalSet.freeMemory();
}

// The demo's weighted crate, box01: a 2 x 1 x 2 box of 40 pounds dropped from 6 units up, loaded
// from the writer's block as the mission hands it over, onto the demo's hall or a plain floor.
struct SCrateDrop {
  std::string what;
  bool demoHall;
  float frameTime;
  bool longFirstFrame;  // the drop starts with one frame of a quarter second
  float weight = 40;     // pounds; the demo's crate weighs 40
};
void PrintTo(const SCrateDrop& c, std::ostream* os) { *os << c.what; }

class CrateDrop : public ::testing::TestWithParam<SCrateDrop> {
 protected:
  void SetUp() override {
    modelManager_reset();
    ASSERT_TRUE(tools::makeFolders(dir_ / "models"));
    ASSERT_TRUE(tools::writeSmb(dir_ / "models/boxprop.smb", tools::makeBoxModel(2, 1, 2)));
  }
  void TearDown() override {
    modelManager_reset();
    gOrvexSet.resetFrameLists();
  }
  // The lowest of the box's corners, in the world.
  static float lowestCorner(const CBoxActor& box) {
    float lowest = 1e9f;
    for (int i = 0; i < 8; i++) {
      const CBoundingBox3D local = box.getLocalBox();
      CVector corner, placed;
      getBoxCorner(&local, &corner, i);
      box.localToWorld(placed, corner);
      lowest = std::fmin(lowest, placed.y);
    }
    return lowest;
  }
  testutil::WorkFolder dir_;
};

// At any frame rate, and through a quarter-second frame at the drop, the crate lands where it
// was dropped, never has a corner in the floor, and comes to rest on it with no speed left.
TEST_P(CrateDrop, RestsOnTheFloorWhereItFell) {
  const SCrateDrop& c = GetParam();
  setfix::loadSet(c.demoHall ? tools::makeDemoSet() : setfix::floorSet(0));
  tools::SBoxActorBlock block;
  block.name = "box01";
  block.x = 3, block.y = 6, block.z = 10;
  block.modelName = "boxprop";
  block.weightInPounds = c.weight;
  block.groundType = 9;
  CBoxActor box;
  actortest::loadBlock(&box, tools::buildBoxActorBlock(block));
  box.createStatus = CREATE_ACTIVE;
  box.setLocation(&box.position, &box.orientation);
  box.setupOrDie();
  ASSERT_NE(box.rigidBody, nullptr);
  float lowest = 1e9f, farthest = 0, played = 0;
  for (int frame = 0; played < 10; frame++) {
    const float dt = c.longFirstFrame && frame == 0 ? 0.25f : c.frameTime;
    box.process(dt);
    played += dt;
    lowest = std::fmin(lowest, lowestCorner(box));
    farthest = std::fmax(farthest, std::hypot(box.position.x - 3, box.position.z - 10));
  }
  EXPECT_GT(lowest, -0.01f) << "a corner went into the floor";
  EXPECT_LT(farthest, 1.5f) << "flung across the floor";
  ASSERT_TRUE(box.rigidBody->asleep) << "still moving after 10 s";
  EXPECT_LT(lowestCorner(box), 0.05f) << "resting on the floor";
  // At rest it holds no speed, and stays where it lies.
  const CVector rest = box.position;
  for (int i = 0; i < 30; i++) box.process(c.frameTime);
  EXPECT_TRUE(box.rigidBody->asleep);
  EXPECT_EQ(box.rigidBody->state.linearMomentum.length(), 0);
  EXPECT_EQ(box.rigidBody->state.angularMomentum.length(), 0);
  EXPECT_NEAR(box.position.y, rest.y, 1e-4f);
  EXPECT_NEAR(box.position.x, rest.x, 1e-4f);
}

std::vector<SCrateDrop> crateDrops() {
  std::vector<SCrateDrop> drops;
  static const struct {
    const char* name;
    float dt;
  } kRates[] = {{"60fps", 1 / 60.0f}, {"30fps", 1 / 30.0f}, {"8fps", 1 / 8.0f}, {"5fps", 1 / 5.0f}, {"4fps", 0.25f}};
  for (bool hall : {true, false})
    for (const auto& rate : kRates)
      for (bool longFirst : {false, true}) {
        if (longFirst && rate.dt == 0.25f) continue;
        drops.push_back({std::string(hall ? "hall " : "plain floor ") + rate.name + (longFirst ? " after a long frame" : ""),
                         hall, rate.dt, longFirst});
      }
  // However light (1e-30 pounds) or heavy (3e38), a crate falls alike: its moments, however
  // small, are not zero.
  drops.push_back({"hall 30fps a crate of almost no weight", true, 1 / 30.0f, false, 1e-30f});
  drops.push_back({"hall 30fps a crate near the largest weight", true, 1 / 30.0f, false, 3e38f});
  return drops;
}

INSTANTIATE_TEST_SUITE_P(FrameRates, CrateDrop, ::testing::ValuesIn(crateDrops()),
                         [](const ::testing::TestParamInfo<SCrateDrop>& info) {
                           return testutil::caseName(info.param.what.c_str());
                         });

TEST(RigidBody, SpinIsCappedAndZeroMassIsFatal) {
  CSimState s;
  s.mass = 1;
  s.inertia = CVector(1, 1, 1);
  s.angularVelocity = CVector(0, 40, 0);
  s.limitAngularVelocity();
  EXPECT_NEAR(std::sqrt(s.angularVelocity.x * s.angularVelocity.x + s.angularVelocity.y * s.angularVelocity.y +
                        s.angularVelocity.z * s.angularVelocity.z),
              6 * kPi, 1e-3f);
  EXPECT_NEAR(s.angularMomentum.y, 6 * kPi, 1e-3f);
  CRigidBody body;
  EXPECT_DEATH(body.simulate(kStep), "Mass is zero");
  body.state.mass = 1;
  EXPECT_DEATH(body.simulate(kStep), "MOI is zero");
  s.mass = 0;
  EXPECT_DEATH(s.computeDerived(), "Zero Mass");
}

TEST(RigidBody, ImpulseOfASeparatingContactIsNegative) {
  SCollisionImpulse c{};
  c.restitution = 0.5f;
  c.normal = CVector(0, 1, 0);
  c.bodies[0].mass = 2;
  c.bodies[0].inertia = CVector(1, 1, 1);
  c.bodies[0].orientation.identity();
  c.bodies[0].contactVelocity = CVector(0, -4, 0);
  EXPECT_FLOAT_EQ(computeCollisionImpulse(&c), 1.5f * 4 / 0.5f);
  c.bodies[0].contactVelocity = CVector(0, 4, 0);
  EXPECT_LT(computeCollisionImpulse(&c), 0);
}

TEST(RigidBody, ResetFrameListsEmptiesTheSharedIgnoreList) {
  COrvexActor owner;
  CRigidBody::getCollisionInfo()->ignoreActor(&owner);
  EXPECT_EQ(CRigidBody::getCollisionInfo()->ignoreCount, 1);
  gOrvexSet.resetFrameLists();
  EXPECT_EQ(CRigidBody::getCollisionInfo()->ignoreCount, 0);
}

TEST(SimBox, SettlesOnTheFloorAndSleeps) {
  setfix::loadSet(setfix::floorSet(0));
  for (int mode : {CBox::kFloorOnly, CBox::kFullCorners}) {
    CBox box;
    box.setup(CVector(0, 4, 0), CEulerAngles{0.2f, 0.5f, 0.1f}, CVector(2, 1, 3), 20);
    box.mode = mode;
    CCollisionInfo query;
    int steps = 0;
    while (box.mode != CBox::kAsleep && steps < 300) {
      box.simulate(kStep, &query);
      steps++;
    }
    EXPECT_EQ(box.mode, CBox::kAsleep) << "mode " << mode;
    EXPECT_LT(steps, 300) << "mode " << mode;
    EXPECT_NEAR(box.floorHeight, 0, 1e-4f);
    EXPECT_GT(box.position.y, 0.2f) << "mode " << mode;
    EXPECT_LT(box.position.y, 2.0f) << "mode " << mode;
  }
}

// The frame rates play runs at, down to the frame clock's longest step.
constexpr float kFrameSteps[] = {0.25f, 0.2f, 0.125f, 1.0f / 30, 1.0f / 60};

// Dropped from low or from high, at any frame rate the box lands on the floor and lies still:
// a long frame neither lets it fall through the floor nor keeps it from settling.
TEST(SimBox, FallsOntoTheFloorAndSleepsAtEveryFrameRate) {
  setfix::loadSet(setfix::floorSet(0));
  for (float dt : kFrameSteps)
    for (float height : {4.0f, 41.0f})
      for (int mode : {CBox::kFloorOnly, CBox::kFullCorners}) {
        CBox box;
        box.setup(CVector(0, height, 0), CEulerAngles{0.2f, 0.5f, 0.1f}, CVector(2, 1, 3), 20);
        box.mode = mode;
        CCollisionInfo query;
        float lowest = 1e9f, slept = -1;
        for (float played = dt; played <= 60; played += dt) {
          box.simulate(dt, &query);
          lowest = std::fmin(lowest, box.position.y);
          if (box.mode == CBox::kAsleep && slept < 0) slept = played;
        }
        SCOPED_TRACE(testing::Message() << "step " << dt << " height " << height << " mode " << mode);
        EXPECT_GT(lowest, 0.2f);
        EXPECT_LT(box.position.y, 2.0f);
        EXPECT_EQ(box.mode, CBox::kAsleep);
        EXPECT_GT(slept, 0);
        EXPECT_LT(slept, 8);
      }
}

// Slid along the floor into a wall, at any frame rate it stops against the wall and rests there.
TEST(SimBox, SlidIntoAWallStopsAtItAtEveryFrameRate) {
  tools::SBstSet set = setfix::floorSet(0);
  set.rooms[0].collisionParts.push_back(
      tools::makeQuadPart("wall", {5, 0, -50}, {5, 0, 50}, {5, 20, 50}, {5, 20, -50}, 7));  // faces -x
  setfix::loadSet(set);
  for (float dt : kFrameSteps)
    for (float speed : {20.0f, 40.0f}) {
      CBox box;
      box.setup(CVector(0, 1, 0), CEulerAngles{0, 0, 0}, CVector(1, 1, 1), 20);
      box.mode = CBox::kFullCorners;
      const CVector thrown(speed, 2, 0);
      box.setVelocity(&thrown, nullptr);
      CCollisionInfo query;
      float farthest = -1e9f, lowest = 1e9f;
      for (float played = dt; played <= 10; played += dt) {
        box.simulate(dt, &query);
        farthest = std::fmax(farthest, box.position.x);
        lowest = std::fmin(lowest, box.position.y);
      }
      SCOPED_TRACE(testing::Message() << "step " << dt << " speed " << speed);
      EXPECT_LT(farthest, 4.5f + 0.01f);  // the half size short of the wall
      EXPECT_GT(lowest, 0.3f);
      EXPECT_GT(box.position.x, 2.0f);
      EXPECT_EQ(box.mode, CBox::kAsleep);
    }
}

// A box flung spinning (a breakable's piece, a dropped gun) slows its spin as fast a second at
// 60, 30, 8 and 5 frames a second and through one frame of a quarter second: a second of flight,
// clear of the floor, leaves it the same spin and turned as far.
TEST(SimBox, ASpinSlowsAlikeAtEveryFrameRate) {
  setfix::loadSet(setfix::floorSet(0));
  struct SRate {
    float step;
    bool hitch;
  };
  auto fling = [](SRate rate) {
    CBox box;
    box.setup(CVector(900, 400, -700), CEulerAngles{0, 0, 0}, CVector(1, 1, 1), 10);
    const CVector spin(0, 3, 0);
    box.setVelocity(nullptr, &spin);
    CCollisionInfo query;
    bool hitchDone = false;
    for (float played = 0; played < 1.0f - 1e-4f;) {
      float dt = rate.step;
      if (rate.hitch && !hitchDone && played >= 0.1f) dt = 0.25f, hitchDone = true;
      box.simulate(dt, &query);
      played += dt;
    }
    return std::make_pair(box.angularVelocity.length(), box.orientation.heading);
  };
  const auto reference = fling({kStep, false});
  // Three a second slowed by a tenth each thirtieth: 0.9 to the 30th after a second.
  EXPECT_NEAR(reference.first, 3 * std::pow(0.9f, 30.0f), 0.005f);
  for (SRate rate : {SRate{1.0f / 60, false}, SRate{0.125f, false}, SRate{0.2f, false}, SRate{kStep, true}}) {
    SCOPED_TRACE(testing::Message() << "frames of " << rate.step << (rate.hitch ? " s and a hitch" : " s"));
    const auto got = fling(rate);
    EXPECT_NEAR(got.first, reference.first, 0.1f * reference.first);
    EXPECT_NEAR(got.second, reference.second, 0.05f);
  }
}

TEST(SimBox, FarAwayFreeFallSpinCapAndNoWeight) {
  setfix::loadSet(setfix::floorSet(0));
  CCollisionInfo query;
  CBox far;
  far.setup(CVector(6000, 0, 0), CEulerAngles{0, 0, 0}, CVector(1, 1, 1), 10);
  far.simulate(kStep, &query);
  EXPECT_EQ(far.mode, CBox::kAsleep);
  EXPECT_FLOAT_EQ(far.position.x, 6000);

  CBox high;
  high.setup(CVector(0, 40, 0), CEulerAngles{0, 0, 0}, CVector(1, 1, 1), 10);
  CVector spin(0, 100, 0);
  high.setVelocity(nullptr, &spin);
  high.simulate(kStep, &query);
  EXPECT_FLOAT_EQ(high.floorHeight, -9999.9f);
  EXPECT_EQ(high.contactCount, 0);
  EXPECT_NEAR(high.angularVelocity.y, 8 * kPi, 1e-3f);
  EXPECT_LT(high.velocity.y, 0);

  CBox weightless;
  weightless.setup(CVector(0, 4, 0), CEulerAngles{0, 0, 0}, CVector(0, 1, 1), 0);
  EXPECT_EQ(weightless.mode, CBox::kAsleep);
  CBox flat;
  flat.setup(CVector(0, 4, 0), CEulerAngles{0, 0, 0}, CVector(0, 1, 1), 5);
  flat.torque = CVector(3, 0, 0);
  flat.simulate(kStep, &query);
  EXPECT_TRUE(std::isfinite(flat.angularVelocity.x));
}

TEST(SimBox, StateTextRoundTrips) {
  CBox box;
  box.setup(CVector(1.5f, 2.25f, -3), CEulerAngles{0.25f, -1.5f, 0.5f}, CVector(2, 1, 3), 16);
  CVector v(1, -2, 3), w(0.5f, 0, -0.25f);
  box.setVelocity(&v, &w);
  box.mode = CBox::kFullCorners;
  COutStreamMemory out;
  box.saveState(&out, "    ");
  const std::string text(reinterpret_cast<const char*>(out.data()), size_t(out.tell()));
  EXPECT_EQ(text.substr(0, 15), "    boxVersion\n");
  EXPECT_NE(text.find("    0.250000,0.500000,-1.500000\n"), std::string::npos);  // pitch, bank, heading
  CInStreamMemory in(const_cast<char*>(text.data()), int(text.size()));
  CBox back;
  ASSERT_TRUE(back.loadState(&in));
  EXPECT_FLOAT_EQ(back.position.y, 2.25f);
  EXPECT_FLOAT_EQ(back.orientation.heading, -1.5f);
  EXPECT_FLOAT_EQ(back.orientation.bank, 0.5f);
  EXPECT_FLOAT_EQ(back.size.z, 3);
  EXPECT_FLOAT_EQ(back.mass * 32, 16);
  EXPECT_NEAR(back.localVelocity.x, box.localVelocity.x, 1e-5f);
  EXPECT_FLOAT_EQ(back.angularVelocity.z, -0.25f);
  EXPECT_EQ(back.mode, CBox::kFullCorners);
  EXPECT_NEAR(back.velocity.y, -2, 1e-4f);

  const std::string cut = text.substr(0, text.size() / 2);
  CInStreamMemory shortIn(const_cast<char*>(cut.data()), int(cut.size()));
  CBox broken;
  EXPECT_FALSE(broken.loadState(&shortIn));
  EXPECT_EQ(broken.mode, CBox::kAsleep);
}

}  // namespace
