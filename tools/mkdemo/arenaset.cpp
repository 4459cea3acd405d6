#include "tools/mkdemo/arenaset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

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

  // In from the yard's last point past the doorway, then a grid over the arena's floor (two rows
  // of four, and two points short of the ledge), close enough that a creature always has a point
  // in reach past its neighbours.
  const int16_t last = int16_t(set->pathNodes.size() - 1), first = int16_t(set->pathNodes.size());
  struct SCell {
    float x, z;
    int row, column;
  };
  const SCell cells[] = {{63, 3, 0, 0}, {68, 3, 0, 1}, {73, 3, 0, 2}, {78, 3, 0, 3},  {63, 9, 1, 0},
                         {68, 9, 1, 1}, {73, 9, 1, 2}, {78, 9, 1, 3}, {63, 16, 2, 0}, {68, 16, 2, 1}};
  const int count = int(sizeof cells / sizeof cells[0]);
  for (int i = 0; i < count; i++) {
    std::vector<int16_t> links;
    for (int j = 0; j < count && links.size() < 7; j++)
      if (j != i && std::abs(cells[j].row - cells[i].row) <= 1 && std::abs(cells[j].column - cells[i].column) <= 1)
        links.push_back(int16_t(first + j));
    if (cells[i].column == 0) links.push_back(last);
    char name[8];
    snprintf(name, sizeof name, "arn%d", i);
    set->pathNodes.push_back(pathNode({cells[i].x, 0, cells[i].z}, links, name));
    if (cells[i].column == 0) set->pathNodes[size_t(last)].links.push_back(int16_t(first + i));
  }
}
