// The set file: loading, refusals, links and the lookups; the demo set is the fixture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/physics/collisioninfo.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "tools/lib/demoset.h"

namespace {

std::vector<uint8_t> bytesOf(const tools::SBstSet& set) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(tools::buildBst(set, &bytes, &error)) << error;
  return bytes;
}

void loadSet(const tools::SBstSet& set) {
  std::vector<uint8_t> bytes = bytesOf(set);
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gPortalSet.loadFromStream(&in, "test.bst");
}

bool hasEntry(const SPortalNode& node, int32_t entry) {
  for (int i = 0; i < node.neighbourCount; i++)
    if (node.neighbours[i] == entry) return true;
  return false;
}

// The demo set with its tree replaced by a chain of levels planes under one another, each
// splitting at height y = -1000 - level, ending in the hall's leaf. With both children of every
// plane the next one, the chain is a ladder in which every node is reached by both ways down.
tools::SBstSet setWithChainTree(int levels, bool ladder) {
  tools::SBstSet set = tools::makeDemoSet();
  set.nodes.clear();
  for (int i = 0; i + 1 < levels; i++) {
    tools::SBstNode node;
    node.normal = CVector(0, 1, 0);
    node.distance = -1000.0f - float(i);
    node.front = i + 1;
    node.back = ladder ? i + 1 : -1;
    set.nodes.push_back(node);
  }
  tools::SBstNode leaf;
  leaf.room = 0;
  set.nodes.push_back(leaf);
  set.root = 0;
  return set;
}

constexpr int32_t kDoor0 = int32_t(0x80000000u);
constexpr int32_t kDoor1 = int32_t(0x80000001u);

TEST(PortalSet, DemoSetLoadsWithItsLinks) {
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  ASSERT_EQ(s.roomCount, 3);
  EXPECT_EQ(s.doorwayCount, 2);
  EXPECT_EQ(s.lightCount, 5);
  EXPECT_EQ(s.breakerCount, 1);
  EXPECT_EQ(s.brushCount, 1);
  EXPECT_EQ(s.bspNodeCount, 5);
  EXPECT_EQ(s.pathNodeCount, 5);
  EXPECT_EQ(s.materialCount, 5);
  EXPECT_STREQ(s.materials[0].base.name, "stone");

  // Adjacent doorways and neighbour lists; only the yard is open, so no room-to-room links.
  EXPECT_EQ(s.rooms[0]->adjacentDoorwayCount, 1);
  EXPECT_EQ(s.rooms[1]->adjacentDoorwayCount, 2);
  EXPECT_EQ(s.rooms[1]->neighbourCount, 2);
  EXPECT_TRUE(hasEntry(*s.rooms[1], kDoor0) && hasEntry(*s.rooms[1], kDoor1));
  EXPECT_EQ(s.rooms[2]->neighbourCount, 1);
  EXPECT_EQ(s.doorways[1].neighbourCount, 2);
  EXPECT_TRUE(hasEntry(s.doorways[1], 1) && hasEntry(s.doorways[1], 2));

  // The yard's bounds hold the turned brush (crate body x, z -1..1, y 0..1.6) at (50, 0, 10).
  EXPECT_FLOAT_EQ(s.rooms[2]->bounds.max.y, 10);
  EXPECT_FLOAT_EQ(s.rooms[2]->renderParts[1].bounds.min.x, 49);
  EXPECT_FLOAT_EQ(s.rooms[2]->renderParts[1].bounds.max.y, 1.6f);
  EXPECT_FLOAT_EQ(s.bounds.min.x, 0);
  EXPECT_FLOAT_EQ(s.bounds.max.x, 60);
  EXPECT_EQ(s.rooms[1]->pointCount, 8);

  EXPECT_EQ(s.rooms[0]->firstBreaker, -1);
  EXPECT_EQ(s.rooms[1]->firstBreaker, 0);
  EXPECT_EQ(s.findRoomByName("sToRe"), 1);
  EXPECT_EQ(s.findRoomByName("Cellar"), -1);
  EXPECT_EQ(s.findBreakerByName("CRATESTACK"), 0);

  // The path nodes come in k-d order with their links renumbered; the lengths follow them.
  int yardNode = -1;
  for (int i = 0; i < s.pathNodeCount; i++)
    if (strcmp(s.pathNodes[i].name, "pat3") == 0) yardNode = i;
  ASSERT_GE(yardNode, 0);
  const SPathNode& n = s.pathNodes[yardNode];
  EXPECT_EQ(n.flags, 0x240);
  ASSERT_GE(n.neighbours[0], 0);
  EXPECT_FLOAT_EQ(s.pathNodes[n.neighbours[0]].position.x, 35);
  EXPECT_FLOAT_EQ(n.linkLengths[0], 15);
  EXPECT_EQ(n.neighbours[1], -1);
  EXPECT_EQ(s.pathNodes[(s.pathNodeCount - 1) / 2].position.x, 25);  // the x split of the whole array
}

TEST(PortalSet, PartsShownAgainAfterLoadAndReset) {
  loadSet(tools::makeDemoSet());
  CRoom* store = gPortalSet.rooms[1];
  // The crate stack decides which of its looks are shown.
  EXPECT_FALSE(store->renderParts[1].flags & kPartHidden);
  EXPECT_TRUE(store->renderParts[2].flags & kPartHidden);
  EXPECT_TRUE(store->renderParts[3].flags & kPartHidden);
  EXPECT_EQ(store->enableRenderParts("WIN*", 0), 1);
  EXPECT_EQ(store->enableRenderParts("floor", 0), 2);  // a render and a collision part
  EXPECT_EQ(store->enableRenderParts("floor", 0), 2);  // already hidden: still counted
  gPortalSet.lights[2].enabled = 0;
  gPortalSet.resetParts();
  EXPECT_FALSE(store->collisionParts[2].flags & kPartHidden);
  EXPECT_FALSE(store->renderParts[0].flags & kPartHidden);
  EXPECT_EQ(gPortalSet.lights[2].enabled, 1);
}

TEST(PortalSet, NoDoorwaysLeavesOnlyOpenRoomLinks) {
  tools::SBstSet set = tools::makeDemoSet();
  set.doorways.clear();
  for (auto& r : set.rooms) {
    r.open = true;
    r.visible.clear();
  }
  set.rooms[0].open = false;
  loadSet(set);
  EXPECT_EQ(gPortalSet.doorways, nullptr);
  EXPECT_EQ(gPortalSet.rooms[0]->neighbourCount, 0);
  ASSERT_EQ(gPortalSet.rooms[1]->neighbourCount, 1);  // the hall is not open
  EXPECT_EQ(gPortalSet.rooms[1]->neighbours[0], 2);
}

TEST(PortalSet, TwoDoorwaysBetweenTheSameRoomsAreBothListed) {
  tools::SBstSet set = tools::makeDemoSet();
  set.doorways.push_back(set.doorways[0]);
  loadSet(set);
  EXPECT_EQ(gPortalSet.rooms[0]->adjacentDoorwayCount, 2);
  EXPECT_EQ(gPortalSet.rooms[0]->neighbourCount, 2);
  EXPECT_EQ(gPortalSet.doorways[2].neighbourCount, 2);
}

TEST(PortalSet, BreakersSortedByRoom) {
  tools::SBstSet set = tools::makeDemoSet();
  tools::SBstBreaker a = set.breakers[0], b = set.breakers[0], c = set.breakers[0];
  a.name = "a";
  a.room = 2;
  b.name = "b";
  b.room = 1;
  c.name = "c";
  c.room = 2;
  for (auto* k : {&a, &b, &c}) k->parts.resize(1);  // no render parts of other rooms
  set.breakers = {a, b, c};
  loadSet(set);
  EXPECT_EQ(gPortalSet.breakers[0].room, 1);
  EXPECT_EQ(gPortalSet.breakers[1].room, 2);
  EXPECT_EQ(gPortalSet.breakers[2].room, 2);
  EXPECT_EQ(gPortalSet.rooms[0]->firstBreaker, -1);
  EXPECT_EQ(gPortalSet.rooms[1]->firstBreaker, 0);
  EXPECT_EQ(gPortalSet.rooms[2]->firstBreaker, 1);
}

TEST(PortalSet, ABreakerWithoutARoomSwitchesOnlyItsOwnParts) {
  // Its parts may name render parts by number; with no room they name none, so the set loads.
  tools::SBstSet set = tools::makeDemoSet();
  tools::SBstBreaker& b = set.breakers[0];
  b.room = -1;
  b.parts.resize(2);
  b.parts[0] = {.kind = 1, .renderPart = 9};
  b.parts[1] = {.kind = 3, .renderPart = 1};
  loadSet(set);
  ASSERT_EQ(gPortalSet.breakerCount, 1);
  CBreaker& loaded = gPortalSet.breakers[0];
  std::vector<int32_t> flagsBefore;
  for (int r = 0; r < gPortalSet.roomCount; r++)
    for (int p = 0; p < gPortalSet.rooms[r]->renderPartCount; p++)
      flagsBefore.push_back(gPortalSet.rooms[r]->renderParts[p].flags);

  loaded.setDamage(loaded.strength);
  EXPECT_FALSE(loaded.parts[0].present);
  EXPECT_TRUE(loaded.parts[1].present);
  std::vector<int32_t> flagsAfter;
  for (int r = 0; r < gPortalSet.roomCount; r++)
    for (int p = 0; p < gPortalSet.rooms[r]->renderPartCount; p++)
      flagsAfter.push_back(gPortalSet.rooms[r]->renderParts[p].flags);
  EXPECT_EQ(flagsAfter, flagsBefore);
}

TEST(PortalSet, BrushInstanceCarriesNoMeshData) {
  // The yard's brush instance comes between its floor and grass; the grass mesh follows directly.
  loadSet(tools::makeDemoSet());
  const CRoom::CRenderPart& grass = gPortalSet.rooms[2]->renderParts[2];
  EXPECT_STREQ(grass.name, "grass");
  EXPECT_FLOAT_EQ(grass.bounds.max.x, 60);
}

using Mutate = void (*)(tools::SBstSet&);
struct SBadCase {
  const char* what;
  Mutate mutate;
  const char* message;
};

TEST(PortalSetDeathTest, BadFilesAreRefused) {
  const SBadCase cases[] = {
      {"version 29", [](tools::SBstSet& s) { s.version = 29; }, "Wrong .BST version"},
      {"version 31", [](tools::SBstSet& s) { s.version = 31; }, "Wrong .BST version"},
      {"doorway room", [](tools::SBstSet& s) { s.doorways[0].roomB = 3; }, "doorway 0: rooms 0 and 3"},
      {"material", [](tools::SBstSet& s) { s.rooms[1].renderParts[0].material = 5; }, "material 5 outside"},
      {"brush", [](tools::SBstSet& s) { s.rooms[2].renderParts[1].brush = 1; }, "brush 1 outside"},
      // Scene start bakes a brush from its vertices' normals: lit and bone vertices carry none.
      {"lit brush", [](tools::SBstSet& s) { s.brushes[0].packetType = 2; }, "brush 0: vertex type 2; a brush takes"},
      {"bone brush",
       [](tools::SBstSet& s) {
         s.brushes[0].packetType = 4;
         s.brushes[0].vertexBytes.assign(size_t(s.brushes[0].vertexCount) * 128, 0);
       },
       "brush 0: vertex type 4; a brush takes"},
      {"bsp child", [](tools::SBstSet& s) { s.nodes[1].front = 1; }, "node 1: child outside"},
      {"bsp leaf room", [](tools::SBstSet& s) { s.nodes[2].room = 3; }, "node 2: room 3 outside"},
      {"visible entry", [](tools::SBstSet& s) { s.rooms[0].visible.push_back(int32_t(0x80000002u)); },
       "potentially visible entry 2"},
      {"light room", [](tools::SBstSet& s) { s.lights[0].rooms = {7}; }, "light hallLamp: room 7"},
      {"breaker room", [](tools::SBstSet& s) { s.breakers[0].room = 4; }, "breaker crateStack: room 4"},
      {"breaker render part", [](tools::SBstSet& s) { s.breakers[0].parts[0].renderPart = 9; },
       "render part 9 outside"},
      // Breaking would move it one stage past the last damaged one.
      {"breaker stage", [](tools::SBstSet& s) { s.breakers[0].parts[1].stage = INT32_MAX; },
       "breaker crateStack: part 1: stage 2147483647 leaves no broken stage"},
      {"room lights", [](tools::SBstSet& s) { s.rooms[0].lights.assign(129, 0); }, "room light count 129"},
      {"neighbouring rooms", [](tools::SBstSet& s) { s.rooms[0].neighbours.assign(33, 0); },
       "neighbouring room count 33"},
  };
  for (const SBadCase& c : cases) {
    tools::SBstSet set = tools::makeDemoSet();
    c.mutate(set);
    EXPECT_DEATH(loadSet(set), c.message) << c.what;
  }
}

TEST(PortalSet, ATreeAsDeepAsAllowedIsWalked) {
  loadSet(setWithChainTree(kMaxBspDepth, false));
  EXPECT_EQ(gPortalSet.findRoomAtPoint({5, 5, 10}), 0);
  CCollisionInfo q;
  q.setSegment({5, 5, 10}, {5, -5, 10});
  EXPECT_TRUE(gPortalSet.collide(&q));  // down every level to the hall's floor
  EXPECT_EQ(q.roomIndex, 0);
  gPortalSet.freeMemory();
}

// Trees the walks could not finish, or would finish wrongly: every query would recurse down past
// the stack, or walk a ladder of 40 rungs once for each of its 2^40 ways down; a leaf reached by
// two ways down would have its actors hit and damaged twice by one blast.
TEST(PortalSetDeathTest, TreesTheWalksCannotFinishAreRefused) {
  EXPECT_DEATH(loadSet(setWithChainTree(kMaxBspDepth + 1, false)), "test.bst: node 4096 lies 4097 levels deep, more than 4096");
  EXPECT_DEATH(loadSet(setWithChainTree(40, true)), "test.bst: node 1: a child of both node 0 and node 0");
  tools::SBstSet sharedLeaf = tools::makeDemoSet();
  sharedLeaf.nodes[1].back = sharedLeaf.nodes[1].front;
  ASSERT_GE(sharedLeaf.nodes[size_t(sharedLeaf.nodes[1].front)].room, 0) << "the demo's second split ends in leaves";
  EXPECT_DEATH(loadSet(sharedLeaf), "test.bst: node 3: a child of both node 1 and node 1");
}

TEST(PortalSetDeathTest, CutShortAndBadIndicesInTheBytes) {
  std::vector<uint8_t> bytes = bytesOf(tools::makeDemoSet());
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 600);
  EXPECT_DEATH(
      {
        CInStreamMemory in(cut.data(), int(cut.size()));
        gPortalSet.loadFromStream(&in, "cut.bst");
      },
      "cut.bst");
  // The room count past the capacity.
  std::vector<uint8_t> many = bytes;
  size_t roomCountAt = 540 + 4 + 356 * tools::makeDemoSet().materials.size();
  int32_t rooms = 301;
  memcpy(many.data() + roomCountAt, &rooms, 4);
  EXPECT_DEATH(
      {
        CInStreamMemory in(many.data(), int(many.size()));
        gPortalSet.loadFromStream(&in, "many.bst");
      },
      "room count 301 outside 0..300");
}

TEST(PortalSetDeathTest, BadPathLinkAndTriangleVertex) {
  tools::SBstSet set = tools::makeDemoSet();
  std::vector<uint8_t> bytes = bytesOf(set);
  // The last path node's first link is at the end of the path block, before the mesh bodies.
  size_t meshBytes = 0;
  for (const auto& r : set.rooms)
    for (const auto& p : r.renderParts)
      if (!(p.flags & 0x20000)) meshBytes += p.mesh.vertexBytes.size() + p.mesh.faces.size() * 2;
  size_t lastNode = bytes.size() - meshBytes - 40;
  int16_t link = 9;
  std::vector<uint8_t> badLink = bytes;
  memcpy(badLink.data() + lastNode + 12, &link, 2);
  EXPECT_DEATH(
      {
        CInStreamMemory in(badLink.data(), int(badLink.size()));
        gPortalSet.loadFromStream(&in, "link.bst");
      },
      "link 9 outside 0..4");

  tools::SBstSet tri = tools::makeDemoSet();
  tri.rooms[0].collisionParts[0].faces[2] = 3;  // valid for the writer
  std::vector<uint8_t> triBytes = bytesOf(tri);
  // Find the packed face list of the hall's floor: 4 vertices of 6 bytes after its counts.
  size_t at = 0;
  for (size_t i = 0; i + 32 < triBytes.size(); i++)
    if (memcmp(triBytes.data() + i, "floor\0", 6) == 0 && triBytes[i + 32] == 2 && triBytes[i + 36] == 4) {
      at = i + 40 + 24;
      break;
    }
  ASSERT_NE(at, 0u);
  uint16_t vertex = 4;
  memcpy(triBytes.data() + at, &vertex, 2);
  EXPECT_DEATH(
      {
        CInStreamMemory in(triBytes.data(), int(triBytes.size()));
        gPortalSet.loadFromStream(&in, "tri.bst");
      },
      "part floor: triangle vertex 4 outside 0..3");
}

}  // namespace
