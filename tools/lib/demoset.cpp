#include "tools/lib/demoset.h"

#include <cstring>

#include "tools/lib/smbcrate.h"

namespace tools {

namespace {

// A floor mesh of a room, relative to its origin.
SSmbPart floorMesh(float width, float depth) {
  SSmbPart part;
  part.name = "floor";
  part.setVertices({{0, 0, 0, 0, 1, 0, 0, 0},
                    {0, 0, depth, 0, 1, 0, 0, 1},
                    {width, 0, depth, 0, 1, 0, 1, 1},
                    {width, 0, 0, 0, 1, 0, 1, 0}});
  part.faces = {0, 1, 2, 0, 2, 3};
  return part;
}

SBstRenderPart renderPart(const std::string& name, int material) {
  SBstRenderPart p;
  p.name = name;
  p.material = material;
  p.mesh = floorMesh(20, 20);
  p.mesh.name = name;
  return p;
}

SBstRoom room(const std::string& name, float x0, int32_t ground) {
  SBstRoom r;
  r.name = name;
  r.origin = CVector(x0, 0, 0);
  r.renderParts.push_back(renderPart("floor", 0));
  r.collisionParts.push_back(makeQuadPart("floor", {x0, 0, 0}, {x0, 0, 20}, {x0 + 20, 0, 20}, {x0 + 20, 0, 0}, ground));
  // The ceiling faces down.
  r.collisionParts.push_back(
      makeQuadPart("ceiling", {x0, 10, 0}, {x0 + 20, 10, 0}, {x0 + 20, 10, 20}, {x0, 10, 20}, 2));
  return r;
}

SBstLight light(const std::string& name, CVector at, bool omni, int32_t colour, std::vector<int32_t> rooms) {
  SBstLight l;
  l.name = name;
  l.position = at;
  l.omni = omni;
  l.colour = colour;
  l.range = 30;
  l.rooms = std::move(rooms);
  if (!omni) l.orientation = CEulerAngles{1.5707964f, 0, 0};  // looking down
  return l;
}

SBstNode split(float x, int front, int back) {
  SBstNode n;
  n.normal = CVector(1, 0, 0);
  n.distance = x;
  n.front = front;
  n.back = back;
  return n;
}

SBstNode leaf(int room) {
  SBstNode n;
  n.room = room;
  return n;
}

SBstPathNode pathNode(CVector at, std::vector<int16_t> links, const std::string& name = "", int32_t flags = 0x40) {
  SBstPathNode n;
  n.position = at;
  n.links = std::move(links);
  n.name = name;
  n.flags = flags;
  return n;
}

}  // namespace

SBstCollisionPart makeQuadPart(const std::string& name, CVector a, CVector b, CVector c, CVector d,
                               int32_t surfaceType, int32_t flags) {
  SBstCollisionPart p;
  p.name = name;
  p.vertices = {a, b, c, d};
  p.faces = {0, 1, 2, 0, 2, 3};
  p.surfaceType = surfaceType;
  p.flags = flags;
  return p;
}

SBstSet makeDemoSet() {
  SBstSet set;
  CMaterial stone;
  strncpy(stone.base.name, "stone", sizeof stone.base.name - 1);
  set.materials = {stone};

  SBstRoom hall = room("Hall", 0, 2);      // concrete
  SBstRoom store = room("Store", 20, 7);   // wood
  SBstRoom yard = room("Yard", 40, 4);     // grass
  yard.open = true;
  yard.environment = 3;

  // A pane across the middle of the store: bit 0x200 lets sight lines through.
  store.collisionParts.push_back(makeQuadPart("window", {30, 0, 0}, {30, 10, 0}, {30, 10, 20}, {30, 0, 20}, 12, 0x200));
  // The crate stack's looks: intact, damaged, broken.
  for (const char* look : {"crates", "crates_dmg", "crates_broken"}) store.renderParts.push_back(renderPart(look, 0));

  // The yard places the brush twice its size, turned a quarter about y.
  SBstRenderPart placed;
  placed.name = "rock";
  placed.flags = 0x20000;
  placed.brush = 0;
  placed.position = CVector(50, 0, 10);
  const float quarter[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  memcpy(placed.matrix, quarter, sizeof quarter);
  yard.renderParts.push_back(placed);
  yard.renderParts.push_back(renderPart("grass", 0));

  hall.visible = {1, int32_t(0x80000000u | 0)};
  store.visible = {0, 2, int32_t(0x80000000u | 0), int32_t(0x80000000u | 1)};
  yard.visible = {1, int32_t(0x80000000u | 1)};
  hall.neighbours = {1};
  store.neighbours = {0, 2};
  yard.neighbours = {1};
  hall.lights = {0, 1};
  store.lights = {1, 2};
  yard.lights = {3};
  set.rooms = {hall, store, yard};

  set.lights = {light("hallLamp", {10, 8, 10}, true, 0xFFE0C0, {0}),
                light("doorSpot", {20, 9, 10}, false, 0xFFFFFF, {0, 1}),
                light("storeLamp", {30, 8, 10}, true, 0xC0C0FF, {1}),
                light("sun", {50, 9, 10}, false, 0xFFFFA0, {2})};

  SBstDoorway first;
  first.points = {{20, 0, 8}, {20, 8, 8}, {20, 8, 12}, {20, 0, 12}};
  first.roomA = 0;
  first.roomB = 1;
  SBstDoorway second;
  second.points = {{40, 0, 8}, {40, 8, 8}, {40, 8, 12}, {40, 0, 12}};
  second.roomA = 1;
  second.roomB = 2;
  set.doorways = {first, second};

  SBstBreaker crates;
  crates.name = "crateStack";
  crates.strength = 40;
  crates.eventText = "crateStackBroken";
  crates.sound = "crash";
  crates.room = 1;
  crates.origin = CVector(24, 0, 4);
  SBstBreakerPart intact{1, 1, -1, true, makeQuadPart("crates", {26, 0, 2}, {26, 4, 2}, {26, 4, 6}, {26, 0, 6}, 7)};
  intact.collision.faces = {0, 2, 1, 0, 3, 2};  // faces the way in: -x
  SBstBreakerPart damaged{2, 2, 1, false, {}};
  SBstBreakerPart broken{3, 3, -1, false, {}};
  crates.parts = {intact, damaged, broken};
  set.breakers = {crates};

  SSmbModel crate = makeCrateModel(1);
  set.brushes = {crate.parts[0]};

  set.nodes = {split(20, 1, 2), split(40, 3, 4), leaf(0), leaf(2), leaf(1)};
  set.root = 0;

  // Open water beyond the yard, just below its floor; the rooms indoors do not show it.
  set.waterPresent = 1;
  set.waterHeight = -0.4f;
  set.waterRooms = {0, 0, 1};

  set.pathNodes = {pathNode({5, 0, 10}, {1}, "pat1"),       pathNode({15, 0, 10}, {0, 2}),
                   pathNode({25, 0, 10}, {1, 3}, "pat2"),   pathNode({35, 0, 10}, {2, 4}),
                   pathNode({50, 0, 10}, {3}, "pat3", 0x240)};
  return set;
}

}  // namespace tools
