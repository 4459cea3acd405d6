/*
 * Turns a hall description into a complete one-room set and stores it in the set pod. The room's
 * six faces, its lamp, a single leaf node and the path grid are gathered in one structure, which
 * is then serialized in one go. The parts refer to each other by index, so the zeros for room,
 * light and material depend on the order in which the lists are filled.
 */
#include "tools/mkdemo/hallset.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "tools/lib/bstwriter.h"
#include "tools/lib/demoset.h"
#include "tools/mkdemo/pods.h"

namespace hallset {

constexpr int32_t kGroundConcrete = 2;
constexpr int32_t kWallSurface = 2;
// The demo set's materials: stone first.
constexpr int32_t kStone = 0;

// One face of the hall, drawn and solid: its four corners as seen from inside.
struct SFace {
  // The name is shared by the drawn part and the solid part built from this face.
  const char* name;
  CVector a, b, c, d, normal;
  int material;
  int32_t surface;
};

tools::SBstRoom hallRoom(const SHallSet& hall) {
  const float x = hall.halfX, z = hall.halfZ, y = hall.height;
  // Corner order matters: the cross product of (b - a) and (c - b) points along the listed normal,
  // into the room. The collision quad is given no normal, only the corners, so a new face has to
  // keep this order.
  const SFace faces[] = {
      {"floor", {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {0, 1, 0}, kStone, kGroundConcrete},
      {"ceiling", {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}, {0, -1, 0}, kStone, kWallSurface},
      {"north", {-x, 0, z}, {-x, y, z}, {x, y, z}, {x, 0, z}, {0, 0, -1}, kStone, kWallSurface},
      {"south", {x, 0, -z}, {x, y, -z}, {-x, y, -z}, {-x, 0, -z}, {0, 0, 1}, kStone, kWallSurface},
      {"east", {x, 0, z}, {x, y, z}, {x, y, -z}, {x, 0, -z}, {-1, 0, 0}, kStone, kWallSurface},
      {"west", {-x, 0, -z}, {-x, y, -z}, {-x, y, z}, {-x, 0, z}, {1, 0, 0}, kStone, kWallSurface},
  };
  tools::SBstRoom r;
  r.name = hall.roomName;
  r.texture = "YARDLIGHT.TIF";
  for (const SFace& f : faces) {
    r.renderParts.push_back(tools::meshPart(f.name, f.material, 0, tools::quadMesh(f.a, f.b, f.c, f.d, f.normal)));
    r.collisionParts.push_back(tools::makeQuadPart(f.name, f.a, f.b, f.c, f.d, f.surface));
  }
  // Index of the one lamp that addHallSet puts into the set; the lamp names this room by index in
  // return.
  r.lights = {0};
  return r;
}

std::vector<tools::SBstPathNode> pathGrid(const SHallSet& hall) {
  const int columns = hall.gridColumns;
  std::vector<tools::SBstPathNode> nodes;
  for (int row = 0; row < hall.gridRows; row++) {
    for (int column = 0; column < columns; column++) {
      tools::SBstPathNode n;
      n.position = CVector(hall.gridX + hall.gridStep * float(column), 0, hall.gridZ + hall.gridStep * float(row));
      // Points are numbered row by row, and links are these same numbers. With five columns, row 1
      // and column 2 give point 7, linked to 6, 8, 2 and 12; points on the rim skip the missing
      // neighbours. Links are 16-bit, so the grid must stay within 32767 points.
      const int at = row * columns + column;
      if (column > 0) n.links.push_back(int16_t(at - 1));
      if (column < columns - 1) n.links.push_back(int16_t(at + 1));
      if (row > 0) n.links.push_back(int16_t(at - columns));
      if (row < hall.gridRows - 1) n.links.push_back(int16_t(at + columns));
      n.name = hall.pointPrefix + std::to_string(at);
      nodes.push_back(n);
    }
  }
  return nodes;
}

}  // namespace hallset

bool addHallSet(const SHallSet& hall) {
  using namespace hallset;
  tools::SBstSet set;
  // Borrowed whole from the demo set so that the faces' material index 0 picks the same stone
  // here.
  set.materials = tools::makeDemoSet().materials;
  set.ambient = hall.ambient;
  set.rooms = {hallRoom(hall)};
  tools::SBstLight lamp;
  lamp.name = hall.lampName;
  lamp.position = hall.lampPosition;
  lamp.colour = hall.lampColour;
  lamp.range = hall.lampRange;
  lamp.intensity = hall.lampIntensity;
  lamp.rooms = {0};
  set.lights = {lamp};
  // One leaf holding room 0 is the whole tree, since there is no second room to divide from it.
  tools::SBstNode leaf;
  leaf.room = 0;
  set.nodes = {leaf};
  set.pathNodes = pathGrid(hall);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildBst(set, &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s.BST: %s\n", hall.setName.c_str(), error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", "models\\" + hall.setName + ".BST", bytes);
  return true;
}
