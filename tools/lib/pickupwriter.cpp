/*
 * Builds the text blocks of pickups and the sentry turret from a placement and a few values of
 * their own. Each builder first creates a CCNumbers object, then joins header(), its own
 * properties in a fixed order and footer(). Header and footer must be given the same class name
 * and placement, since both write them into the block.
 */
#include "tools/lib/pickupwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

namespace {

std::string header(const char* className, const SPlaced& at) {
  return blockHeader(className, at.name, at.x, at.y, at.z, at.heading);
}
std::string footer(const char* className, const SPlaced& at) {
  return std::string("} ") + className + " " + blockQuoted(at.name) + "\n";
}
std::string intLine(int32_t v, const char* description) { return blockLine(std::to_string(v), description); }

}  // namespace

std::string buildPowerupBlock(const SPlaced& at, int32_t kind, const std::string& event, const std::string& model) {
  CCNumbers numbers;
  std::string out = header("CPowerup", at);
  out += intLine(kind, "pickupType");
  out += blockLine(blockQuoted(event), "pickupEvent");
  out += blockLine(blockQuoted(model), "modelName");
  return out + footer("CPowerup", at);
}

std::string buildDroneBlock(const SPlaced& at, int32_t droneType) {
  // The return expression is worked out in full before this object is destroyed, so it is alive
  // while header() formats the position too.
  CCNumbers numbers;
  return header("CDrone", at) + intLine(droneType, "droneType") + footer("CDrone", at);
}

std::string buildWeapContainerBlock(const SPlaced& at, int32_t powerupKind) {
  CCNumbers numbers;
  return header("CWeapContainer", at) + intLine(powerupKind, "PowerupType") + footer("CWeapContainer", at);
}

std::string buildMineBlock(const SPlaced& at, float damageStrength, const std::string& model) {
  CCNumbers numbers;
  return header("CMine", at) + blockLine(blockQuoted(model), "modelName") +
         blockLine(blockNumber(damageStrength), "damageStrength") + footer("CMine", at);
}

std::string buildAmmoBlock(const SPlaced& at, int32_t ammoCount, int32_t ammoType, const std::string& weaponClass,
                           const std::string& model) {
  // The arguments come in another order than the properties: model and weapon class are written
  // ahead of count and type.
  CCNumbers numbers;
  return header("CAmmo", at) + blockLine(blockQuoted(model), "modelName") +
         blockLine(blockQuoted(weaponClass), "weaponClassName") + intLine(ammoCount, "ammoCount") +
         intLine(ammoType, "ammoType") + footer("CAmmo", at);
}

std::string buildTurretBlock(const STurretBlock& t) {
  CCNumbers numbers;
  std::string out = header("CTurret", t.at);
  // The label here is "Model file", unlike the modelName of the other blocks.
  out += blockLine(blockQuoted(t.modelName), "Model file");
  // The target goes through actorPointerLine() and not blockQuoted(), because an empty string here
  // means no actor and not an empty text.
  out += actorPointerLine(t.target, "target");
  out += intLine(t.ammoCount, "ammoCount");
  out += blockLine(blockNumber(t.hitPoints), "hitPoints");
  out += intLine(t.turretClass, "turretClass");
  out += intLine(t.targettingParam, "turretTargettingParam");
  out += blockLine(blockNumber(t.maxPitch), "maxPitch");
  out += blockLine(blockNumber(t.minPitch), "minPitch");
  out += blockLine(blockNumber(t.maxHeading), "maxHeading");
  out += blockLine(blockNumber(t.minHeading), "minHeading");
  out += blockLine(blockNumber(t.range), "range");
  out += blockLine(blockNumber(t.fireRate), "fireRate");
  out += blockLine(blockNumber(t.damage), "damage");
  out += intLine(t.maxAmmoCount, "maxAmmoCount");
  return out + footer("CTurret", t.at);
}

}  // namespace tools
