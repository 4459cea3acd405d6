// Property blocks of the level's hostile machines - environment obstacles and turrets - and of
// the way points drones patrol between, as the game's own save writes them at the latest
// versions; and small models for them: drones of a body and two fins, turrets of a base, a barrel
// part and its broken counterpart.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/smbwriter.h"

namespace tools {

struct SEnvTurretBlock {
  std::string name;
  float x = 0, y = 0, z = 0, heading = 0;
  std::string modelName = "gun_turret.smf";
  float alertDistance = 30;
  float fireRate = 0;
  float fireOnTime = 0, fireOffTime = 0;
  float hitPoints = 100;
  int type = 0;
  float damageStrength = 100;
};

struct SEnvObstacleBlock {
  std::string name;
  float x = 0, y = 0, z = 0, heading = 0;
  std::string modelName;
  int obstacleType = 0;
  std::vector<std::string> pathPoints;  // actor names
  float speed = 5;
  int randomStart = 0;
  float laserOnTime = 0, laserOffTime = 0;
  float alertDistance = 10;
  float hitpoints = 5;
  std::string targetActor;  // empty: none
  float damageStrength = -1;
};

std::string buildEnvTurretBlock(const SEnvTurretBlock& t);
std::string buildEnvObstacleBlock(const SEnvObstacleBlock& o);
std::string buildWayPointBlock(const std::string& name, float x, float y, float z);

// A drone: a body block with a fin either side, parts "body", "finL" and "finR".
SSmbModel makeDroneModel(const std::string& texture = "");
// A turret: a base block and a barrel pointing along +z under intactName, and a squashed barrel
// under brokenName.
SSmbModel makeTurretModel(const std::string& intactName, const std::string& brokenName,
                          const std::string& texture = "");
// A flat quad flash in front of the origin, part "flash".
SSmbModel makeFlashModel(const std::string& texture = "");

}  // namespace tools
