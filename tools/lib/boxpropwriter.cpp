/*
 * Turns plain structs into the text of one actor's property block, and builds a textured box model
 * in memory. The block builders share one pattern: the common header, then the actor's own values
 * one to a line, then a footer repeating the class and name. The order of the lines is the order
 * of the calls, not that of the struct's fields. makeBoxModel stands apart from the blocks and
 * shares no state with them.
 */
#include "tools/lib/boxpropwriter.h"

#include <cstring>

#include "tools/lib/blocktext.h"

namespace tools {

namespace {

std::string vectorText(float x, float y, float z) { return blockNumber(x) + "," + blockNumber(y) + "," + blockNumber(z); }

std::string footer(const char* className, const std::string& name) {
  return std::string("} ") + className + " " + blockQuoted(name) + "\n";
}

}  // namespace

std::string buildBoxActorBlock(const SBoxActorBlock& b) {
  std::string out = blockHeader("CBoxActor", b.name, b.x, b.y, b.z, 0);
  out += blockLine(blockQuoted(b.modelName), "modelName");
  out += blockLine(blockNumber(b.weightInPounds), "weightInPounds");
  out += blockLine(std::to_string(b.groundType), "groundType");
  out += blockLine(std::to_string(b.collisionFlag), "collisionFlag");
  return out + footer("CBoxActor", b.name);
}

std::string buildItemBlock(const SItemBlock& item) {
  std::string out = blockHeader("CItem", item.name, item.x, item.y, item.z, 0);
  out += blockLine(blockQuoted(item.modelName), "modelName");
  out += actorPointerLine(item.carriedByActor, "carriedByActor");
  out += blockLine(blockNumber(item.opacity), "opacity");
  out += blockLine(std::to_string(item.isLit), "isLit");
  out += blockLine(std::to_string(item.canDrop), "canDrop");
  return out + footer("CItem", item.name);
}

std::string buildGlassBlock(const SGlassBlock& g) {
  std::string out = blockHeader("CGlass", g.name, g.x, g.y, g.z, 0);
  // The pane's thickness is fixed at 0.1, so the default 4 by 4 pane gives 4,4,0.1.
  out += blockLine(vectorText(g.width, g.height, 0.1f), "glassSize");
  out += blockLine(blockQuoted(g.glassTexture), "glassTexture");
  out += blockLine(blockNumber(g.opacity), "opacity");
  out += blockLine(std::to_string(g.shattered), "shattered");
  out += blockLine(blockQuoted(g.breakEvent), "breakEvent");
  out += blockLine(std::to_string(g.mirrorFlag), "mirrorFlag");
  out += blockLine(blockQuoted(g.breakableCondition), "breakableCondition");
  out += blockLine(blockQuoted(g.breakWavName), "breakWavName");
  out += blockLine(blockNumber(g.glowBias), "glowBias");
  out += blockLine(blockNumber(g.glowScale), "glowScale");
  out += blockLine(blockQuoted(g.glowTexture), "glowTexture");
  out += blockLine(blockNumber(g.glowScaleY), "glowScaleY");
  out += blockLine(blockNumber(g.glowOpacity), "glowOpacity");
  out += blockLine(std::to_string(g.reflectInEditor), "reflectInEditor");
  return out + footer("CGlass", g.name);
}

SSmbModel makeBoxModel(float width, float height, float depth, const std::string& texture) {
  SSmbModel model;
  CMaterial m;
  m.base.flags = 13;
  strncpy(m.base.name, texture.c_str(), sizeof m.base.name - 1);
  model.materials = {m};
  SSmbPart part;
  part.name = "box";
  part.material = 0;
  const CVector lo(-width / 2, 0, -depth / 2), hi(width / 2, height, depth / 2);
  // One face at a time so that each has its own normal: +x, -x, +y, -y, +z, -z.
  const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::vector<SVertex> vertices;
  std::vector<uint16_t> faces;
  for (int f = 0; f < 6; f++) {
    // Faces come in pairs, the even one on the high side: f = 3 gives axis 1 and the low side,
    // which is -y and must agree with n[3].
    const int axis = f / 2;
    const bool high = (f % 2) == 0;
    // a and b follow axis in cyclic order, so a x b points along +axis: for axis 1 (y) they are z
    // and x. The winding chosen below relies on this.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const uint16_t base = uint16_t(vertices.size());
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; k++) {
      float p[3];
      // Indexing from &hi.x needs CVector to keep x, y and z next to each other in that order.
      p[axis] = high ? (&hi.x)[axis] : (&lo.x)[axis];
      // k walks round the face as (lo,lo), (hi,lo), (hi,hi), (lo,hi) in a and b, in step with uv,
      // so the texture covers the face once.
      p[a] = (k == 1 || k == 2) ? (&hi.x)[a] : (&lo.x)[a];
      p[b] = (k >= 2) ? (&hi.x)[b] : (&lo.x)[b];
      vertices.push_back(SVertex{p[0], p[1], p[2], n[f][0], n[f][1], n[f][2], uv[k][0], uv[k][1]});
    }
    // Counter-clockwise seen from outside.
    if (high)
      faces.insert(faces.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
    else
      faces.insert(faces.end(), {base, uint16_t(base + 2), uint16_t(base + 1), base, uint16_t(base + 3), uint16_t(base + 2)});
  }
  part.setVertices(vertices);
  part.faces = faces;
  model.parts = {part};
  model.box = part.box;
  return model;
}

}  // namespace tools
