// The collision cache, the set's tree walk and the breakers' presence, on the demo set.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <unistd.h>
#include <vector>

#include "collisionfixture.h"
#include "core/actors/waypoint.h"
#include "core/creatures/beast.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/world/portalset.h"
#include "engine/base/scratch.h"
#include "engine/base/kvstream.h"
#include "tools/lib/demoset.h"

using namespace collide;

namespace {

void loadSet(const tools::SBstSet& set) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(tools::buildBst(set, &bytes, &error)) << error;
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gPortalSet.loadFromStream(&in, "test.bst");
}

// A part of n copies of one triangle.
void makePart(CRoom::CCollisionPart* part, int n) {
  part->freeMemory();
  part->cachedFaces = nullptr;
  part->vertexCount = 3;
  part->vertices = new int16_t[9]{0, 0, 0, 0, 0, 16, 16, 0, 0};
  part->triangleCount = n;
  part->triangles = new uint16_t[size_t(n) * 3];
  for (int i = 0; i < n; i++) {
    part->triangles[i * 3] = 0;
    part->triangles[i * 3 + 1] = 1;
    part->triangles[i * 3 + 2] = 2;
  }
}

TEST(CollisionCache, FillsWrapsAndRestamps) {
  CRoom::CCollisionPart a, b, c;
  makePart(&a, 10);
  makePart(&b, 11);
  gCollisionCache.used = 9990;
  int generation = gCollisionCache.generation;
  a.unpack(CVector(0, 0, 0));
  EXPECT_EQ(a.cachedFaces, gCollisionCache.faces() + 9990);
  EXPECT_EQ(gCollisionCache.used, 10000);
  EXPECT_EQ(gCollisionCache.generation, generation);
  a.unpack(CVector(0, 0, 0));  // already there
  EXPECT_EQ(gCollisionCache.used, 10000);

  gCollisionCache.used = 9990;
  b.unpack(CVector(0, 0, 0));
  EXPECT_EQ(b.cachedFaces, gCollisionCache.faces());
  EXPECT_EQ(gCollisionCache.used, 11);
  EXPECT_EQ(gCollisionCache.generation, generation + 1);

  // The older part is unpacked again in the new generation.
  a.unpack(CVector(0, 0, 0));
  EXPECT_EQ(a.cacheStamp, generation + 1);
  EXPECT_EQ(a.cachedFaces, gCollisionCache.faces() + 11);

  makePart(&c, kCollisionCacheSize);
  c.unpack(CVector(0, 0, 0));
  EXPECT_EQ(c.cachedFaces, gCollisionCache.faces());
  EXPECT_EQ(gCollisionCache.generation, generation + 2);
  makePart(&c, kCollisionCacheSize + 1);
  EXPECT_DEATH(c.unpack(CVector(0, 0, 0)), "CRoom::CCollisionPart::unpack - Part  too big");
}

TEST(CollisionCache, UnpacksSixteenthsFromTheOrigin) {
  CRoom::CCollisionPart part;
  makePart(&part, 1);
  part.vertices[0] = 16;
  part.vertices[1] = -32;
  part.vertices[2] = 8;
  part.unpack(CVector(100, 0, 0));
  expectVector(part.cachedFaces[0].vertex(0), 101, -2, 0.5f);
  expectVector(part.cachedFaces[0].vertex(1), 100, 0, 1);
}

TEST(SetWalk, PointsFindTheirRooms) {
  loadSet(tools::makeDemoSet());
  EXPECT_EQ(gPortalSet.findRoomAtPoint({10, 5, 10}), 0);
  EXPECT_EQ(gPortalSet.findRoomAtPoint({20, 5, 10}), 1);  // on the plane: the front
  EXPECT_EQ(gPortalSet.findRoomAtPoint({55, 5, 10}), 2);
}

struct SFloorCase {
  float x;
  int room, ground;
};

TEST(SetWalk, FloorsReportTheirRoomPartAndGround) {
  loadSet(tools::makeDemoSet());
  for (SFloorCase c : {SFloorCase{10, 0, 2}, SFloorCase{35, 1, 7}, SFloorCase{55, 2, 4}}) {
    CCollisionInfo q;
    q.setSegment({c.x, 5, 10}, {c.x, -5, 10});
    ASSERT_TRUE(gPortalSet.collide(&q)) << c.x;
    EXPECT_NEAR(q.hitFraction, 0.5f, 1e-5f);
    EXPECT_EQ(q.roomIndex, c.room);
    EXPECT_EQ(q.groundType, c.ground);
    EXPECT_EQ(q.partIndex, 0);
    EXPECT_EQ(q.breakerIndex, -1);
  }
}

TEST(SetWalk, SightLinesTakeTheVisibleListsAndPassWindows) {
  loadSet(tools::makeDemoSet());
  // The hall cannot see the yard: blocked at once, the hit fields untouched.
  CCollisionInfo q;
  q.setSegment({10, 5, 10}, {50, 5, 10});
  q.queryClass = 1;
  q.stopAtFirstHit = 1;
  EXPECT_TRUE(gPortalSet.collide(&q));
  EXPECT_EQ(q.hitFraction, CCollisionInfo::kNoHit);

  // From the store back into the hall the window lets a sight line through, not a shot.
  CCollisionInfo sight;
  sight.setSegment({35, 5, 10}, {5, 5, 10});
  sight.queryClass = 1;
  sight.stopAtFirstHit = 1;
  EXPECT_FALSE(gPortalSet.collide(&sight));
  CCollisionInfo shot;
  shot.setSegment({35, 5, 10}, {5, 5, 10});
  EXPECT_TRUE(gPortalSet.collide(&shot));
  EXPECT_EQ(shot.partIndex, 2);
  EXPECT_EQ(shot.groundType, 12);

  // A start outside every room is always blocked.
  tools::SBstSet set = tools::makeDemoSet();
  set.nodes[0].back = -1;
  loadSet(set);
  CCollisionInfo outside;
  outside.setSegment({10, 5, 10}, {12, 5, 10});
  outside.queryClass = 1;
  outside.stopAtFirstHit = 1;
  EXPECT_TRUE(gPortalSet.collide(&outside));
}

TEST(SetWalk, NearSideHitKeepsTheWalkOutOfTheFarSide) {
  loadSet(tools::makeDemoSet());
  CCollisionInfo q;
  q.setSegment({5, 5, 10}, {25, -15, 10});
  ASSERT_TRUE(gPortalSet.collide(&q));
  EXPECT_EQ(q.roomIndex, 0);
  EXPECT_EQ(gPortalSet.roomTested[1], 0);
  // Without the near hit the far side is walked.
  CCollisionInfo through;
  through.setSegment({5, 5, 10}, {25, 5, 10});
  EXPECT_FALSE(gPortalSet.collide(&through));
  EXPECT_EQ(gPortalSet.roomTested[1], 1);
}

TEST(SetWalk, NearestHitOverRoomsAndBreakers) {
  loadSet(tools::makeDemoSet());
  // The crate at x = 26 comes before the floor at x = 28.
  CCollisionInfo crate;
  crate.setSegment({22, 3, 4}, {30, -1, 4});
  ASSERT_TRUE(gPortalSet.collide(&crate));
  EXPECT_NEAR(crate.hitFraction, 0.5f, 1e-5f);
  EXPECT_EQ(crate.breakerIndex, 0);
  EXPECT_EQ(crate.roomIndex, 1);
  EXPECT_EQ(crate.partIndex, -1);
  EXPECT_EQ(crate.subIndex[0], 0);
  // The floor at x = 24 comes before the crate.
  CCollisionInfo floor;
  floor.setSegment({22, 1, 3}, {30, -3, 5});
  ASSERT_TRUE(gPortalSet.collide(&floor));
  EXPECT_EQ(floor.breakerIndex, -1);
  EXPECT_EQ(floor.partIndex, 0);
  EXPECT_EQ(floor.roomIndex, 1);
}

TEST(SetWalk, HiddenPartsAndQueryClassThree) {
  loadSet(tools::makeDemoSet());
  CRoom* hall = gPortalSet.rooms[0];
  hall->enableRenderParts("floor", 0);
  CCollisionInfo q;
  q.setSegment({10, 5, 10}, {10, -5, 10});
  EXPECT_FALSE(gPortalSet.collide(&q));
  hall->enableRenderParts("floor", 1);
  q.setSegment({10, 5, 10}, {10, -5, 10});
  EXPECT_TRUE(gPortalSet.collide(&q));

  CCollisionInfo box;
  box.setBoxPolyhedron(CBoundingBox3D{{9, -1, 9}, {11, 1, 11}});
  box.queryClass = 3;
  EXPECT_FALSE(gPortalSet.collide(&box));
}

TEST(SetWalk, ActorsLinkedToANodeAreTested) {
  initScratchMemory();  // the actor's hit test works on a scratch copy
  loadSet(tools::makeDemoSet());
  COrvexActor actor;
  actor.position = CVector(10, 0, 10);
  actor.updateMatrix();
  gPortalSet.linkActor(&actor);
  EXPECT_EQ(actor.bspNode, 2);  // the hall's leaf

  CCollisionInfo q;
  q.setSegment({0, 4, 10}, {18, 4, 10});
  q.queryClass = 7;
  EXPECT_TRUE(gPortalSet.collide(&q));
  EXPECT_EQ(q.actor, &actor);
  EXPECT_NEAR(q.hitFraction, 1.0f / 3, 1e-5f);

  CCollisionInfo ignored;
  ignored.setSegment({0, 4, 10}, {18, 4, 10});
  ignored.queryClass = 7;
  ignored.ignoreAllActors();
  EXPECT_FALSE(gPortalSet.collide(&ignored));
  actor.noCollision = 1;
  q.init();
  q.setSegment({0, 4, 10}, {18, 4, 10});
  q.queryClass = 7;
  EXPECT_FALSE(gPortalSet.collide(&q));

  // Freeing the tree lets go of the actor.
  gPortalSet.freeMemory();
  EXPECT_EQ(actor.bspNode, -1);
  EXPECT_EQ(actor.nextInNode, nullptr);
  killScratchMemory();
}

// The walks read a node's actors by the spheres they were last linked with: an actor moved within
// its node is met where it stands now, the newest is met first, and one deleted is never met again.
TEST(SetWalk, NodeActorsAreMetWhereTheyStandNow) {
  initScratchMemory();
  loadSet(tools::makeDemoSet());
  auto shotAlongZ = [](float x) {
    CCollisionInfo q;
    q.setSegment({x, 4, 3}, {x, 4, 16});
    q.queryClass = 7;
    q.stopAtFirstHit = 1;
    return q;
  };
  auto older = std::make_unique<COrvexActor>();
  older->position = CVector(5, 0, 10);
  older->updateMatrix();
  gPortalSet.linkActor(older.get());
  ASSERT_EQ(older->bspNode, 2);

  // Moved within the hall's leaf (its box 8 wide): met at x 15, no longer at x 5.
  const CVector moved(15, 0, 10);
  older->setLocation(&moved, &older->orientation);
  ASSERT_EQ(older->bspNode, 2);
  CCollisionInfo atOld = shotAlongZ(5), atNew = shotAlongZ(15);
  EXPECT_FALSE(gPortalSet.collide(&atOld));
  EXPECT_TRUE(gPortalSet.collide(&atNew));
  EXPECT_EQ(atNew.actor, older.get());
  COrvexActor* found[4];
  EXPECT_EQ(gPortalSet.findActorsInSphere({15, 4, 10}, 1, found, 4, nullptr), 1);
  EXPECT_EQ(gPortalSet.findActorsInSphere({5, 4, 10}, 1, found, 4, nullptr), 0);

  // A newer actor at the same place is met first; once deleted, the older one again.
  auto newer = std::make_unique<COrvexActor>();
  newer->setLocation(&moved, &newer->orientation);
  gPortalSet.linkActor(newer.get());
  CCollisionInfo first = shotAlongZ(15);
  EXPECT_TRUE(gPortalSet.collide(&first));
  EXPECT_EQ(first.actor, newer.get());
  EXPECT_EQ(gPortalSet.findActorsInSphere({15, 4, 10}, 1, found, 4, nullptr), 2);
  EXPECT_EQ(found[0], newer.get());
  newer.reset();
  CCollisionInfo again = shotAlongZ(15);
  EXPECT_TRUE(gPortalSet.collide(&again));
  EXPECT_EQ(again.actor, older.get());
  gPortalSet.freeMemory();
  EXPECT_EQ(older->bspNode, -1);
  killScratchMemory();
}

// An upright body: a capsule from 0.5 to 3.5 above its feet, radius 0.5, as characters answer.
class CPost : public COrvexActor {
 public:
  explicit CPost(float x) {
    position = CVector(x, 0, 10);
    updateMatrix();
    CBoundingBox3D box{{-0.5f, 0, -0.5f}, {0.5f, 4, 0.5f}};
    setBounds(&box);
  }
  bool hitTest(CCollisionInfo* q) override {
    return q->testCapsule(position.add(CVector(0, 0.5f, 0)), position.add(CVector(0, 3.5f, 0)), 0.5f);
  }
};

// A sweep through a row of bodies, the farthest met first: each hit draws the walk's reach in, and
// the nearest body is still taken, with the very answer it gives alone; of two bodies on one spot
// the one met last is taken, as the exact tests order it.
TEST(SetWalk, SweepsThroughARowTakeTheNearestBody) {
  initScratchMemory();
  loadSet(tools::makeDemoSet());
  std::vector<std::unique_ptr<CPost>> row;
  for (float x : {6.0f, 9.0f, 12.0f, 15.0f}) row.push_back(std::make_unique<CPost>(x));
  for (auto& p : row) gPortalSet.linkActor(p.get());
  auto sweep = [](bool capsule, CCollisionInfo& q) {
    if (capsule)
      q.setMovingCapsule({2, 1, 10}, {2, 3, 10}, 0.6f, {16, 0, 0});
    else
      q.setMovingSphere({2, 2, 10}, 0.6f, {16, 0, 0});
  };
  for (bool capsule : {false, true}) {
    SCOPED_TRACE(capsule ? "moving capsule" : "moving sphere");
    CCollisionInfo alone;
    sweep(capsule, alone);
    ASSERT_TRUE(row[0]->hitTest(&alone));
    CCollisionInfo q;
    sweep(capsule, q);
    q.actorsOnly = 1;
    ASSERT_TRUE(gPortalSet.collide(&q));
    EXPECT_EQ(q.actor, row[0].get());
    EXPECT_EQ(q.hitFraction, alone.hitFraction);
    EXPECT_EQ(q.hitPoint.x, alone.hitPoint.x);
  }
  CPost twin(6.0f);
  gPortalSet.linkActor(&twin);  // the newest: met first
  CCollisionInfo q;
  sweep(false, q);
  q.actorsOnly = 1;
  ASSERT_TRUE(gPortalSet.collide(&q));
  EXPECT_EQ(q.actor, row[0].get());
  gPortalSet.freeMemory();
  killScratchMemory();
}

class ListeningActor : public COrvexActor {
 public:
  int noises = 0;
  int damaged = 0;
  void hearNoise(const CVector&, float) override { noises++; }
  void onDamage(SDamage*) override { damaged++; }
  bool hitTest(CCollisionInfo* q) override {
    // Any query class: the local box.
    CCollisionInfo* local = q->toLocalFrameScratch(position, matrix);
    CBoundingBox3D box = getLocalBox();
    bool hit = local->testBox(&box);
    if (hit) q->fromLocalFrame(position, matrix, *local);
    CCollisionInfo::popCopy(local);
    return hit;
  }
};

TEST(SetActors, DeepestNodeRoomsNoiseAndHits) {
  initScratchMemory();
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  ListeningActor inside, straddling;
  inside.position = CVector(10, 0, 6);
  inside.updateMatrix();
  straddling.position = CVector(20, 0, 6);  // across the hall and store
  straddling.updateMatrix();
  s.linkActor(&inside);
  s.linkActor(&straddling);
  EXPECT_EQ(inside.bspNode, 2);
  ASSERT_EQ(inside.roomCount, 1);
  EXPECT_EQ(inside.rooms[0], 0);
  EXPECT_EQ(straddling.bspNode, 0);  // the root: its plane cuts the box
  EXPECT_EQ(straddling.room, 1);
  ASSERT_EQ(straddling.roomCount, 2);
  EXPECT_EQ(straddling.rooms[0], 0);
  EXPECT_EQ(straddling.rooms[1], 1);

  // Moving relinks; the old node forgets the actor.
  straddling.position = CVector(30, 0, 6);
  straddling.updateMatrix();
  s.linkActor(&straddling);
  EXPECT_EQ(straddling.bspNode, 4);
  EXPECT_EQ(s.bspNodes[0].actors, nullptr);

  COrvexActor* found[4];
  EXPECT_EQ(s.findActorsInSphere({10, 4, 10}, 1, found, 4, nullptr), 1);
  EXPECT_EQ(found[0], &inside);
  s.makeNoise({12, 0, 10}, 5);
  EXPECT_EQ(inside.noises, 1);
  EXPECT_EQ(straddling.noises, 1);  // 18 away, within 55 less its radius

  // A shot along the hall and store hits both actors and the crate stack.
  CCollisionInfo shot;
  shot.setSegment({2, 2, 4}, {38, 2, 4});
  SDamage damage{};
  damage.amount = 10;
  EXPECT_EQ(s.forEachActorHit(&shot, &damage, nullptr, nullptr), 3);
  EXPECT_EQ(inside.damaged, 1);
  EXPECT_EQ(straddling.damaged, 1);
  EXPECT_FLOAT_EQ(s.breakers[0].damage, 10);
  auto refuse = [](CCollisionInfo*, SDamage*, void*) { return false; };
  EXPECT_EQ(s.forEachActorHit(&shot, &damage, refuse, nullptr), 0);
  s.freeMemory();
  EXPECT_EQ(inside.bspNode, -1);
  killScratchMemory();
}

// A class search answers from the classes the node keeps for its actors: newest first, classes
// mixed in one node, up to the capacity, and by what an actor's class getter answers.
class CBeastBody : public CCharacter {
 public:
  SActorType* getActorType() override { return &gBeastType; }
};

TEST(SetActors, AClassSearchAnswersNewestFirstUpToItsCapacity) {
  initScratchMemory();
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  CWayPoint way0, way2, way4;
  CCharacter walker1;
  CBeastBody beast3;
  COrvexActor* linked[] = {&way0, &walker1, &way2, &beast3, &way4};
  for (int i = 0; i < 5; i++) {
    linked[i]->position = CVector(4.0f + 3.0f * float(i), 0, 6);
    linked[i]->updateMatrix();
    s.linkActor(linked[i]);
    ASSERT_EQ(linked[i]->bspNode, 2);
  }
  struct SCase {
    const char* classes;
    int capacity;
    std::vector<COrvexActor*> expected;
  } cases[] = {
      {"CCharacter", 4, {&beast3, &walker1}},
      {"CCharacter", 1, {&beast3}},
      {"CBeast", 4, {&beast3}},
      {"CWayPoint", 4, {&way4, &way2, &way0}},
      {"CWayPoint", 2, {&way4, &way2}},
      {nullptr, 3, {&way4, &beast3, &way2}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.classes ? c.classes : "any class");
    COrvexActor* found[8] = {};
    const int n = s.findActorsInSphere({10, 0, 6}, 20, found, c.capacity, c.classes);
    EXPECT_EQ(std::vector<COrvexActor*>(found, found + n), c.expected);
  }
  // An actor that moves within its node keeps its place and its class.
  walker1.position = CVector(8, 0, 6);
  walker1.updateMatrix();
  ASSERT_EQ(walker1.bspNode, 2);
  COrvexActor* found[4] = {};
  ASSERT_EQ(s.findActorsInSphere({10, 0, 6}, 20, found, 4, "CCharacter"), 2);
  EXPECT_EQ(found[1], &walker1);
  for (COrvexActor* a : linked) a->unlinkFromSet();
  s.freeMemory();
  killScratchMemory();
}

// The actors a shot reaches in one node are asked newest first, as the node lists them; when a hit
// changes the node (the hit one unlinks a neighbour not yet asked, unlinks itself or walks out of
// the node), the walk goes on with the actors the node still lists.
class ChainedActor : public ListeningActor {
 public:
  std::vector<ChainedActor*>* order = nullptr;
  COrvexActor* unlinkOnHit = nullptr;
  bool leaveOnHit = false;
  void onDamage(SDamage* d) override {
    ListeningActor::onDamage(d);
    order->push_back(this);
    if (unlinkOnHit) unlinkOnHit->unlinkFromSet();
    if (leaveOnHit) {
      const CVector store(30, 0, 6);  // beyond the shot, in the store's node
      setLocation(&store, &orientation);
    }
  }
};

TEST(SetActors, AShotAsksANodesActorsAsItsListStands) {
  initScratchMemory();
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  struct SCase {
    const char* name;
    int unlinker, unlinked;  // indices into the actors, -1 for none
    int leaver;
    std::vector<int> expected;
  } cases[] = {
      {"nothing changes", -1, -1, -1, {3, 2, 1, 0}},
      {"the newest unlinks the next", 3, 2, -1, {3, 1, 0}},
      {"a middle one unlinks the oldest", 2, 0, -1, {3, 2, 1}},
      {"the oldest unlinks one already asked", 0, 3, -1, {3, 2, 1, 0}},
      {"the newest unlinks itself", 3, 3, -1, {3, 2, 1, 0}},
      {"the newest walks out of the node", -1, -1, 3, {3, 2, 1, 0}},
      {"a middle one walks out of the node", -1, -1, 1, {3, 2, 1, 0}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ChainedActor*> order;
    ChainedActor actors[4];
    for (int i = 0; i < 4; i++) {
      actors[i].order = &order;
      actors[i].position = CVector(4.0f + 3.0f * float(i), 0, 6);  // along the hall, in one node
      actors[i].updateMatrix();
      s.linkActor(&actors[i]);
      ASSERT_EQ(actors[i].bspNode, 2);
    }
    if (c.unlinker >= 0) actors[c.unlinker].unlinkOnHit = &actors[c.unlinked];
    if (c.leaver >= 0) actors[c.leaver].leaveOnHit = true;
    CCollisionInfo shot;
    shot.setSegment({2, 2, 4}, {18, 2, 4});
    shot.actorsOnly = 1;
    SDamage damage{};
    damage.amount = 10;
    EXPECT_EQ(s.forEachActorHit(&shot, &damage, nullptr, nullptr), int(c.expected.size()));
    std::vector<ChainedActor*> expected;
    for (int i : c.expected) expected.push_back(&actors[i]);
    EXPECT_EQ(order, expected);
    for (ChainedActor& a : actors) a.unlinkFromSet();
  }
  s.freeMemory();
  killScratchMemory();
}

// A gas cloud, a thrown arc and a swept capsule reach actors linked deep in the tree, as they do in
// a level, not only those linked at the root.
TEST(SetActors, MovingQueriesReachActorsBelowTheRoot) {
  initScratchMemory();
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  ListeningActor hall, store;
  hall.position = CVector(10, 0, 6);
  store.position = CVector(30, 0, 6);
  for (ListeningActor* a : {&hall, &store}) {
    a->updateMatrix();
    s.linkActor(a);
  }
  ASSERT_EQ(hall.bspNode, 2);
  ASSERT_EQ(store.bspNode, 4);

  const CVector start(2, 2, 6), along(36, 0, 0);
  struct SCase {
    const char* name;
    void (*set)(CCollisionInfo*, const CVector&, const CVector&);
  } cases[] = {
      {"moving sphere", [](CCollisionInfo* q, const CVector& p, const CVector& d) { q->setMovingSphere(p, 1.0f, d); }},
      {"ballistic path",
       [](CCollisionInfo* q, const CVector& p, const CVector& d) { q->setParabola(p, d, CVector(0, 0, 0), 1.0f); }},
      {"moving capsule",
       [](CCollisionInfo* q, const CVector& p, const CVector& d) {
         q->setMovingCapsule(p, p.add(CVector(0, 1, 0)), 1.0f, d);
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    hall.damaged = store.damaged = 0;
    CCollisionInfo sweep;
    c.set(&sweep, start, along);
    sweep.actorsOnly = 1;
    SDamage damage{};
    damage.amount = 10;
    EXPECT_EQ(s.forEachActorHit(&sweep, &damage, nullptr, nullptr), 2);
    EXPECT_EQ(hall.damaged, 1);
    EXPECT_EQ(store.damaged, 1);
  }
  s.freeMemory();
  killScratchMemory();
}

TEST(RoomDistances, WalkTheOriginChainFromTheHero) {
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  // Right after loading every distance is 0, so a walk changes nothing.
  s.computeRoomDistances({50, 1, 10});
  EXPECT_EQ(s.rooms[0]->travelDistance, 0);
  s.resetRoomDistances();
  s.computeRoomDistances({-100, 1, 10});  // the hall's leaf covers every x below 20
  s.computeRoomDistances({50, 1, 10});
  EXPECT_FLOAT_EQ(s.rooms[2]->travelDistance, 0);
  EXPECT_FLOAT_EQ(s.rooms[1]->travelDistance, 20);
  EXPECT_FLOAT_EQ(s.rooms[0]->travelDistance, 0);  // the first walk's start keeps its 0
  s.resetRoomDistances();
  s.computeRoomDistances({55, 1, 10});
  EXPECT_FLOAT_EQ(s.rooms[0]->travelDistance, 40);

  s.updateActiveRooms();
  EXPECT_EQ(s.activeRoomCount, 3);
  EXPECT_EQ(s.activeLightCount, 4);
  char summary[96];
  s.getMemorySummary(summary);
  EXPECT_EQ(std::string(summary).rfind("3 rooms, ", 0), 0u) << summary;
}

// A set file whose room origin is no number must not keep the walk going for ever: the walk runs in
// a child that an alarm ends.
TEST(RoomDistances, AnOriginThatIsNoNumberStillEndsTheWalk) {
  tools::SBstSet set = tools::makeDemoSet();
  set.rooms[1].origin = CVector(std::nanf(""), 0, 0);
  EXPECT_EXIT(
      {
        alarm(10);
        loadSet(set);
        gPortalSet.resetRoomDistances();
        gPortalSet.computeRoomDistances({50, 1, 10});
        exit(gPortalSet.rooms[2]->travelDistance == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Breakers, StagesDecideWhatIsPresent) {
  loadSet(tools::makeDemoSet());
  CBreaker& crates = gPortalSet.breakers[0];
  CRoom* store = gPortalSet.rooms[1];
  ASSERT_EQ(crates.stageCount, 1);
  struct SStage {
    int stage;
    bool intact, damaged, broken;
  };
  for (SStage s : {SStage{0, true, false, false}, SStage{1, false, true, false}, SStage{2, false, false, true}}) {
    crates.stage = s.stage;
    crates.applyStage();
    EXPECT_EQ(!(store->renderParts[1].flags & kPartHidden), s.intact) << s.stage;
    EXPECT_EQ(!(store->renderParts[2].flags & kPartHidden), s.damaged) << s.stage;
    EXPECT_EQ(!(store->renderParts[3].flags & kPartHidden), s.broken) << s.stage;
    CCollisionInfo q;
    q.setSegment({22, 2, 4}, {29, 2, 4});
    EXPECT_EQ(gPortalSet.collide(&q), s.intact) << s.stage;
  }
  gPortalSet.resetParts();
  EXPECT_EQ(crates.stage, 0);
  EXPECT_FALSE(store->renderParts[1].flags & kPartHidden);
}

TEST(Breakers, DamageMovesTheStageAndBreaksOnce) {
  loadSet(tools::makeDemoSet());
  CBreaker& crates = gPortalSet.breakers[0];  // strength 40, one damaged stage
  gEventList.reset();
  SDamage hit{};
  hit.amount = 24;
  testing::internal::CaptureStdout();
  crates.addDamage(&hit);
  EXPECT_EQ(crates.stage, 1);
  EXPECT_FALSE(crates.broken);
  crates.addDamage(&hit);
  crates.addDamage(&hit);
  EXPECT_EQ(crates.stage, 2);
  EXPECT_FLOAT_EQ(crates.damage, 40);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(gEventList.isEventRaised("crateStackBroken"));
  EXPECT_EQ(gEventList.eventCount, 1);  // raised once
  EXPECT_EQ(log.find("CSound::playSfx crash"), log.rfind("CSound::playSfx crash"));
  crates.setDamage(-5);
  EXPECT_EQ(crates.stage, 0);
  EXPECT_FLOAT_EQ(crates.damage, 0);
  gPortalSet.resetParts();
  EXPECT_FALSE(crates.broken);
  EXPECT_FALSE(gPortalSet.rooms[1]->renderParts[1].flags & kPartHidden);
}

}  // namespace
