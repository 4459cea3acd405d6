/*
 * Builds a gun's mission file block as text: header, property lines in a fixed order, then a
 * closing line with the class and quoted name.
 */
#include "tools/lib/gunwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildGunBlock(const SGunBlock& g) {
  CCNumbers numbers;
  std::string out = blockHeader("CGun", g.name, g.x, g.y, g.z, g.heading);
  out += blockLine(blockQuoted(g.modelName), "modelName");
  out += actorPointerLine(g.carriedByActor, "carriedByActor");
  out += blockLine(std::to_string(g.weaponState), "weaponState");
  out += blockLine(std::to_string(g.ammoCount), "ammoCount");
  out += blockLine(std::to_string(g.ammoType), "ammoType");
  out += blockLine(blockNumber(g.simTimer), "simTimer");
  out += blockLine(blockNumber(g.fireRate), "fireRate");
  out += blockLine(std::to_string(g.canAttachLight), "canAttachLight");
  // version is not written by this function; its one effect is whether these two lines follow
  // canAttachLight.
  if (g.version >= 2) {
    out += blockLine(std::to_string(g.gunType), "gunType");
    out += blockLine(std::to_string(g.isCustomGun), "isCustomGun");
  }
  out += "} CGun " + blockQuoted(g.name) + "\n";
  return out;
}

}  // namespace tools
