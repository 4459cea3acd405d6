// Property blocks of guns for mission files, as the game's own save writes them: the base
// properties first, then the weapon's keys and, from layout 2, the gun's kind and custom flag.
#pragma once

#include <string>

namespace tools {

struct SGunBlock {
  std::string name;
  int version = 2;  // layout 1 ends after the weapon's keys
  float x = 0, y = 0, z = 0;
  float heading = 0;
  std::string modelName = "MAC10.smf";
  std::string carriedByActor;  // empty for none
  int weaponState = 0;
  int ammoCount = 20;
  int ammoType = 0;
  float simTimer = 0;
  float fireRate = 1;
  int canAttachLight = 0;
  int gunType = 0;
  int isCustomGun = 0;
};

std::string buildGunBlock(const SGunBlock& g);

}  // namespace tools
