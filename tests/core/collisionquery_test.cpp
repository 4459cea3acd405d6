// Collision queries: set-up, bounds, options, local-frame copies and damage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "collisionfixture.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/physics/collisioninfo.h"
#include "engine/base/scratch.h"

using namespace collide;

namespace {

// Checks collision queries by numbers worked out by hand: a query is set up, tested against a
// triangle or an actor, and its hit fraction, point, normal and bounds are compared. Three actor
// types, registered before the tests run, give the ignore rules and class expressions a small
// family tree to match against. Queries that pass through a local frame or an actor's shape have
// scratch memory opened before them and closed after, while the rest work on the query object
// alone.
SActorType gPropType, gDoorType, gLightType;

struct SClasses {
  // Parents are registered before children: the door hangs under the prop, the light directly
  // under COrvexActor. A door therefore also counts as a CProp and a light does not, which the
  // ignore and expression tests rely on.
  SClasses() {
    registerActorType(&gPropType, "CProp", nullptr, nullptr, 1, &gOrvexActorType, 0);
    registerActorType(&gDoorType, "CDoor", nullptr, nullptr, 1, &gPropType, 0);
    registerActorType(&gLightType, "CLight", nullptr, nullptr, 1, &gOrvexActorType, 0);
  }
} gClasses;

// One C++ class stands for all three actor types, because the type is handed in per object. Damage
// is copied on arrival, so a test can inspect it after the call.
class TestActor : public COrvexActor {
 public:
  explicit TestActor(SActorType* type = &gPropType) : type_(type) {}
  SActorType* getActorType() override { return type_; }
  void onDamage(SDamage* damage) override {
    damaged++;
    last = *damage;
  }
  int damaged = 0;
  SDamage last{};

 private:
  SActorType* type_;
};

TEST(CollisionQuery, FreshQueryHasNoHit) {
  CCollisionInfo q;
  EXPECT_FLOAT_EQ(q.hitFraction, 1.00001f);
  collide::expectVector(q.hitNormal, 0, 0, 0, 0);
  EXPECT_EQ(q.actor, nullptr);
  EXPECT_EQ(q.roomIndex, -1);
  EXPECT_EQ(q.subIndex[3], -1);
  EXPECT_EQ(q.hitFaceIndex, -1);
  EXPECT_EQ(q.ignoreCount, 0);
  EXPECT_EQ(q.ignoredClasses[0], '\0');
}

TEST(CollisionQuery, IgnoreListAndClassExpression) {
  TestActor door(&gDoorType), light(&gLightType), props[13];
  CCollisionInfo q;
  // Each further class is joined with a bar, so an actor matching either name is ignored.
  q.ignoreClass("CDoor");
  q.ignoreClass("CCharacter");
  EXPECT_STREQ(q.ignoredClasses, "CDoor|CCharacter");
  q.ignoreActor(&door);  // matches the expression: no slot used
  q.ignoreActor(&light);
  q.ignoreActor(&light);
  q.ignoreActor(nullptr);
  // Only the first light took a slot; its repeat and the null did not. Eleven props then bring the
  // count to 12, and a thirteenth actor is fatal.
  EXPECT_EQ(q.ignoreCount, 1);
  EXPECT_TRUE(q.isIgnored(&door));
  EXPECT_TRUE(q.isIgnored(&light));
  EXPECT_FALSE(q.isIgnored(&props[0]));
  for (int i = 0; i < 11; i++) q.ignoreActor(&props[i]);
  EXPECT_EQ(q.ignoreCount, 12);
  EXPECT_DEATH(q.ignoreActor(&props[12]), "CCollisionInfo::ignoreActor - too many!");
  q.ignoreAllActors();
  // With everything ignored the count stays at -1, so the same prop that was fatal a moment ago is
  // accepted without needing a slot.
  q.ignoreActor(&props[12]);
  EXPECT_EQ(q.ignoreCount, -1);
  EXPECT_TRUE(q.isIgnored(nullptr));
  EXPECT_TRUE(q.isIgnored(&props[12]));
  // The expression never grows past its 31 characters.
  CCollisionInfo full;
  full.ignoreClass("CSomeVeryLongClassName");
  // 22 characters, a bar and 13 more would make 36. The death runs in a child process, so the
  // expression here is still the first name when CPowerup brings it to 22 + 1 + 8 = 31.
  EXPECT_DEATH(full.ignoreClass("CAnotherClass"), "CCollisionInfo::ignoreClass - class expression too long");
  full.ignoreClass("CPowerup");  // 31 characters: the most it holds
  EXPECT_STREQ(full.ignoredClasses, "CSomeVeryLongClassName|CPowerup");
  EXPECT_DEATH(full.ignoreClass("C"), "class expression too long");
}

TEST(CollisionQuery, SettersSetBackOffAndBounds) {
  CCollisionInfo q;
  q.setMovingSphere({0, 0, 0}, 1, {0, 0, 12});
  // The back-off is minus one over the squared length, 12 x 12 = 144. The far bound is the
  // displacement times the fresh fraction 1.00001, plus the radius 1 and a margin of 0.05.
  EXPECT_FLOAT_EQ(q.backOff, -1.0f / 144.0f);
  EXPECT_FLOAT_EQ(q.bounds.max.z, 12.00012f + 1.05f);
  EXPECT_FLOAT_EQ(q.bounds.min.x, -1.05f);
  q.setMaxFraction(0.5f);  // the bounds follow the shrinking hit
  EXPECT_FLOAT_EQ(q.bounds.max.z, 6.0f + 1.05f);
  // No displacement has no length to divide by, so the back-off must come out as 0.
  q.setDisplacement({0, 0, 0});
  EXPECT_FLOAT_EQ(q.backOff, 0.0f);

  CCollisionInfo slack;
  slack.setMovingSphereWithSlack({0, 0, 0}, 1, {0, 0, 10});
  EXPECT_FLOAT_EQ(slack.hitFraction, 1.001f);

  CCollisionInfo segment;
  segment.setSegment({1, 1, 1}, {1, 1, 1});
  EXPECT_FLOAT_EQ(segment.segmentLength, 0.0f);
  // A segment of no length gets a zero direction instead of a division by zero.
  collide::expectVector(segment.segmentDirection, 0, 0, 0, 0);
}

TEST(CollisionQuery, ParabolaBoundsHoldTheApex) {
  CCollisionInfo q;
  q.setParabola({0, 0, 0}, {1, 20, 0}, {0, -32, 0}, 1.25f);  // up and back down to y = 0
  // The flight starts and ends at y = 0, so its end points alone would give flat bounds. The top
  // comes at 20 / 32 = 0.625 s, where y = 20 x 20 / (2 x 32) = 6.25.
  EXPECT_NEAR(q.bounds.max.y, 400.0f / 64.0f, 1e-4f);
  EXPECT_NEAR(q.bounds.min.y, 0.0f, 1e-4f);
  EXPECT_NEAR(q.bounds.max.x, 1.25f, 1e-5f);
}

TEST(CollisionQuery, BoxSweptDownKeepsTheFacesFacingDown) {
  CCollisionInfo q;
  // The sweep is set first, since which faces are skipped depends on its direction.
  q.sweep = CVector(0, -5, 0);
  q.setBoxPolyhedron(CBoundingBox3D{{-1, -1, -1}, {1, 1, 1}});
  EXPECT_EQ(q.kind, CCollisionInfo::kSweptPolyhedron);
  EXPECT_FLOAT_EQ(q.backOff, -0.1f);
  for (int i = 0; i < q.faceCount; i++) {
    bool down = q.faces[i].normal.y < -0.5f;
    EXPECT_EQ(q.faces[i].skip, down ? 0 : 1) << i;
  }
  EXPECT_NEAR(q.bounds.min.y, -1 - 5 * 1.00001f - 0.05f, 1e-4f);
  // The upper bound lies near the bottom face at -1, not the top at 1, so skipped faces do not
  // widen the bounds.
  EXPECT_NEAR(q.bounds.max.y, -1 + 0.5f + 0.05f, 1e-4f);  // the bottom face backed off by 0.1 x 5
}

TEST(CollisionQuery, LocalFrameCopiesKeepTheirHit) {
  initScratchMemory();
  CMatrix identity;
  identity.identity();
  CCollisionInfo q;
  q.setSegment({-5, 5, 5}, {-5, -5, 5});
  SCollisionTriangle floor = floorA();
  ASSERT_TRUE(q.testFace(&floor));
  CCollisionInfo before = q;
  CCollisionInfo* local = q.toLocalFrameScratch({0, 0, 0}, identity);
  q.fromLocalFrame({0, 0, 0}, identity, *local);
  CCollisionInfo::popCopy(local);
  // Compared bit by bit: a trip through a local frame that finds nothing nearer must leave the hit
  // point untouched, down to the sign of a zero.
  EXPECT_EQ(memcmp(&before.hitPoint, &q.hitPoint, sizeof q.hitPoint), 0);
  EXPECT_FLOAT_EQ(q.hitFraction, 0.5f);

  // A turned and moved frame: the hit found in the local frame comes back into the world.
  CEulerAngles quarter{0, kHalfPi, 0};
  CMatrix turn;
  turn.fromEuler(quarter);
  CVector origin(3, 1, -2);
  CCollisionInfo world;
  world.setSegment({3, 6, -2}, {3, -4, -2});
  CCollisionInfo inside;
  world.toLocalFrame(origin, turn, &inside);
  // In the local frame the segment runs from (0, 5, 0) to (0, -5, 0), so it meets this triangle
  // exactly on its slanted edge, which has to count as a hit at fraction 0.5.
  SCollisionTriangle localFloor = triangle({-1, 0, -1}, {-1, 0, 1}, {1, 0, 1});
  inside.subIndex[0] = 4;
  ASSERT_TRUE(inside.testFace(&localFloor));
  // Written again after the face test, so the value copied back is 4 whatever that test did to it.
  inside.subIndex[0] = 4;
  world.fromLocalFrame(origin, turn, inside);
  EXPECT_NEAR(world.hitFraction, 0.5f, 1e-5f);
  collide::expectVector(world.hitPoint, 3, 1, -2);
  collide::expectVector(world.hitNormal, 0, 1, 0);
  EXPECT_EQ(world.subIndex[0], 4);
  EXPECT_EQ(world.roomIndex, -1);

  // Face gathers bring back the triangles the local query appended.
  SCollisionTriangle buffer[4];
  CCollisionInfo gather;
  // In the local frame the sphere's centre is (0, -0.5, 0), half a unit below the triangle and
  // within the radius of 1.
  gather.setFaceGather({3, 0.5f, -2}, 1, buffer, 4);
  CCollisionInfo localGather;
  gather.toLocalFrame(origin, turn, &localGather);
  ASSERT_TRUE(localGather.testFace(&localFloor));
  gather.fromLocalFrame(origin, turn, localGather);
  EXPECT_EQ(gather.gatherCount, 1);
  collide::expectVector(buffer[0].normal(), 0, 1, 0);
  collide::expectVector(buffer[0].vertex(0), 3 + -1, 1, -2 + 1);  // (-1, 0, -1) turned a quarter
  killScratchMemory();
}

TEST(CollisionQuery, DamageReachesTheHitActorInItsFrame) {
  TestActor prop;
  prop.position = CVector(10, 0, 0);
  prop.orientation = CEulerAngles{0, kHalfPi, 0};
  prop.updateMatrix();
  CCollisionInfo q;
  q.setSegment({0, 4, 1}, {20, 4, 1});
  // The actor answers only queries of this class; the same segment without it misses at the end of
  // the test.
  q.queryClass = 7;
  initScratchMemory();
  ASSERT_TRUE(prop.hitTest(&q));
  killScratchMemory();
  EXPECT_EQ(q.actor, &prop);
  // The prop's side is met at x = 6 of 20, hence 0.3.
  EXPECT_NEAR(q.hitFraction, 0.3f, 1e-5f);
  collide::expectVector(q.hitNormal, -1, 0, 0);
  q.groundType = 7;
  q.subIndex[0] = 2;
  SDamage d;
  d.init();
  q.damageHitObject(&d);
  EXPECT_EQ(prop.damaged, 1);
  EXPECT_EQ(prop.last.groundType, 7);
  EXPECT_EQ(prop.last.subType, 0);  // the ammunition code stays the shooter's
  EXPECT_EQ(prop.last.auxIndex, 2);
  CVector back;
  // The damage carries the hit point in the prop's own frame; turning it by the matrix and adding
  // the position must give the world point (6, 4, 1) again.
  prop.matrix.transform(back, prop.last.hitPointLocal);
  collide::expectVector(back.add(prop.position), 6, 4, 1);

  CCollisionInfo other;  // another class is not an actor-shape query
  other.setSegment({0, 4, 1}, {20, 4, 1});
  EXPECT_FALSE(prop.hitTest(&other));
}

TEST(ActorClasses, CastAndClassExpressions) {
  TestActor door(&gDoorType), light(&gLightType);
  // A cast to a parent type succeeds, so the door passes as a prop; an unrelated type or a null
  // actor gives null.
  EXPECT_EQ(castActor(&door, gPropType.hash), &door);
  EXPECT_EQ(castActor(&door, hashActorTypeName("corvex_actor")), &door);  // case and symbols ignored
  EXPECT_EQ(castActor(&light, gPropType.hash), nullptr);
  EXPECT_EQ(castActor(nullptr, gPropType.hash), nullptr);
  struct Case {
    const char* expression;
    bool door, light;
  } cases[] = {
      {"CDoor|CLight", true, true},   {"CProp", true, false},       {"CProp & !CDoor", false, false},
      {"!CProp", false, true},        {"(CLight|CDoor)&COrvexActor", true, true},
      {"CDoor|", false, false},       {"", false, false},
  };
  // A name also matches descendants, so CProp & !CDoor rejects the door, which is both. An
  // expression that ends in an operator matches nothing, not even the door it names, and neither
  // does an empty one.
  for (const Case& c : cases) {
    EXPECT_EQ(isActorOfClassExpr(&door, c.expression), c.door) << c.expression;
    EXPECT_EQ(isActorOfClassExpr(&light, c.expression), c.light) << c.expression;
  }
  EXPECT_FALSE(isActorOfClassExpr(nullptr, "CDoor"));
  EXPECT_FALSE(isActorOfClassExpr(&door, nullptr));
}

}  // namespace
