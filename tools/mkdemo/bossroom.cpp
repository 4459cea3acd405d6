#include "tools/mkdemo/bossroom.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/bstwriter.h"
#include "tools/lib/demoset.h"
#include "tools/mkdemo/pods.h"

namespace bossroom {

constexpr float kHalf = 40, kHeight = 30;
constexpr int32_t kGroundConcrete = 2;
constexpr int32_t kWallSurface = 2;
// The demo set's materials: stone first.
constexpr int32_t kStone = 0;

// A quad a, b, c, d (counter-clockwise seen from the side n points to), its texture every 4 units.
tools::SSmbPart quadMesh(CVector a, CVector b, CVector c, CVector d, CVector n) {
  const float u = std::sqrt(d.distanceSquared(a)) / 4, v = std::sqrt(b.distanceSquared(a)) / 4;
  tools::SSmbPart part;
  part.setVertices({{a.x, a.y, a.z, n.x, n.y, n.z, 0, v},
                    {b.x, b.y, b.z, n.x, n.y, n.z, 0, 0},
                    {c.x, c.y, c.z, n.x, n.y, n.z, u, 0},
                    {d.x, d.y, d.z, n.x, n.y, n.z, u, v}});
  part.faces = {0, 1, 2, 0, 2, 3};
  return part;
}

tools::SBstRenderPart meshPart(const std::string& name, int material, tools::SSmbPart mesh) {
  tools::SBstRenderPart p;
  p.name = name;
  p.material = material;
  p.mesh = std::move(mesh);
  p.mesh.name = name;
  return p;
}

// One face of the hall, drawn and solid: its four corners as seen from inside.
struct SFace {
  const char* name;
  CVector a, b, c, d, normal;
  int material;
  int32_t surface;
};

tools::SBstRoom hallRoom() {
  const float h = kHalf, y = kHeight;
  const SFace faces[] = {
      {"floor", {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0}, kStone, kGroundConcrete},
      {"ceiling", {-h, y, -h}, {h, y, -h}, {h, y, h}, {-h, y, h}, {0, -1, 0}, kStone, kWallSurface},
      {"north", {-h, 0, h}, {-h, y, h}, {h, y, h}, {h, 0, h}, {0, 0, -1}, kStone, kWallSurface},
      {"south", {h, 0, -h}, {h, y, -h}, {-h, y, -h}, {-h, 0, -h}, {0, 0, 1}, kStone, kWallSurface},
      {"east", {h, 0, h}, {h, y, h}, {h, y, -h}, {h, 0, -h}, {-1, 0, 0}, kStone, kWallSurface},
      {"west", {-h, 0, -h}, {-h, y, -h}, {-h, y, h}, {-h, 0, h}, {1, 0, 0}, kStone, kWallSurface},
  };
  tools::SBstRoom r;
  r.name = "BossHall";
  r.texture = "YARDLIGHT.TIF";
  for (const SFace& f : faces) {
    r.renderParts.push_back(meshPart(f.name, f.material, quadMesh(f.a, f.b, f.c, f.d, f.normal)));
    r.collisionParts.push_back(tools::makeQuadPart(f.name, f.a, f.b, f.c, f.d, f.surface));
  }
  r.lights = {0};
  return r;
}

// A five by five grid of path points 16 apart, each linked to its neighbours along x and z.
std::vector<tools::SBstPathNode> pathGrid() {
  constexpr int kSide = 5;
  constexpr float kStep = 16;
  std::vector<tools::SBstPathNode> nodes;
  for (int row = 0; row < kSide; row++) {
    for (int column = 0; column < kSide; column++) {
      tools::SBstPathNode n;
      n.position = CVector(-32 + kStep * float(column), 0, -32 + kStep * float(row));
      const int at = row * kSide + column;
      if (column > 0) n.links.push_back(int16_t(at - 1));
      if (column < kSide - 1) n.links.push_back(int16_t(at + 1));
      if (row > 0) n.links.push_back(int16_t(at - kSide));
      if (row < kSide - 1) n.links.push_back(int16_t(at + kSide));
      n.name = "bh" + std::to_string(at);
      nodes.push_back(n);
    }
  }
  return nodes;
}

}  // namespace bossroom

bool addDemoBossRoom() {
  using namespace bossroom;
  tools::SBstSet set;
  set.materials = tools::makeDemoSet().materials;
  set.ambient = 0.35f;
  set.rooms = {hallRoom()};
  tools::SBstLight lamp;
  lamp.name = "bossLamp";
  lamp.position = CVector(0, 24, 0);
  lamp.colour = 0xFFE0C0;
  lamp.range = 90;
  lamp.intensity = 0.4f;
  lamp.rooms = {0};
  set.lights = {lamp};
  tools::SBstNode leaf;
  leaf.room = 0;
  set.nodes = {leaf};
  set.pathNodes = pathGrid();
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildBst(set, &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s.BST: %s\n", kBossRoomSetName, error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", std::string("models\\") + kBossRoomSetName + ".BST", bytes);
  return true;
}
