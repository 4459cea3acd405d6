/*
 * Turns filled-in pendulum and spinner structs into mission-file text, and builds small box models
 * for such objects. Both block builders start from header(), append one line per property in a
 * fixed order and close with the class and name again. Both model makers list their materials
 * first, shape the parts with cornerBlock(), which refers to a material by its index, and take the
 * model box from partsBox() last, once the parts exist.
 */
#include "tools/lib/pendulumwriter.h"

#include <cmath>
#include <cstring>

#include "tools/lib/blocktext.h"

namespace tools {

namespace {

std::string vectorText(float x, float y, float z) { return blockNumber(x) + "," + blockNumber(y) + "," + blockNumber(z); }

// The common header, placed turned by pitch and heading (the text holds pitch, bank, heading).
std::string header(const char* className, const std::string& name, float x, float y, float z, float pitch,
                   float heading) {
  // The block is first made with heading 0 so that its orient line reads exactly 0,0,0 and can be
  // found and swapped for the turned one. If that line came out in any other form, find() would
  // return npos and replace() would throw.
  std::string out = blockHeader(className, name, x, y, z, 0);
  const std::string unturned = blockLine("0,0,0", "orient");
  out.replace(out.find(unturned), unturned.size(), blockLine(vectorText(pitch, 0, heading), "orient"));
  return out;
}

CMaterial textured(const std::string& texture) {
  CMaterial m;
  m.base.flags = 13;
  // At most one byte less than the field is copied, so a longer texture name is cut short.
  strncpy(m.base.name, texture.c_str(), sizeof m.base.name - 1);
  return m;
}

// A block of eight shared corners: corner k takes hi.x for bit 0, hi.y for bit 1 and hi.z for bit
// 2; each corner's normal points out along the block's diagonal (up for a block of no size).
SSmbPart cornerBlock(const std::string& name, uint16_t material, CVector lo, CVector hi) {
  SSmbPart part;
  part.name = name;
  part.material = material;
  const CVector mid = lo.add(hi).scaled(0.5f);
  std::vector<SVertex> corners;
  for (int k = 0; k < 8; k++) {
    const CVector c((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    CVector n = c.subtract(mid);
    // The test avoids dividing by zero when lo equals hi and the corner sits on the centre. In a
    // cube from -0.5 to 0.5, corner 7 gets about 0.577 in each component.
    n = n.length() > 0 ? n.scaled(1 / n.length()) : CVector(0, 1, 0);
    // The texture coordinates reuse bits 0 and 1, so two corners that differ only in z share
    // theirs.
    corners.push_back(SVertex{c.x, c.y, c.z, n.x, n.y, n.z, float(k & 1), float((k >> 1) & 1)});
  }
  part.setVertices(corners);
  // Two triangles a side, wound counter-clockwise seen from outside.
  part.faces = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  return part;
}

CBoundingBox3D partsBox(const std::vector<SSmbPart>& parts) {
  // Growth starts from the first part's own box, so the list must hold at least one part; both
  // callers pass two.
  CBoundingBox3D box = parts[0].box;
  for (const SSmbPart& p : parts) {
    box.min = CVector(std::fmin(box.min.x, p.box.min.x), std::fmin(box.min.y, p.box.min.y), std::fmin(box.min.z, p.box.min.z));
    box.max = CVector(std::fmax(box.max.x, p.box.max.x), std::fmax(box.max.y, p.box.max.y), std::fmax(box.max.z, p.box.max.z));
  }
  return box;
}

}  // namespace

std::string buildPendulumBlock(const SPendulumBlock& p) {
  std::string out = header("CPendulum", p.name, p.x, p.y, p.z, p.pitch, p.heading);
  out += blockLine(blockQuoted(p.modelName), "modelName");
  out += blockLine(blockQuoted(p.startEvent), "startEvent");
  out += blockLine(std::to_string(p.moving), "moving");
  out += blockLine(blockNumber(p.param), "param");
  out += blockLine(blockNumber(p.maxAngle), "maxAngle");
  out += blockLine(blockQuoted(p.swooshSound), "swooshSound");
  out += blockLine(blockQuoted(p.creak1Sound), "creak1Sound");
  out += blockLine(blockQuoted(p.creak2Sound), "creak2Sound");
  out += blockLine(blockNumber(p.swooshPhaseBias), "swooshPhaseBias");
  out += blockLine(std::to_string(p.killHero), "killHero");
  out += blockLine(std::to_string(p.killEnemy), "killEnemy");
  out += blockLine(blockNumber(p.decay), "decay");
  out += blockLine(blockNumber(p.decayTimer), "decayTimer");
  out += blockLine(std::to_string(p.groundType), "groundType");
  out += blockLine(blockQuoted(p.stopEvent), "stopEvent");
  out += blockLine(std::to_string(p.oneShot), "oneShot");
  out += "} CPendulum " + blockQuoted(p.name) + "\n";
  return out;
}

std::string buildSpinnerBlock(const SSpinnerBlock& s) {
  std::string out = header("CSpinner", s.name, s.x, s.y, s.z, s.pitch, s.heading);
  out += blockLine(blockQuoted(s.modelName), "modelName");
  out += blockLine(vectorText(s.axisX, s.axisY, s.axisZ), "axisOfRotation");
  out += blockLine(std::to_string(s.axisOfRotationType), "axisOfRotationType");
  out += blockLine(blockNumber(s.rpm), "rpm");
  out += blockLine(blockQuoted(s.loopWavName), "loopWavName");
  out += blockLine(std::to_string(s.groundType), "groundType");
  out += blockLine(std::to_string(s.plotInShadowFlag), "plotInShadowFlag");
  out += blockLine(std::to_string(s.collisionFlag), "collisionFlag");
  out += blockLine(std::to_string(s.isTransparent), "isTransparent");
  out += blockLine(blockQuoted(s.rotateItCondition), "rotateItCondition");
  out += blockLine(std::to_string(s.emitLight), "emitLight");
  out += blockLine(blockQuoted(s.spotTex), "spotTex");
  // The direction is a constant, as SSpinnerBlock has no field for it.
  out += blockLine(vectorText(1, 0, 0), "spotDir");
  out += blockLine(blockNumber(s.spotFOV), "spotFOV");
  out += blockLine(std::to_string(s.blendMode), "blendMode");
  out += "} CSpinner " + blockQuoted(s.name) + "\n";
  return out;
}

SSmbModel makePendulumModel(float length, const std::string& texture) {
  SSmbModel model;
  model.materials = {textured(texture)};
  // The bob is a quarter of the length, capped at 1.5. Length 4 gives 1, with the rod from y = -3
  // to 0 and the bob from -4 to -3. Length 0 leaves a bob of no size, whose corners take the
  // upward normal.
  const float bob = std::fmin(1.5f, length * 0.25f);
  model.parts = {cornerBlock("rod", 0, CVector(-0.1f, bob - length, -0.1f), CVector(0.1f, 0, 0.1f)),
                 cornerBlock("bob", 0, CVector(-bob * 0.5f, -length, -bob * 0.5f), CVector(bob * 0.5f, bob - length, bob * 0.5f))};
  model.box = partsBox(model.parts);
  return model;
}

SSmbModel makeBeaconModel(const std::string& baseTexture, const std::string& lampTexture) {
  SSmbModel model;
  model.materials = {textured(baseTexture), textured(lampTexture)};
  // The second argument is an index into model.materials, so the base wears baseTexture and the
  // lamp lampTexture. The lamp starts at z = 0.5, on the base's front face, and the joint box runs
  // from z = -0.5 to 1.2.
  model.parts = {cornerBlock("base", 0, CVector(-0.5f, -0.5f, -0.5f), CVector(0.5f, 0.5f, 0.5f)),
                 cornerBlock("lamp", 1, CVector(-0.3f, -0.3f, 0.5f), CVector(0.3f, 0.3f, 1.2f))};
  model.box = partsBox(model.parts);
  return model;
}

}  // namespace tools
