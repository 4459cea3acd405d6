#include "tools/lib/smbcrate.h"

#include <cmath>
#include <cstring>

namespace tools {

// The six faces of an axis-aligned block, wound so that their normals point out.
void addBlock(SSmbPart* part, CVector lo, CVector hi) {
  struct Face {
    CVector n;
    int corners[4];  // corner bits as getBoxCorner, counter-clockwise seen from outside
  };
  static const Face kFaces[6] = {
      {{-1, 0, 0}, {0, 4, 6, 2}}, {{1, 0, 0}, {1, 3, 7, 5}}, {{0, -1, 0}, {0, 1, 5, 4}},
      {{0, 1, 0}, {2, 6, 7, 3}},  {{0, 0, -1}, {0, 2, 3, 1}}, {{0, 0, 1}, {4, 5, 7, 6}},
  };
  static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  CBoundingBox3D b{lo, hi};
  std::vector<SVertex> vertices;
  for (const Face& f : kFaces) {
    uint16_t first = uint16_t(vertices.size());
    for (int k = 0; k < 4; k++) {
      CVector c;
      getBoxCorner(&b, &c, f.corners[k]);
      vertices.push_back(SVertex{c.x, c.y, c.z, f.n.x, f.n.y, f.n.z, kUV[k][0], kUV[k][1]});
    }
    part->faces.insert(part->faces.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first,
                                           uint16_t(first + 2), uint16_t(first + 3)});
  }
  part->setVertices(vertices);
}

CMaterial textureMaterial(const std::string& texture) {
  CMaterial m;
  m.base.flags = 13;
  strncpy(m.base.name, texture.c_str(), sizeof m.base.name - 1);
  return m;
}

SSmbModel makeCrateModel(int frames, const std::string& bodyTexture, const std::string& lidTexture) {
  SSmbModel model;
  model.materials = {textureMaterial(bodyTexture), textureMaterial(lidTexture)};
  SSmbPart body;
  body.name = "body";
  body.material = 0;
  addBlock(&body, CVector(-1, 0, -1), CVector(1, 1.6f, 1));
  SSmbPart lid;
  lid.name = "lid";
  lid.material = 1;
  // Modelled about its hinge: the key frames place it on the body's top back edge.
  addBlock(&lid, CVector(-1.05f, 0, 0), CVector(1.05f, 0.2f, 2.1f));
  model.parts = {body, lid};
  SSmbCollisionMesh hull;
  hull.name = "hull";
  hull.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-1, 1.6f, -1}, {1, 1.6f, -1}, {1, 1.6f, 1}, {-1, 1.6f, 1}};
  hull.faces = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};  // floor facing down, top facing up
  model.collisionMeshes = {hull};
  model.box = CBoundingBox3D{{-1.05f, 0, -1.05f}, {1.05f, 3.7f, 1.05f}};
  model.frameCount = frames;
  if (frames > 1) {
    model.partTree = {-1, 0, -1};
    for (int f = 0; f < frames; f++) {
      float angle = -0.5f * 3.14159265f * float(f) / float(frames - 1);  // lid swings up about x
      SSmbKey still;
      SSmbKey hinge;
      hinge.rotation = CQuaternion{std::cos(angle / 2), std::sin(angle / 2), 0, 0};
      hinge.translation = CVector(0, 1.6f, -1.05f);
      model.keys.push_back({still, hinge, still});
    }
  }
  return model;
}

}  // namespace tools
