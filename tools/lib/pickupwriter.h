// Property blocks of the pickups and the sentry turret, as the game's own save writes them at the
// latest versions: powerup (3), drone (1), weapon canister (2), land mine (2), ammunition (1) and
// turret (3).
#pragma once

#include <cstdint>
#include <string>

namespace tools {

struct SPlaced {
  std::string name;
  float x = 0, y = 0, z = 0;
  float heading = 0;
};

std::string buildPowerupBlock(const SPlaced& at, int32_t kind, const std::string& event = "",
                              const std::string& model = "POWERUP.SMF");
std::string buildDroneBlock(const SPlaced& at, int32_t droneType);
std::string buildWeapContainerBlock(const SPlaced& at, int32_t powerupKind);
std::string buildMineBlock(const SPlaced& at, float damageStrength = 10, const std::string& model = "mine.SMF");
std::string buildAmmoBlock(const SPlaced& at, int32_t ammoCount, int32_t ammoType,
                           const std::string& weaponClass = "CGun", const std::string& model = "question.smf");

struct STurretBlock {
  SPlaced at;
  std::string modelName = "turret.dfm";
  std::string target;  // empty: none
  int32_t ammoCount = 0;
  float hitPoints = 10;
  int32_t turretClass = 1;
  int32_t targettingParam = 2;
  float maxPitch = 35, minPitch = -20, maxHeading = -180, minHeading = 180;
  float range = 10, fireRate = 1, damage = 1;
  int32_t maxAmmoCount = 5;
};
std::string buildTurretBlock(const STurretBlock& t);

}  // namespace tools
