// Character movement against a fake set of boxes and planes: the cached ground probe, stepping
// down and falling, landing, sliding along walls and the wall-climb stop, push-out, the death
// altitude, riding a platform, turning, steering with allies, and the ignore list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/actors/door.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/physics/vecops.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "engine/base/scratch.h"
#include "scenefixture.h"

using namespace vecops;

namespace movementtest {


// A set of solid boxes (an actor's box moves with it) and solid half-spaces. Probes are swept as
// points against shapes grown by the probe: a capsule is taken as upright, and box corners are
// square, which is close enough for movement. A probe that starts inside a box and moves deeper
// reports a negative fraction (the depth over the approach), as the set's sweeps do.
class CFakeSet : public CWorldQuery {
 public:
  struct SBox {
    CBoundingBox3D box;  // relative to the actor's position when there is one
    int32_t ground;
    COrvexActor* actor;
  };
  struct SPlane {
    CVector normal;
    float offset;  // n . p >= offset is outside
  };

  CFakeSet() { setWorldQuery(this); }
  ~CFakeSet() override { setWorldQuery(nullptr); }

  void addBox(const CVector& lo, const CVector& hi, int32_t ground = 1, COrvexActor* actor = nullptr) {
    boxes.push_back({{lo, hi}, ground, actor});
  }
  void addPlane(const CVector& normal, const CVector& through) {
    const CVector n = unit(normal);
    planes.push_back({n, dot(n, through)});
  }

  bool sweep(const SProbe& p, SProbeHit* hit) override {
    sweeps++;
    const CVector d = p.to - p.from;
    const float r = p.shape == SProbe::kRay ? 0.0f : p.radius;
    const float rise = p.shape == SProbe::kMovingCapsule ? p.axisEnd.y - p.from.y : 0.0f;
    bool found = false;
    SProbeHit best;
    best.fraction = 2;
    for (size_t i = 0; i < boxes.size(); i++) {
      const SBox& b = boxes[i];
      if (b.actor && !passes(p, b.actor)) continue;
      const CVector at = b.actor ? b.actor->position : CVector(0, 0, 0);
      const CBoundingBox3D grown{at + b.box.min - CVector(r, r + rise, r), at + b.box.max + CVector(r, r, r)};
      CVector n;
      const float t = enterBox(p.from, d, grown, &n);
      if (t > 1 || t >= best.fraction) continue;
      found = true;
      best = SProbeHit{};
      best.fraction = t;
      best.normal = n;
      best.point = p.from + d * std::max(t, 0.0f);
      best.actor = b.actor;
      best.groundType = b.ground;
      best.part = int32_t(i);
      best.triangle[0] = grown.min;
      best.triangle[1] = grown.max;
      best.triangle[2] = CVector(grown.min.x, grown.max.y, grown.min.z);
    }
    for (const SPlane& pl : planes) {
      // The capsule end nearest the plane meets it first.
      const CVector from = pl.normal.y < 0 ? p.from + CVector(0, rise, 0) : p.from;
      const float s0 = dot(pl.normal, from) - pl.offset - r, s1 = s0 + dot(pl.normal, d);
      if (s0 < 0 || s1 >= 0) continue;
      const float t = s0 / (s0 - s1);
      if (t >= best.fraction) continue;
      found = true;
      best = SProbeHit{};
      best.fraction = t;
      best.normal = pl.normal;
      best.groundType = 9;
    }
    if (found) *hit = best;
    return found;
  }

  int findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                         const char* classExpression) override {
    int n = 0;
    for (COrvexActor* a : actors)
      if (n < capacity && a->position.distanceSquared(centre) <= radius * radius &&
          (!classExpression || isActorOfClassExpr(a, classExpression)))
        out[n++] = a;
    return n;
  }
  int forEachActorOnRay(const SProbe&, CActorVisit) override { return 0; }
  int forEachActorInBox(const CBoundingBox3D&, CActorVisit) override { return 0; }
  int damageActors(const SProbe&, const SDamage&, CActorFilter) override { return 0; }
  int roomAt(const CVector&) override { return 0; }
  float travelDistance(const CVector&, const CVector&) override { return 0; }
  bool lineOfSight(const CVector&, const CVector&, COrvexActor*, COrvexActor*) override { return true; }

  std::vector<SBox> boxes;
  std::vector<SPlane> planes;
  std::vector<COrvexActor*> actors;
  int sweeps = 0;

 private:
  static bool passes(const SProbe& p, COrvexActor* a) {
    if (p.worldOnly || a == p.ignored) return false;
    return !(p.ignoredClasses && isActorOfClassExpr(a, p.ignoredClasses));
  }

  // The first t at which a + t d enters the box and the face's outward normal. A point already
  // inside answers the nearest face: a negative t when it moves deeper, none when it moves out.
  static float enterBox(const CVector& a, const CVector& d, const CBoundingBox3D& box, CVector* normal) {
    const float p[3] = {a.x, a.y, a.z}, v[3] = {d.x, d.y, d.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    bool inside = true;
    for (int i = 0; i < 3; i++) inside = inside && p[i] > lo[i] && p[i] < hi[i];
    if (inside) {
      float depth = 1e30f, approach = 0;
      for (int i = 0; i < 3; i++) {
        const float faces[2][2] = {{p[i] - lo[i], -1}, {hi[i] - p[i], 1}};
        for (const auto& f : faces) {
          if (f[0] >= depth) continue;
          depth = f[0];
          approach = v[i] * f[1];
          *normal = CVector(i == 0 ? f[1] : 0, i == 1 ? f[1] : 0, i == 2 ? f[1] : 0);
        }
      }
      return approach < 0 ? depth / approach : 2.0f;
    }
    float enter = 0, leave = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; i++) {
      if (v[i] == 0) {
        if (p[i] < lo[i] || p[i] > hi[i]) return 2.0f;
        continue;
      }
      float t0 = (lo[i] - p[i]) / v[i], t1 = (hi[i] - p[i]) / v[i];
      const float s = v[i] > 0 ? -1.0f : 1.0f;
      if (t0 > t1) std::swap(t0, t1);
      if (t0 >= enter) {
        enter = t0;
        axis = i;
        sign = s;
      }
      leave = std::min(leave, t1);
      if (enter > leave) return 2.0f;
    }
    if (axis < 0) return 2.0f;
    *normal = CVector(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0);
    return enter;
  }
};

// A creature that counts its deaths and answers a chosen relation.
class CMover : public CCharacter {
 public:
  CMover() {
    radius = 1.0f;
    height = 6.0f;
    snprintf(name, sizeof name, "mover");
  }
  SActorType* getActorType() override { return &actortest::gBeastType; }
  void kill(EDamageType, const CVector*, float) override {
    kills++;
    lifeState = 1;
  }
  int getRelationTo(COrvexActor*) override { return relation; }
  void placeAt(const CVector& at) {
    position = at;
    updateMatrix();
    groundCache = 9999.0f;
  }
  int kills = 0;
  int relation = 0;
};

class Movement : public ::testing::Test {
 protected:
  void SetUp() override {
    initScratchMemory();
    gGame.dt = 1.0f / 30;
    gMission.deathAltitude = -999.9f;
    gOrvexSet.activeActorCount = 0;
  }
  void TearDown() override {
    killScratchMemory();
    gGame.dt = 1.0f / 30;
    gMission.deathAltitude = -999.9f;
    std::fill(gOrvexSet.activeActors, gOrvexSet.activeActors + 2, nullptr);
    gOrvexSet.activeActorCount = 0;
  }
  // Frames of gravity and the per-frame move until the mover stands (or the frames run out).
  static int fallUntilLanded(CMover& m, int frames = 120) {
    for (int i = 0; i < frames; i++) {
      m.applyGravity(gGame.dt, 1.0f);
      m.moveByVelocity(gGame.dt);
      if (!m.airborne && m.isOnGround()) return i + 1;
    }
    return -1;
  }
  CFakeSet set;
};

// ---- The ground ------------------------------------------------------------------------------

TEST_F(Movement, StandingStillSweepsNothingAndTheProbeIsCached) {
  set.addBox({-50, -1, -50}, {50, 0, 50}, 4);
  CMover m;
  m.placeAt({0, 0, 0});
  EXPECT_FLOAT_EQ(m.collisionProbe(), 0.0f);
  EXPECT_EQ(m.groundType, 4);
  EXPECT_TRUE(m.isOnGround());
  set.sweeps = 0;
  for (int i = 0; i < 3; i++) m.moveByVelocity(gGame.dt);
  EXPECT_EQ(set.sweeps, 0);
  EXPECT_EQ(m.airborne, 0);
  // A noise nearby makes it look again; one far off does not.
  m.hearNoise({100, 0, 0}, 5);
  m.collisionProbe();
  EXPECT_EQ(set.sweeps, 0);
  m.hearNoise({1, 0, 0}, 5);
  m.collisionProbe();
  EXPECT_EQ(set.sweeps, 1);
}

TEST_F(Movement, ALedgeBelowThreeIsSteppedDownAndADeeperOneFallen) {
  const struct {
    float drop;
    bool steps;
  } cases[] = {{2.9f, true}, {3.1f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drop);
    CFakeSet ledge;
    ledge.addBox({-50, -1, -50}, {0, 0, 50});
    ledge.addBox({0, -c.drop - 1, -50}, {50, -c.drop, 50});
    CMover m;
    m.placeAt({-1.5f, 0, 0});
    m.orientation = {0, kPi / 2, 0};  // facing +x
    m.updateMatrix();
    m.moveWithCollision({0, 0, 3});
    EXPECT_NEAR(m.position.x, 1.5f, 1e-3f);
    if (c.steps) {
      EXPECT_NEAR(m.position.y, -c.drop, 0.01f);
      EXPECT_TRUE(m.isOnGround());
      continue;
    }
    EXPECT_FLOAT_EQ(m.position.y, 0.0f);
    // The next frame finds the drop and falls under gravity 32 until it lands.
    EXPECT_GT(fallUntilLanded(m), 5);
    EXPECT_NEAR(m.position.y, -c.drop, 0.01f);
    EXPECT_EQ(m.airborne, 0);
  }
}

TEST_F(Movement, LandingFrictionEndsTheFall) {
  set.addBox({-50, -1, -50}, {50, 0, 50});
  CMover m;
  m.placeAt({0, 10, 0});
  m.airborne = 1;
  m.velocity = {0, -60, 0};
  m.moveWithCollision(m.velocity * gGame.dt);  // 2 units: still in the air
  EXPECT_EQ(m.airborne, 1);
  EXPECT_NEAR(m.position.y, 8.0f, 1e-3f);
  // A move that reaches the floor stops on it: the remaining motion is all normal component.
  m.moveWithCollision(CVector(0, -20, 0));
  EXPECT_EQ(m.airborne, 0);
  EXPECT_TRUE(m.collided);
  EXPECT_EQ(m.contactCount, 1);
  EXPECT_TRUE(m.isOnGround());
  EXPECT_NEAR(m.position.y, 0.0f, 0.01f);
}

// ---- Sliding -----------------------------------------------------------------------------------

TEST_F(Movement, AWallIsSlidAlongAndRecordedAsAContact) {
  set.addBox({-50, -1, -50}, {50, 0, 50});
  set.addBox({10, 0, -50}, {11, 20, 50}, 2);
  CMover m;
  m.placeAt({7, 0, 0});
  m.moveWithCollision({3, 0, 3});  // diagonally into the wall at x = 10
  EXPECT_NEAR(m.position.x, 10 - 1 - 0.005f, 0.01f);
  EXPECT_GT(m.position.z, 2.5f);
  EXPECT_FLOAT_EQ(m.position.y, 0.0f);
  ASSERT_GE(m.contactCount, 1);
  EXPECT_EQ(m.contactNormal[0].x, -1.0f);
  EXPECT_EQ(m.contactPart[0], 1);
  EXPECT_EQ(m.lastHitGroundType, 2);
  EXPECT_EQ(m.lastHitActor, nullptr);
}

TEST_F(Movement, ADoorInTheWayIsBumpedAndOtherActorsAreNot) {
  CDoor door;
  actortest::CTestActor crate;
  const struct {
    COrvexActor* actor;
    bool bumps;
  } cases[] = {{&crate, false}, {&door, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bumps);
    CFakeSet room;
    c.actor->position = {10, 0, 0};
    room.addBox({0, 0, -5}, {1, 10, 5}, 5, c.actor);
    CMover m;
    m.placeAt({7, 0, 0});
    m.moveWithCollision({0, 0, 0});  // clears the contact state
    CVector d(3, 0, 0);
    m.slideMove(d);
    EXPECT_EQ(m.lastHitActor, c.actor);
    EXPECT_EQ(m.doorBumped, c.bumps);
    EXPECT_EQ(m.lastHitGroundType, 5);
  }
}

TEST_F(Movement, ASteepWallIsNotClimbed) {
  // A wall leaning back a little (the slide would run up it) and one leaning back a lot (the
  // slide may run up it).
  const struct {
    float lean;
    bool climbs;
  } cases[] = {{10, false}, {40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lean);
    CFakeSet walls;
    const float a = c.lean * kPi / 180;
    walls.addPlane({-std::cos(a), std::sin(a), 0}, {5, 0, 0});
    CMover m;
    m.placeAt({0, 0, 0});
    CVector d(8, 0, 0);
    m.slideMove(d);
    EXPECT_EQ(m.contactCount, 1);
    if (c.climbs)
      EXPECT_GT(m.position.y, 0.5f);
    else
      EXPECT_FLOAT_EQ(m.position.y, 0.0f);
  }
}

TEST_F(Movement, ACapsuleStartingInsideIsPushedOut) {
  set.addBox({10, -50, -50}, {11, 50, 50}, 2);
  CMover m;
  m.placeAt({9.2f, 0, 0});  // the capsule reaches 0.2 into the wall
  CVector d(1, 0, 0);
  m.slideMove(d);
  EXPECT_NEAR(m.position.x, 9.0f - 0.005f, 1e-3f);
  EXPECT_GE(m.contactCount, 1);
}

// ---- Out of the world ------------------------------------------------------------------------

TEST_F(Movement, TheDeathAltitudeKillsOnceAndFarBelowTakesOut) {
  gMission.deathAltitude = -100;
  CMover m;
  m.createStatus = CREATE_ACTIVE;
  m.placeAt({0, -99, 0});
  m.airborne = 1;
  m.moveWithCollision({0, -2, 0});
  EXPECT_EQ(m.kills, 1);
  m.moveWithCollision({0, -2, 0});
  EXPECT_EQ(m.kills, 1);
  EXPECT_EQ(m.createStatus, CREATE_ACTIVE);
  m.moveWithCollision({0, -200, 0});
  EXPECT_EQ(m.createStatus, CREATE_OUT_OF_WORLD);
  EXPECT_EQ(m.kills, 1);
}

TEST_F(Movement, AFrameOfNoTimeLeavesTheVelocity) {
  CMover m;
  m.placeAt({0, 10, 0});
  m.airborne = 1;
  m.velocity = {0, -5, 0};
  gGame.dt = 0;
  m.moveWithCollision({0, -1, 0});
  EXPECT_FLOAT_EQ(m.velocity.y, -5.0f);
  EXPECT_TRUE(std::isfinite(m.velocity.x));
}

// ---- Riding ----------------------------------------------------------------------------------

TEST_F(Movement, APlatformCarriesItsRider) {
  actortest::CTestActor platform;
  platform.position = {0, 0, 0};
  set.addBox({-5, -1, -5}, {5, 0, 5}, 3, &platform);
  CMover m;
  m.placeAt({1, 0, 0});
  m.collisionProbe();
  ASSERT_EQ(m.owner, &platform);
  const CVector oldPosition = platform.position;
  const CEulerAngles oldOrientation = platform.orientation;
  platform.position = {2, 1, 0};
  platform.moveOwnedActors(oldPosition, oldOrientation);
  EXPECT_NEAR(m.position.x, 3.0f, 1e-4f);
  EXPECT_NEAR(m.position.y, 1.0f, 1e-4f);
  EXPECT_EQ(m.owner, &platform);  // still standing on it
  // Off the platform, a move carries it no more.
  m.placeAt({30, 5, 0});
  m.collisionProbe();
  EXPECT_EQ(m.owner, nullptr);
}

// ---- Turning and steering --------------------------------------------------------------------

TEST_F(Movement, OnlyTheFirstTurnOfAFrameTurns) {
  CMover m;
  m.placeAt({0, 0, 0});
  m.turnBudget = 0.5f;
  m.turnTowards({10, 0, 0});  // 90 degrees to the side
  EXPECT_FLOAT_EQ(m.pendingYaw, 0.5f);
  EXPECT_FLOAT_EQ(m.controls.turn, 1.0f);
  m.turnTowards({-10, 0, 0});
  EXPECT_FLOAT_EQ(m.pendingYaw, 0.5f);
  m.walkStep = {0, 0, 1};
  m.applyTurn();
  EXPECT_FLOAT_EQ(m.orientation.heading, 0.5f);
  EXPECT_FLOAT_EQ(m.pendingYaw, 0.0f);
  // The walk step keeps its world direction.
  CVector world;
  m.matrix.transform(world, m.walkStep);
  EXPECT_NEAR(world.x, 0.0f, 1e-5f);
  EXPECT_NEAR(world.z, 1.0f, 1e-5f);
}

class Steering : public Movement {
 protected:
  void SetUp() override {
    Movement::SetUp();
    setfix::loadSet(setfix::floorSet(0));
  }
};

TEST_F(Steering, TheMotionSetsThePaceAndTheStepStopsAtTheWaypoint) {
  const struct {
    CVector from, to;
    float step;
  } cases[] = {{{-30, 0, -40}, {30, 0, 40}, 0.5f}, {{0, 0, 0}, {0, 0, 0.3f}, 0.3f}};
  for (const auto& c : cases) {
    CMover m;
    m.placeAt(c.from);
    const CVector dir = unit(c.to - c.from);
    m.orientation.heading = std::atan2(dir.x, dir.z);
    m.updateMatrix();
    m.model.motionDelta = {0, 0, 0.5f};
    m.turnBudget = 0.1f;
    m.pathSearch.destination = c.to;
    EXPECT_EQ(m.steerToDestination(false, 0.1f), 0);
    EXPECT_NEAR(m.walkStep.z, c.step, 1e-4f);
    EXPECT_NEAR(m.walkStep.x, 0.0f, 1e-4f);
    EXPECT_EQ(m.model.motionDelta.z, 0.0f);  // steering took it
    EXPECT_FLOAT_EQ(m.controls.forward, 1.0f);
    EXPECT_EQ(m.turnBudget, 0.0f);
  }
}

TEST_F(Steering, SpeedFallsWithTheHeadingOff) {
  const struct {
    float degrees, speed;
  } cases[] = {{30, 1.0f}, {60, 2.0f / 3}, {100, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    CMover m;
    m.placeAt({0, 0, 0});
    const float a = c.degrees * kPi / 180;
    m.pathSearch.destination = {20 * std::sin(a), 0, 20 * std::cos(a)};
    m.model.motionDelta = {0, 0, 0.5f};
    m.turnBudget = 0.2f;
    m.steerToDestination(false, 0.1f);
    EXPECT_NEAR(m.controls.forward, c.speed, 1e-4f);
    EXPECT_NEAR(std::sqrt(lengthSquared(m.walkStep)), 0.5f * c.speed, 1e-4f);
    EXPECT_FLOAT_EQ(m.pendingYaw, 0.2f);  // turns all the same
  }
}

TEST_F(Steering, AStandingAllyAheadIsNudgedAside) {
  CMover m, ally;
  m.placeAt({0, 0, 0});
  m.relation = 100;
  ally.placeAt({0, 0, 3});
  gOrvexSet.activeActors[0] = &ally;
  gOrvexSet.activeActors[1] = &m;
  gOrvexSet.activeActorCount = 2;
  m.pathSearch.destination = {0, 0, 20};
  m.model.motionDelta = {0, 0, 0.5f};
  m.turnBudget = 0.2f;
  m.steerToDestination(false, 0.1f);
  EXPECT_NEAR(std::sqrt(lengthSquared(ally.nudgeVector)), 4.0f, 1e-4f);
  EXPECT_NEAR(ally.nudgeVector.z, 4.0f, 1e-4f);
  // An ally behind, or no ally at all, is left alone.
  CMover behind;
  behind.placeAt({0, 0, -3});
  gOrvexSet.activeActors[0] = &behind;
  m.steerToDestination(false, 0.1f);
  EXPECT_FALSE(isVectorNotTiny(behind.nudgeVector));
}

// A frame's turn is decided before the frame's move and applied after it: it faces its point from
// where the move ended, so a long frame's run leaves the character facing what it steered or
// turned toward, as a short frame's does. A yaw set since by other means is applied as set, and a
// move that ends on the point keeps the turn as decided.
TEST_F(Steering, AFramesTurnFacesItsPointFromWhereTheMoveEnded) {
  set.addBox({-100, -1, -100}, {100, 0, 100});
  const CVector from(25, 0, -30);
  const float off = 5 * kPi / 180;  // within a frame's turn at every rate
  const CVector target = from + CVector(20 * std::sin(off), 0, 20 * std::cos(off));
  auto bearing = [](const CMover& m, const CVector& p) {
    CVector local;
    m.matrix.transformTransposed(local, p - m.position);
    return std::atan2(local.x, local.z);
  };
  for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 8, 1.0f / 5, 0.25f}) {
    SCOPED_TRACE(dt);
    // Steered as a creature is: the steering turns it, and it runs along its heading at the
    // speed its controls ask for.
    CMover steered;
    steered.placeAt(from);
    steered.turnBudget = 2 * kPi * dt;
    steered.pathSearch.destination = target;
    EXPECT_EQ(steered.steerToDestination(false, 0.1f), 0);
    EXPECT_FLOAT_EQ(steered.controls.forward, 1.0f);
    steered.moveWithCollision(steered.walkStep + CVector(0, 0, 8 * dt * steered.controls.forward));
    steered.applyTurn();
    EXPECT_GT(std::fabs(steered.position.z - from.z), 7 * dt);
    EXPECT_NEAR(bearing(steered, target), 0.0f, 1e-4f);

    CMover turned;
    turned.placeAt(from);
    turned.turnBudget = 2 * kPi * dt;
    turned.turnTowards(target);
    turned.moveWithCollision({0, 0, 8 * dt});
    turned.applyTurn();
    EXPECT_NEAR(bearing(turned, target), 0.0f, 1e-4f);
  }
  // A yaw set after the turn was decided is applied as it was set.
  CMover m;
  m.placeAt(from);
  m.turnBudget = 0.5f;
  m.turnTowards(target);
  m.pendingYaw = -0.3f;
  m.moveWithCollision({0, 0, 2});
  m.applyTurn();
  EXPECT_FLOAT_EQ(m.orientation.heading, -0.3f);
  // A move that ends on the point: the turn as decided.
  CMover onto;
  onto.placeAt(from);
  onto.turnBudget = 0.5f;
  const CVector near = from + CVector(0.1f, 0, 2);
  onto.turnTowards(near);
  const float decided = onto.pendingYaw;
  onto.moveWithCollision({0, 0, 2});
  onto.applyTurn();
  EXPECT_FLOAT_EQ(onto.orientation.heading, decided);
}

TEST_F(Steering, NoPathClearsTheSteering) {
  CMover m;
  m.placeAt({0, 0, 0});
  m.steerVector = m.nudgeVector = {1, 0, 1};
  m.pathSearch.destination = {0, 0, 500};  // beyond the graph, no graph at all
  testing::internal::CaptureStdout();
  EXPECT_EQ(m.steerToDestination(false, 0.1f), -1);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(isVectorNotTiny(m.steerVector));
  EXPECT_FALSE(isVectorNotTiny(m.nudgeVector));
  EXPECT_EQ(m.pathSearch.nextNode, -1);
}

// ---- The ignore list -------------------------------------------------------------------------

TEST_F(Movement, OverlappingCharactersArePassableAndANinthWarns) {
  CMover m;
  m.placeAt({0, 0, 0});
  std::vector<CMover> others(10);
  for (size_t i = 0; i < others.size(); i++) {
    others[i].placeAt({0.25f * float(i), 0, 0});
    set.actors.push_back(&others[i]);
  }
  set.actors.push_back(&m);
  CMover far;
  far.placeAt({20, 0, 0});
  set.actors.push_back(&far);
  setCharacterNoCollision(&m, true);
  EXPECT_TRUE(m.noCollision);
  EXPECT_FALSE(m.canCollideWith(&far));
  testing::internal::CaptureStdout();
  setCharacterNoCollision(&m, false);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(m.noCollision);
  EXPECT_EQ(m.ignoreCount, kMaxIgnoredActors);
  EXPECT_NE(log.find("CHARACTER: **WARNING** Too many actors in temporary ignore collision list for character "
                     "'mover'.\n"),
            std::string::npos)
      << log;
  // A crowd fills the list again every frame: the warning is written once.
  setCharacterNoCollision(&m, true);
  testing::internal::CaptureStdout();
  setCharacterNoCollision(&m, false);
  const std::string again = testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.ignoreCount, kMaxIgnoredActors);
  EXPECT_EQ(again.find("Too many actors"), std::string::npos) << again;
  EXPECT_FALSE(m.canCollideWith(&others[0]));
  EXPECT_TRUE(m.canCollideWith(&far));
  // Once apart they collide again.
  for (CMover& o : others) o.placeAt({40, 0, 0});
  m.pruneIgnoredActors();
  EXPECT_EQ(m.ignoreCount, 0);
  EXPECT_TRUE(m.canCollideWith(&others[0]));
}

// Where two stand, to the edge of the reach, and whether both are still in play decide whether one
// switching collision back on may pass through the other.
TEST_F(Movement, TheIgnoreListTakesOverlapsOfCharactersInPlay) {
  struct SCase {
    const char* name;
    CVector other;
    int selfState, otherState;
    int listed;
  } cases[] = {
      {"side by side", {1.5f, 0, 0}, 0, 0, 1},
      {"touching at the reach", {3.0f, 0, 0}, 0, 0, 1},  // both radii and the slack
      {"just beyond the reach", {3.01f, 0, 0}, 0, 0, 0},
      {"standing on its head", {0, 7.0f, 0}, 0, 0, 1},  // its height and the slack
      {"just above that", {0, 7.01f, 0}, 0, 0, 0},
      {"just below its feet", {0, -7.01f, 0}, 0, 0, 0},
      {"dying ones still count", {1.5f, 0, 0}, 1, 1, 1},
      {"the other is gone", {1.5f, 0, 0}, 0, 2, 0},
      {"this one is gone", {1.5f, 0, 0}, 2, 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CMover m, other;
    m.placeAt({0, 0, 0});
    other.placeAt(c.other);
    m.lifeState = c.selfState;
    other.lifeState = c.otherState;
    set.actors = {&m, &other};
    setCharacterNoCollision(&m, true);
    setCharacterNoCollision(&m, false);
    EXPECT_EQ(m.ignoreCount, c.listed);
    EXPECT_EQ(m.canCollideWith(&other), c.listed == 0);
  }
  set.actors.clear();
}

// A mission's event deletes a character another still passes through: the list lets it go
// instead of reading it.
TEST_F(Movement, ADeletedCharacterLeavesTheIgnoreList) {
  CMover m;
  m.placeAt({0, 0, 0});
  auto* other = new CMover;
  other->placeAt({0.5f, 0, 0});
  set.actors.push_back(other);
  set.actors.push_back(&m);
  setCharacterNoCollision(&m, true);
  setCharacterNoCollision(&m, false);
  ASSERT_EQ(m.ignoreCount, 1);
  set.actors.erase(set.actors.begin());
  deleteActor(other);
  m.pruneIgnoredActors();
  EXPECT_EQ(m.ignoreCount, 0);
}

}  // namespace movementtest
