/*
 * Builds a canister model from axis-aligned blocks: a base and a cap with a glass tube between
 * them. The whole and the broken body, the core inside the tube and the tube's panes are separate
 * named parts, and two closed hulls serve as collision meshes. The shared constants keep parts,
 * hulls and the model's box in line with each other.
 */
#include "tools/lib/canistermodel.h"

#include <cmath>
#include <cstdio>

#include "tools/lib/smbcrate.h"

namespace tools {

namespace {

constexpr float kHalf = 0.5f;                      // the base's and cap's half width
constexpr float kBaseTop = 0.3f, kCapBottom = 1.3f, kTop = 1.6f;
constexpr float kTubeRadius = 0.35f;

SSmbPart block(const char* name, uint16_t material, CVector lo, CVector hi) {
  SSmbPart part;
  part.name = name;
  part.material = material;
  addBlock(&part, lo, hi);
  return part;
}

// A closed box of twelve triangles, facing out.
SSmbCollisionMesh hull(const char* name, CVector lo, CVector hi) {
  SSmbCollisionMesh mesh;
  mesh.name = name;
  // The corner's bits choose the high side: 1 for x, 2 for y, 4 for z, so corner 5 is high x, low
  // y, high z. The face list depends on this numbering.
  for (int corner = 0; corner < 8; corner++)
    mesh.vertices.push_back({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
  mesh.faces = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  return mesh;
}

}  // namespace

SSmbModel makeCanisterModel(const std::string& metalTexture, const std::string& glassTexture) {
  SSmbModel model;
  model.materials = {textureMaterial(metalTexture), textureMaterial(glassTexture)};
  SSmbPart intact = block("main_intact", 0, {-kHalf, 0, -kHalf}, {kHalf, kBaseTop, kHalf});
  // The cap joins the same part as the base; main_broken below repeats the base without it.
  addBlock(&intact, {-kHalf, kCapBottom, -kHalf}, {kHalf, kTop, kHalf});
  model.parts.push_back(intact);
  model.parts.push_back(block("main_broken", 0, {-kHalf, 0, -kHalf}, {kHalf, kBaseTop, kHalf}));
  const float glow = kTubeRadius * 0.5f;
  model.parts.push_back(block("break_intact", 1, {-glow, kBaseTop, -glow}, {glow, kCapBottom, glow}));
  // The tube's panes: a ring of thin slabs around the glow.
  for (int i = 0; i < kCanisterModelPieces; i++) {
    // Steps evenly round a full turn from +z, where the first pane stands at x = 0, z = 0.35. The
    // slabs are not turned to follow the ring.
    const float angle = 2.0f * 3.14159265f * float(i) / float(kCanisterModelPieces);
    const float x = kTubeRadius * std::sin(angle), z = kTubeRadius * std::cos(angle);
    char name[16];
    snprintf(name, sizeof name, "piece%02d", i + 1);
    model.parts.push_back(block(name, 1, {x - 0.04f, kBaseTop, z - 0.04f}, {x + 0.04f, kCapBottom, z + 0.04f}));
  }
  model.collisionMeshes = {hull("main_collision", {-kHalf, 0, -kHalf}, {kHalf, kTop, kHalf}),
                           hull("break_collision", {-kTubeRadius, kBaseTop, -kTubeRadius},
                                {kTubeRadius, kCapBottom, kTubeRadius})};
  // Written by hand, not gathered from the parts, so it must grow if a part does; the panes reach
  // at most 0.39 from the axis along x or z, inside 0.5.
  model.box = CBoundingBox3D{{-kHalf, 0, -kHalf}, {kHalf, kTop, kHalf}};
  return model;
}

}  // namespace tools
