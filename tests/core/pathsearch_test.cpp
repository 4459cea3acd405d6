// Path search over a writer-built graph: direct ways, graph searches, special links, the
// closest-point query, patrol points and the warnings of failed searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/state/pathsearch.h"
#include "core/world/orvexset.h"
#include "core/world/pathsearch.h"
#include "core/world/portalset.h"
#include "scenefixture.h"

namespace {

// An open floor with a wall across x = 0 for z in -10..10 (faces both ways), and four nodes
// round its southern end: 0 (-5, 0, 0), 1 (-5, 0, -15), 2 (5, 0, -15), 3 (5, 0, 0).
tools::SBstSet wallSet(int32_t flags0 = 0x40, int32_t flags1 = 0x40, bool withGraph = true) {
  tools::SBstSet set = setfix::floorSet(0);
  auto& parts = set.rooms[0].collisionParts;
  parts.push_back(tools::makeQuadPart("wallW", {0, 0, -10}, {0, 10, -10}, {0, 10, 10}, {0, 0, 10}, 2));
  parts.push_back(tools::makeQuadPart("wallE", {0, 0, -10}, {0, 0, 10}, {0, 10, 10}, {0, 10, -10}, 2));
  if (!withGraph) return set;
  auto node = [](CVector at, std::vector<int16_t> links, int32_t flags, const char* name = "") {
    tools::SBstPathNode n;
    n.position = at;
    n.links = std::move(links);
    n.flags = flags;
    n.name = name;
    return n;
  };
  set.pathNodes = {node({-5, 0, 0}, {1}, flags0, "w"), node({-5, 0, -15}, {0, 2}, flags1),
                   node({5, 0, -15}, {1, 3}, 0x40), node({5, 0, 0}, {2}, 0x40, "e")};
  return set;
}

int nodeAt(const CVector& p) {
  for (int i = 0; i < gPortalSet.pathNodeCount; i++)
    if (gPortalSet.pathNodes[i].position.distanceSquared(p) < 1e-6f) return i;
  return -1;
}

void expectAt(const CVector& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

// A body standing in the set that any query meeting its bounds hits, as a character's does.
class CStandingBody : public actortest::CTestActor {
 public:
  explicit CStandingBody(const CVector& at, float heading = 0) {
    CBoundingBox3D box{{-0.4f, 0, -0.4f}, {0.4f, 6, 0.4f}};
    setBounds(&box);
    position = at;
    orientation = CEulerAngles{0, heading, 0};
    updateMatrix();
    gPortalSet.linkActor(this);
  }
  ~CStandingBody() override { unlinkFromSet(); }
  bool hitTest(CCollisionInfo* q) override { return collideBounds(this, q); }
};

// The walker whose step runs stands where the walk starts: its own body is not in its way, while
// another body across the way still blocks it.
TEST(WalkTest, TheWalkersOwnBodyDoesNotBlockIt) {
  setfix::loadSet(setfix::floorSet(0));
  CStandingBody walker(CVector(0, 0, 0), 1.5707964f), post(CVector(6, 0, 0));  // the walker faces +x
  EXPECT_FALSE(walkTest(CVector(0, 0, 0), CVector(5, 0, 0)));  // no step running: its body counts
  gCurrentActor = &walker;
  for (const CVector& to : {CVector(5, 0, 0), CVector(-5, 0, 0), CVector(0, 0, 5)})
    EXPECT_TRUE(walkTest(CVector(0, 0, 0), to)) << to.x << " " << to.z;
  EXPECT_FALSE(walkTest(CVector(0, 0, 0), CVector(10, 0, 0)));
  gCurrentActor = nullptr;
}

TEST(WalkTest, DistanceLimitsOpenRoomsAndWalls) {
  tools::SBstSet closed = setfix::floorSet(0);
  closed.rooms[0].open = false;
  setfix::loadSet(closed);
  EXPECT_FALSE(walkTest(CVector(-20, 0, 0), CVector(15, 0, 0)));
  EXPECT_TRUE(walkTest(CVector(-20, 0, 0), CVector(5, 0, 0)));
  setfix::loadSet(setfix::floorSet(0));
  EXPECT_TRUE(walkTest(CVector(-20, 0, 0), CVector(15, 0, 0)));
  EXPECT_FALSE(walkTest(CVector(-45, 0, -45), CVector(45, 0, 45)));  // beyond 100, in plain sight
  EXPECT_TRUE(walkTest(CVector(0, 0, 0), CVector(0, 2.5f, 0)));      // a vertical step
  EXPECT_FALSE(walkTest(CVector(0, 0, 0), CVector(0, 3.5f, 0)));
  setfix::loadSet(wallSet());
  EXPECT_FALSE(walkTest(CVector(-3, 0, 2), CVector(3, 0, 2)));
  EXPECT_FALSE(clearFlight(CVector(-3, 0, 2), CVector(3, 0, 2)));
  EXPECT_TRUE(clearFlight(CVector(-3, 0, 12), CVector(3, 0, 12)));
}

TEST(FindPath, DirectArrivedAndAroundTheWall) {
  setfix::loadSet(wallSet());
  SPathSearch s;
  s.position = CVector(1, 0, 20);
  s.destination = CVector(1.3f, 0, 20.3f);
  EXPECT_EQ(findPath(&s), 1);
  expectAt(s.waypoint, 1.3f, 0, 20.3f);

  s.destination = CVector(3, 0, 20);
  EXPECT_EQ(findPath(&s), 0);
  expectAt(s.waypoint, 3, 0, 20);
  EXPECT_EQ(s.startNode, -1);

  // Around the wall: the first leg heads for node 1.
  s.position = CVector(-3, 0, 2);
  s.destination = CVector(3, 0, 2);
  EXPECT_EQ(findPath(&s), 0);
  expectAt(s.waypoint, -5, 0, -15);
  EXPECT_EQ(s.startNode, nodeAt({-5, 0, 0}));
  EXPECT_EQ(s.destinationNode, nodeAt({5, 0, 0}));
  EXPECT_EQ(s.nextNode, nodeAt({-5, 0, -15}));
  // Asked again from nearly the same spot: the walker's own cache answers.
  s.position = CVector(-3.5f, 0, 2);
  s.waypoint = CVector(0, 0, 0);
  EXPECT_EQ(findPath(&s), 0);
  expectAt(s.waypoint, -5, 0, -15);
  // Standing on node 1: it is reached, and the next node is the way on.
  s.position = CVector(-5, 0, -14.5f);
  EXPECT_EQ(findPath(&s), 0);
  EXPECT_EQ(s.reachedNode, nodeAt({-5, 0, -15}));
  expectAt(s.waypoint, 5, 0, -15);
}

TEST(FindPath, SpecialLinkAnswersTheStartNode) {
  setfix::loadSet(wallSet(0x240, 0x240));
  SPathSearch s;
  s.setWalkFlags(0x240);  // the marker is a walker class of its own
  s.position = CVector(-4, 0, 1);
  s.destination = CVector(3, 0, 2);
  EXPECT_EQ(findPath(&s), 0);
  expectAt(s.waypoint, -5, 0, 0);
  EXPECT_EQ(s.linkFlags, 0x240);
  expectAt(s.linkTarget, -5, 0, -15);
  EXPECT_EQ(s.reachedNode, nodeAt({-5, 0, 0}));
}

TEST(FindPath, DisablingANodeClearsTheClosestNodeCache) {
  setfix::loadSet(wallSet());
  SPathSearch s;
  s.position = CVector(-3, 0, 2);
  s.destination = CVector(3, 0, 2);
  findPath(&s);
  ASSERT_EQ(s.startNode, nodeAt({-5, 0, 0}));
  gPortalSet.enablePathPoint(gPortalSet.findPathPointByName("W"), false);
  s.destination = CVector(3, 0, 5);  // a new question, same start spot
  findPath(&s);
  EXPECT_NE(s.startNode, nodeAt({-5, 0, 0}));
  gPortalSet.enablePathPoint(99, true);  // ignored
  EXPECT_EQ(gPortalSet.findPathPointByName("nowhere"), -1);
}

TEST(FindPath, FailuresWarnAndAnswerTheDestination) {
  setfix::LogCapture log;
  setfix::loadSet(wallSet(0x40, 0x40, false));
  SPathSearch s;
  s.position = CVector(-3, 0, 2);
  s.destination = CVector(3, 0, 2);
  EXPECT_EQ(findPath(&s), -1);
  expectAt(s.waypoint, 3, 0, 2);
  EXPECT_NE(log.text().find("WARNING: Pathfinding failed (no path graph)\n"), std::string::npos);

  setfix::loadSet(wallSet());
  s = SPathSearch();
  s.position = CVector(-3, 0, 2);
  s.destination = CVector(3, 0, 200);
  EXPECT_EQ(findPath(&s), -1);
  EXPECT_EQ(s.startNode, -1);
  EXPECT_NE(log.text().find("WARNING: Pathfinding destination ( 3.0 0.0 200.0) is outside of path graph\n"),
            std::string::npos);
  // A walker class the nodes do not serve finds no start node.
  s = SPathSearch();
  s.setWalkFlags(0x100);
  s.position = CVector(-3, 0, 2);
  s.destination = CVector(3, 0, 2);
  EXPECT_EQ(findPath(&s), -1);
  EXPECT_NE(log.text().find("WARNING: Can't find the closest path point that I can walk from start (-3 0.0 2.0)"),
            std::string::npos);
}

TEST(PathPoints, ClosestByKindAndPatrolPointsByName) {
  tools::SBstSet set = setfix::floorSet(0);
  const char* names[] = {"pk", "pb", "pj", "pa", "pc", "pi", "pd", "ph", "pe", "pg", "pf"};
  for (int i = 0; i < 11; i++) {
    tools::SBstPathNode n;
    n.position = CVector(float(i * 3 - 15), 0, 0);
    n.name = names[i];
    n.flags = i == 4 ? 0x42 : 0x40;
    set.pathNodes.push_back(n);
  }
  setfix::loadSet(set);
  SPathNode* any = gOrvexSet.findClosestPathPoint(CVector(-14, 0, 0), 0, 0x40, 0, 0, 0, 100);
  ASSERT_NE(any, nullptr);
  EXPECT_FLOAT_EQ(any->position.x, -15);
  SPathNode* kind1 = gOrvexSet.findClosestPathPoint(CVector(-14, 0, 0), 1, 0x40, 0, 0, 0, 100);
  ASSERT_NE(kind1, nullptr);
  EXPECT_STREQ(kind1->name, "pc");
  EXPECT_EQ(gOrvexSet.findClosestPathPoint(CVector(-14, 0, 0), 0, 0x40, 0, 0, 0, 0.5f), nullptr);
  SPathNode* farther = gOrvexSet.findClosestPathPoint(CVector(-15, 0, 0), 0, 0x40, 0, 0, 2, 100);
  ASSERT_NE(farther, nullptr);
  EXPECT_FLOAT_EQ(farther->position.x, -12);

  setfix::LogCapture log;
  CVector out[10];
  EXPECT_EQ(gOrvexSet.collectPatrolPoints(out, "P?", 10, 0x40), 10);
  // The one past the capacity in stored order is left out; the rest come sorted by name.
  const std::string text = log.text();
  const size_t at = text.find("Ignoring patrol point '");
  ASSERT_NE(at, std::string::npos);
  const std::string dropped = text.substr(at + 23, 2);
  EXPECT_EQ(text.substr(at + 25, 14), "' - too many!\n");
  std::vector<std::string> kept;
  for (const char* n : names)
    if (dropped != n) kept.push_back(n);
  std::sort(kept.begin(), kept.end());
  for (int i = 0; i < 10; i++) {
    int given = int(std::find(std::begin(names), std::end(names), kept[size_t(i)]) - std::begin(names));
    EXPECT_FLOAT_EQ(out[i].x, float(given * 3 - 15)) << kept[size_t(i)];
  }
}

}  // namespace
