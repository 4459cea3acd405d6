#include "tools/lib/demoset.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "tools/lib/smbcrate.h"

namespace tools {

namespace {

// Render part meshes are in world coordinates, as the room passes draw them and as scene start
// bakes brush instances; a room's origin only marks its place for the travel distances.

// A room's floor, x0..x0 + 20 by 0..20.
SBstRenderPart floorPart(const std::string& name, float x0, int material) {
  return meshPart(name, material, 0,
                  quadMesh({x0, 0, 0}, {x0, 0, 20}, {x0 + 20, 0, 20}, {x0 + 20, 0, 0}, {0, 1, 0}));
}

// A wall along x from x0 to x1, 10 high, at depth z, facing into the room.
SBstRenderPart wallPart(const std::string& name, float x0, float x1, float z, int material, int32_t flags) {
  const bool north = z > 10;  // the far wall faces -z
  SSmbPart mesh = north ? quadMesh({x0, 0, z}, {x0, 10, z}, {x1, 10, z}, {x1, 0, z}, {0, 0, -1})
                        : quadMesh({x1, 0, z}, {x1, 10, z}, {x0, 10, z}, {x0, 0, z}, {0, 0, 1});
  return meshPart(name, material, flags, std::move(mesh));
}

SBstRenderPart blockPart(const std::string& name, int material, int32_t flags, CVector lo, CVector hi) {
  SSmbPart mesh;
  addBlock(&mesh, lo, hi);
  return meshPart(name, material, flags, std::move(mesh));
}

SBstRoom room(const std::string& name, float x0, int32_t ground) {
  SBstRoom r;
  r.name = name;
  r.origin = CVector(x0, 0, 0);
  r.renderParts.push_back(floorPart("floor", x0, 0));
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


enum : int32_t { kStone, kPlaster, kMetal, kGrate, kGlass };

CMaterial material(const char* name, int32_t kind, const char* base, const char* bump = "",
                   const char* specular = "") {
  CMaterial m = textureMaterial(base);
  (void)name;
  m.kind = kind;
  for (auto [ref, text] : {std::pair{&m.bump, bump}, std::pair{&m.specular, specular}})
    if (text[0]) {
      ref->flags = 13;
      strncpy(ref->name, text, sizeof ref->name - 1);
    }
  return m;
}

// One part of every kind the room passes sort by: the second list, placed parts, the shading-24
// list and its placed form, the unlit list and its placed form, a translucent pane and a part the
// second pass draws again; over materials plain, bumped, bumped with a specular layer,
// alpha-tested and translucent.
void addDrawingKinds(SBstRoom* hall, SBstRoom* store, SBstRoom* yard) {
  hall->renderParts.push_back(wallPart("hallNorth", 0, 20, 20, kPlaster, 0x2000));
  hall->renderParts.push_back(wallPart("hallSouth", 0, 20, 0, kMetal, 0));
  hall->renderParts.push_back(blockPart("lamp", kStone, 0x0002, {9, 8.5f, 9}, {11, 9.5f, 11}));
  store->renderParts.push_back(wallPart("pipes", 20, 40, 20, kMetal, 0x0004));
  store->renderParts.push_back(blockPart("vent", kStone, 0x0006, {28, 6, 0}, {32, 8, 0.5f}));
  store->renderParts.push_back(
      meshPart("sign", kGrate, 0x8000, quadMesh({28, 4, 0.1f}, {28, 7, 0.1f}, {22, 7, 0.1f}, {22, 4, 0.1f}, {0, 0, 1})));
  store->renderParts.push_back(blockPart("bulb", kStone, 0x8002, {29.5f, 9, 9.5f}, {30.5f, 9.8f, 10.5f}));
  store->renderParts.push_back(wallPart("storeSouth", 20, 40, 0, kPlaster, 0));
  yard->renderParts.push_back(
      meshPart("pane", kGlass, 0, quadMesh({45, 0, 16}, {45, 6, 16}, {45, 6, 4}, {45, 0, 4}, {-1, 0, 0})));
  yard->renderParts.push_back(
      meshPart("banner", kStone, 0x10000, quadMesh({41, 2, 17}, {41, 7, 17}, {41, 7, 12}, {41, 2, 12}, {1, 0, 0})));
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
  set.materials = {stone, material("plaster", 0, "PLASTER.TIF", "PLASTERBUMP.TIF"),
                   material("metal", 0, "METAL.TIF", "METALBUMP.TIF", "METALSPEC.TIF"),
                   material("grate", 1, "GRATE.TIF"), material("glass", 8, "GLASS.TIF")};

  SBstRoom hall = room("Hall", 0, 2);      // concrete
  SBstRoom store = room("Store", 20, 7);   // wood
  SBstRoom yard = room("Yard", 40, 4);     // grass
  yard.open = true;
  yard.environment = 3;

  // A pane across the middle of the store: bit 0x200 lets sight lines through.
  store.collisionParts.push_back(makeQuadPart("window", {30, 0, 0}, {30, 10, 0}, {30, 10, 20}, {30, 0, 20}, 12, 0x200));
  // The crate stack's looks: intact, damaged, broken.
  const float crateTops[3] = {4, 2.5f, 0.8f};
  int lookIndex = 0;
  for (const char* look : {"crates", "crates_dmg", "crates_broken"})
    store.renderParts.push_back(blockPart(look, kStone, 0, {24, 0, 2}, {26, crateTops[lookIndex++], 6}));

  // The yard places the brush twice its size, turned a quarter about y.
  SBstRenderPart placed;
  placed.name = "rock";
  placed.flags = 0x20000;
  placed.brush = 0;
  placed.position = CVector(50, 0, 10);
  const float quarter[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  memcpy(placed.matrix, quarter, sizeof quarter);
  yard.renderParts.push_back(placed);
  yard.renderParts.push_back(floorPart("grass", 40, 0));
  addDrawingKinds(&hall, &store, &yard);

  hall.visible = {1, int32_t(0x80000000u | 0)};
  store.visible = {0, 2, int32_t(0x80000000u | 0), int32_t(0x80000000u | 1)};
  yard.visible = {1, int32_t(0x80000000u | 1)};
  hall.neighbours = {1};
  store.neighbours = {0, 2};
  yard.neighbours = {1};
  hall.lights = {0, 1};
  store.lights = {1, 2};
  yard.lights = {3};
  hall.texture = "HALLLIGHT.TIF";
  store.texture = "STORELIGHT.TIF";
  yard.texture = "YARDLIGHT.TIF";
  set.rooms = {hall, store, yard};

  set.lights = {light("hallLamp", {10, 8, 10}, true, 0xFFE0C0, {0}),
                light("doorSpot", {20, 9, 10}, false, 0xFFFFFF, {0, 1}),
                light("storeLamp", {30, 8, 10}, true, 0xC0C0FF, {1}),
                light("sun", {50, 9, 10}, false, 0xFFFFA0, {2}),
                // A grille's shadow over the store floor once a script or prop makes it a projector.
                light("grilleSpot", {34, 9.5f, 14}, false, 0xFFFFFF, {1})};
  set.lights.back().projectorMode = 0;
  set.lights.back().intensity = 0.6f;

  // Sky beyond the open yard; a blue-grey haze, with fog banks drifting through the rooms.
  set.skyModel = "DEMOSKY";
  set.fogColour[0] = 70;
  set.fogColour[1] = 80;
  set.fogColour[2] = 100;
  set.fogNear = 30;
  set.fogFar = 160;
  set.volumetricFog = 1;
  set.volumetricFogCount = 40;
  set.volumetricFogSize = 3;
  set.volumetricFogAlpha = 96;
  set.volumetricFogDrift = CVector(0.5f, 0, 0.2f);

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

SSmbModel makeDemoSkyModel() {
  SSmbModel model;
  model.materials = {textureMaterial("DEMOSKY.TIF")};
  SSmbPart dome;
  dome.name = "dome";
  addBlock(&dome, CVector(-200, -200, -200), CVector(200, 200, 200));
  // Seen from inside: every face turned round, normals inward.
  for (size_t f = 0; f + 2 < dome.faces.size(); f += 3) std::swap(dome.faces[f + 1], dome.faces[f + 2]);
  model.parts = {dome};
  model.box = dome.box;
  return model;
}

std::vector<std::string> demoSetTextureNames() {
  std::vector<std::string> names = {"DEMOSKY.TIF", "GRILLE.TIF"};
  const SBstSet set = makeDemoSet();
  for (const CMaterial& m : set.materials)
    for (const STextureRef* ref : {&m.base, &m.bump, &m.specular})
      if (ref->name[0]) names.push_back(ref->name);
  for (const SBstRoom& r : set.rooms)
    if (!r.texture.empty()) names.push_back(r.texture);
  return names;
}

}  // namespace tools
