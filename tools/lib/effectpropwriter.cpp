/*
 * Turns plain structs into the text blocks of a mission file, one builder for each actor class. A
 * builder opens with a header made from the placement, adds a line per property through the
 * blocktext helpers and closes with a footer naming the same class and actor. The builders share
 * no state and check no values, so what the caller sets goes straight into the text. Keys with no
 * matching struct field get literals.
 */
#include "tools/lib/effectpropwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

namespace {

std::string header(const char* className, const SPlacement& at) {
  return blockHeader(className, at.name, at.x, at.y, at.z, at.heading);
}

std::string footer(const char* className, const SPlacement& at) {
  return std::string("} ") + className + " " + blockQuoted(at.name) + "\n";
}

// Joins the components with bare commas, so a size stays one value on one property line.
std::string vector3(float x, float y, float z) {
  return blockNumber(x) + "," + blockNumber(y) + "," + blockNumber(z);
}

}  // namespace

std::string buildDecalBlock(const SDecalBlock& d) {
  std::string out = header("CDecal", d.at);
  // The key takes three components but the struct holds two, so the third is fixed: a default
  // decal gives 4, 4 and 0.1.
  out += blockLine(vector3(d.width, d.height, 0.1f), "DecalSize");
  out += blockLine(blockQuoted(d.texture), "DecalTexture");
  out += blockLine(blockNumber(d.opacity), "opacity");
  out += blockLine(std::to_string(d.transparentFlag), "transparentFlag");
  out += blockLine(std::to_string(d.doubleSided), "doubleSided");
  return out + footer("CDecal", d.at);
}

std::string buildFlameBlock(const SFlameBlock& f) {
  std::string out = header("CFlame", f.at);
  out += blockLine(vector3(f.width, f.height, f.depth), "flameSize");
  out += blockLine(std::to_string(f.whichFlame), "whichFlame");
  out += blockLine(blockNumber(f.globeScalar), "globeScalar");
  out += blockLine("\"\"", "onEvent");  // the lighting condition
  out += blockLine("\"\"", "onEvent");  // the extinguishing one, under the same key
  // From here on, keys without a struct field hold the same literal in every flame block, whatever
  // the caller sets.
  out += blockLine("1", "flameState");
  out += blockLine(blockNumber(f.intensity), "intensity");
  out += blockLine(blockNumber(f.randomness), "randomness");
  out += blockLine("0", "burnHero");
  out += blockLine("0", "burnEnemy");
  out += blockLine("4", "lifeSpan");
  out += blockLine("0", "age");
  out += blockLine("1", "smoking");
  out += blockLine(std::to_string(f.perpetual), "perpetual");
  out += blockLine(std::to_string(f.playSound), "playSound");
  out += blockLine("0", "castShadows");
  return out + footer("CFlame", f.at);
}

std::string buildFliesBlock(const SFliesBlock& f) {
  std::string out = header("CFlies", f.at);
  out += blockLine(blockQuoted(f.loopWavName), "loopWavName");
  out += blockLine(blockQuoted(f.texture), "flyTex");
  out += blockLine(std::to_string(f.flyCount), "flyCount");
  // One size serves all three axes: the default 2.5 is written three times.
  out += blockLine(vector3(f.size, f.size, f.size), "size");
  return out + footer("CFlies", f.at);
}

std::string buildSpiralRailBlock(const SSpiralRailBlock& r) {
  std::string out = header("CRail", r.at);
  out += blockLine("2", "type");
  out += blockLine("0", "pointCount");  // the points are generated at setup
  out += blockLine("0.5", "friction");
  out += blockLine(blockNumber(r.radius), "spiralRadius");
  out += blockLine(blockNumber(r.unitHeight), "spiralUnitHeight");
  // turns is a float, so it goes through blockNumber and not std::to_string, although the key
  // speaks of a count.
  out += blockLine(blockNumber(r.turns), "spiralUnitCount");
  out += blockLine(std::to_string(r.clockwise), "spiralClockwise");
  out += blockLine("0", "splineTension");
  out += blockLine("0", "renderMe");
  out += blockLine("0", "interactType");
  return out + footer("CRail", r.at);
}

std::string buildBarrierBlock(const SBarrierBlock& b) {
  std::string out = header("CBarrier", b.at);
  out += blockLine(vector3(b.width, b.height, b.depth), "size");
  // Written even when the class list is empty, so the block always has both keys.
  out += blockLine(blockQuoted(b.blockedClasses), "effectClassNameList");
  return out + footer("CBarrier", b.at);
}

}  // namespace tools
