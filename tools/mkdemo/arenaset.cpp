#include "tools/mkdemo/arenaset.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/demoset.h"
#include "tools/lib/smbcrate.h"

namespace arenaset {

constexpr float kX0 = 60, kX1 = 80, kDepth = 20, kHeight = 10;
constexpr float kLedgeX0 = 74, kLedgeTop = 6, kLedgeZ0 = 12;
constexpr int32_t kGroundConcrete = 2;
constexpr int32_t kStone = 0, kMetal = 2;

tools::SBstRoom arenaRoom() {
  tools::SBstRoom r;
  r.name = "Arena";
  r.origin = CVector(kX0, 0, 0);
  r.texture = "YARDLIGHT.TIF";
  r.renderParts.push_back(
      tools::meshPart("arenaFloor", kStone, 0,
                      tools::quadMesh({kX0, 0, 0}, {kX0, 0, kDepth}, {kX1, 0, kDepth}, {kX1, 0, 0}, {0, 1, 0})));
  r.renderParts.push_back(tools::meshPart(
      "arenaNorth", kMetal, 0,
      tools::quadMesh({kX0, 0, kDepth}, {kX0, kHeight, kDepth}, {kX1, kHeight, kDepth}, {kX1, 0, kDepth}, {0, 0, -1})));
  r.renderParts.push_back(tools::meshPart(
      "arenaEnd", kMetal, 0,
      tools::quadMesh({kX1, 0, kDepth}, {kX1, kHeight, kDepth}, {kX1, kHeight, 0}, {kX1, 0, 0}, {-1, 0, 0})));
  tools::SSmbPart ledge;
  addBlock(&ledge, {kLedgeX0, 0, kLedgeZ0}, {kX1, kLedgeTop, kDepth});
  r.renderParts.push_back(tools::meshPart("ledge", kStone, 0, std::move(ledge)));

  using tools::makeQuadPart;
  r.collisionParts = {
      makeQuadPart("floor", {kX0, 0, 0}, {kX0, 0, kDepth}, {kX1, 0, kDepth}, {kX1, 0, 0}, kGroundConcrete),
      makeQuadPart("ceiling", {kX0, kHeight, 0}, {kX1, kHeight, 0}, {kX1, kHeight, kDepth}, {kX0, kHeight, kDepth}, 2),
      // The walls face in: north (-z), south (+z), the far end (-x).
      makeQuadPart("north", {kX0, 0, kDepth}, {kX0, kHeight, kDepth}, {kX1, kHeight, kDepth}, {kX1, 0, kDepth}, 2),
      makeQuadPart("south", {kX1, 0, 0}, {kX1, kHeight, 0}, {kX0, kHeight, 0}, {kX0, 0, 0}, 2),
      makeQuadPart("end", {kX1, 0, kDepth}, {kX1, kHeight, kDepth}, {kX1, kHeight, 0}, {kX1, 0, 0}, 2),
      // The ledge: its top, and its faces toward the room (-x, -z).
      makeQuadPart("ledgeTop", {kLedgeX0, kLedgeTop, kLedgeZ0}, {kLedgeX0, kLedgeTop, kDepth}, {kX1, kLedgeTop, kDepth},
                   {kX1, kLedgeTop, kLedgeZ0}, kGroundConcrete),
      makeQuadPart("ledgeFront", {kLedgeX0, 0, kDepth}, {kLedgeX0, kLedgeTop, kDepth}, {kLedgeX0, kLedgeTop, kLedgeZ0},
                   {kLedgeX0, 0, kLedgeZ0}, 2),
      makeQuadPart("ledgeSide", {kX1, 0, kLedgeZ0}, {kX1, kLedgeTop, kLedgeZ0}, {kLedgeX0, kLedgeTop, kLedgeZ0},
                   {kLedgeX0, 0, kLedgeZ0}, 2),
  };
  return r;
}

tools::SBstPathNode pathNode(CVector at, std::vector<int16_t> links, const std::string& name) {
  tools::SBstPathNode n;
  n.position = at;
  n.links = std::move(links);
  n.name = name;
  return n;
}

// The arena's floor grid and its way in from the yard: rows along x, every point linked to its
// eight neighbours, close enough that a walker crowded by the flock still finds a free point
// among the four nearest. The yard's share reaches the store's last point; the ledge's top has
// two points of its own, linked down to the floor below its front.
constexpr float kGridX[] = {46, 49, 52, 55, 58, 60.5f, 63, 65.5f, 68, 70.5f, 73, 75.5f, 78};
constexpr float kGridZ[] = {3, 6, 9, 12.5f, 16};
constexpr int kColumns = int(sizeof kGridX / sizeof kGridX[0]), kRows = int(sizeof kGridZ / sizeof kGridZ[0]);
constexpr size_t kMaxLinks = 8;

// Under the ledge, or too close to its faces for a walker's width.
bool underLedge(float x, float z) { return x > kLedgeX0 - 1.5f && z > kLedgeZ0 - 1.5f; }

// The crab's patrol ring: the points named "arn0" .. "arn9" in this order.
int patrolIndex(float x, float z) {
  const float ring[][2] = {{63, 3}, {68, 3}, {73, 3}, {78, 3}, {63, 9}, {68, 9}, {73, 9}, {78, 9}, {63, 16}, {68, 16}};
  for (int i = 0; i < int(sizeof ring / sizeof ring[0]); i++)
    if (ring[i][0] == x && ring[i][1] == z) return i;
  return -1;
}

void link(std::vector<tools::SBstPathNode>* nodes, int16_t a, int16_t b) {
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    std::vector<int16_t>& links = (*nodes)[size_t(from)].links;
    if (links.size() < kMaxLinks) links.push_back(to);
  }
}

void addArenaPathGraph(tools::SBstSet* set) {
  std::vector<tools::SBstPathNode>& nodes = set->pathNodes;
  // The store's last point (the one before the yard's jump point) leads on into the yard's grid.
  const int16_t store = int16_t(nodes.size() - 2);
  int16_t grid[kRows][kColumns];
  int named = 0;
  for (int row = 0; row < kRows; row++)
    for (int column = 0; column < kColumns; column++) {
      const float x = kGridX[column], z = kGridZ[row];
      grid[row][column] = -1;
      if (underLedge(x, z)) continue;
      const int patrol = patrolIndex(x, z);
      const std::string name = patrol >= 0 ? "arn" + std::to_string(patrol) : "agr" + std::to_string(named++);
      grid[row][column] = int16_t(nodes.size());
      nodes.push_back(pathNode({x, 0, z}, {}, name));
    }
  // Along the rows and columns first, then the diagonals, while a point has room for them.
  for (int pass = 0; pass < 2; pass++)
    for (int row = 0; row < kRows; row++)
      for (int column = 0; column < kColumns; column++) {
        const int16_t at = grid[row][column];
        if (at < 0) continue;
        const int steps[2][2][2] = {{{0, 1}, {1, 0}}, {{1, 1}, {1, -1}}};
        for (const auto& step : steps[pass]) {
          const int r = row + step[0], c = column + step[1];
          if (r < kRows && c >= 0 && c < kColumns && grid[r][c] >= 0) link(&nodes, at, grid[r][c]);
        }
      }
  for (int row = 0; row < kRows; row++)
    if (std::fabs(kGridZ[row] - 10) < 2) link(&nodes, store, grid[row][0]);
  const int16_t ledge = int16_t(nodes.size());
  nodes.push_back(pathNode({77, kLedgeTop, 14.5f}, {}, "ldg0"));
  nodes.push_back(pathNode({77, kLedgeTop, 17.5f}, {}, "ldg1"));
  link(&nodes, ledge, int16_t(ledge + 1));
  link(&nodes, ledge, grid[3][9]);  // the floor point before the ledge's front
}

}  // namespace arenaset

void addDemoArena(tools::SBstSet* set) {
  using namespace arenaset;
  const int32_t yard = 2, arena = int32_t(set->rooms.size());
  const int32_t doorway = int32_t(set->doorways.size());
  tools::SBstRoom room = arenaRoom();
  room.visible = {yard, int32_t(0x80000000u | uint32_t(doorway))};
  room.neighbours = {yard};
  tools::SBstLight lamp;
  lamp.name = "arenaLamp";
  lamp.position = CVector(70, 8, 10);
  lamp.colour = 0xFFD0A0;
  lamp.range = 30;
  lamp.rooms = {arena};
  room.lights = {int32_t(set->lights.size())};
  set->lights.push_back(lamp);
  tools::SBstRoom& yardRoom = set->rooms[size_t(yard)];
  yardRoom.visible.push_back(arena);
  yardRoom.visible.push_back(int32_t(0x80000000u | uint32_t(doorway)));
  yardRoom.neighbours.push_back(arena);
  set->rooms.push_back(room);

  tools::SBstDoorway door;
  door.points = {{kX0, 0, 8}, {kX0, 8, 8}, {kX0, 8, 12}, {kX0, 0, 12}};
  door.roomA = yard;
  door.roomB = arena;
  set->doorways.push_back(door);

  // The yard's leaf becomes a split at the doorway's x: the arena in front, the yard behind.
  for (tools::SBstNode& n : set->nodes) {
    if (n.room != yard) continue;
    const int32_t front = int32_t(set->nodes.size());
    n.room = -1;
    n.normal = CVector(1, 0, 0);
    n.distance = kX0;
    n.front = front;
    n.back = front + 1;
    tools::SBstNode arenaLeaf, yardLeaf;
    arenaLeaf.room = arena;
    yardLeaf.room = yard;
    set->nodes.push_back(arenaLeaf);
    set->nodes.push_back(yardLeaf);
    break;
  }
  if (!set->waterRooms.empty()) set->waterRooms.push_back(0);

  addArenaPathGraph(set);
}
