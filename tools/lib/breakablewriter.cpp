/*
 * Writes the property block of one breakable and builds a model out of axis-aligned blocks. The
 * block is a single run of appended lines: the shared header, the breakable's own values with a
 * nested box-body section among them, then the closing line. Some values are constants here and
 * cannot be set through the struct. The model builder works separately, turning a list of parts
 * and a list of texture names into parts and materials.
 */
#include "tools/lib/breakablewriter.h"

#include "tools/lib/blocktext.h"
#include "tools/lib/smbcrate.h"

namespace tools {

namespace {

// Takes a reference to an array of exactly three floats, so an array of another length does not
// compile.
std::string vector3(const float (&v)[3]) {
  return blockNumber(v[0]) + "," + blockNumber(v[1]) + "," + blockNumber(v[2]);
}

// The state of a box body that was never set up: setup sets it up from the weight.
const char* const kUnsetBox =
    "\t{ // simBox\n"
    "\t\tboxVersion\n\t\t1\n\t\tboxStateInfo\n"
    "\t\t0.000000,0.000000,0.000000\n\t\t0.000000,0.000000,0.000000\n\t\t0.000000,0.000000,0.000000\n"
    "\t\t0.000000\n"
    "\t\t0.000000,0.000000,0.000000\n\t\t0.000000,0.000000,0.000000\n"
    "\t\t-1\n"
    "\t}\n";

}  // namespace

std::string buildBreakableBlock(const SBreakableBlock& b) {
  std::string out = blockHeader("CBreakable", b.name, b.x, b.y, b.z, b.heading);
  out += blockLine(blockQuoted(b.modelName), "modelName");
  out += blockLine(blockNumber(b.weightInPounds), "weightInPounds");
  out += blockLine(blockQuoted(b.loopWavName), "loopWavName");
  out += blockLine(std::to_string(b.groundType), "groundType");
  // Appended without blockLine because the text already carries its own tabs and line ends and
  // spans many lines.
  out += kUnsetBox;
  out += blockLine("1", "plotInShadowFlag");
  out += blockLine(std::to_string(b.collisionFlag), "collisionFlag");
  out += blockLine(blockQuoted(b.hitSound), "hitSound");
  out += blockLine(blockQuoted(b.breakWavName), "breakWavName");
  out += blockLine(blockQuoted(b.breakEvent), "breakEvent");
  out += blockLine(std::to_string(b.canBreak), "canBreak");
  out += blockLine(blockQuoted(b.brokeEvent), "brokeEvent");
  out += blockLine(blockNumber(b.hitPoints), "hitPoints");
  out += blockLine(std::to_string(b.anchored), "anchored");
  out += blockLine(blockNumber(b.ignoreDamageThreshold), "ignoreDamageThreshold");
  out += blockLine(blockNumber(b.explosiveForce), "explosiveForce");
  out += blockLine("0", "debrisColorAlpha");  // made opaque at setup
  out += blockLine(std::to_string(b.debrisRed), "debrisColorRed");
  out += blockLine(std::to_string(b.debrisGreen), "debrisColorGreen");
  out += blockLine(std::to_string(b.debrisBlue), "debrisColorBlue");
  out += blockLine(std::to_string(b.aimAtMe), "aimAtMe");
  out += blockLine(std::to_string(b.blockLineOfSight), "blockLineOfSight");
  out += blockLine(vector3(b.velocity), "myVelocity");
  out += blockLine(vector3(b.spin), "myAngVel");
  out += blockLine(std::to_string(b.breakByPiece), "breakByPiece");
  out += blockLine("0", "transparentFlag");
  out += blockLine(std::to_string(b.requiresKick), "requiresKick");
  out += blockLine(std::to_string(b.containsOil), "containsOil");
  out += blockLine(std::to_string(b.shatterFromCollision), "shatterFromCollision");
  out += blockLine("0", "break animation");
  out += blockLine(blockNumber(b.explosiveRadius), "explosiveRadius");
  out += blockLine(std::to_string(b.moveUpWard), "moveUpWard");
  out += blockLine(blockNumber(b.waitToExplodeTime), "waitToExplodeTime");
  out += blockLine(blockQuoted(b.burntTexture), "burnt texture");
  // Must repeat the class and name that blockHeader wrote at the top of the block.
  out += "} CBreakable " + blockQuoted(b.name) + "\n";
  return out;
}

SSmbModel makeBreakableModel(const std::vector<SBreakablePart>& parts, const std::vector<std::string>& textures) {
  SSmbModel model;
  // Materials keep the order of the texture names, so a part's material is an index into textures:
  // 1 means the second name. The index is not checked here.
  for (const std::string& texture : textures) model.materials.push_back(textureMaterial(texture));
  bool first = true;
  for (const SBreakablePart& p : parts) {
    SSmbPart part;
    part.name = p.name;
    part.material = p.material;
    addBlock(&part, p.box.min, p.box.max);
    model.parts.push_back(part);
    // The first part's box replaces the model's initial one instead of extending it, so nothing
    // but the parts counts: parts from y 2 to 3 and y 5 to 6 give a box from 2 to 6.
    if (first) model.box = p.box;
    else extendBoxByBox(&model.box, &p.box);
    first = false;
  }
  return model;
}

}  // namespace tools
