// What the hall missions (the bosses' hall, the cargo bay) build their mission files from: a
// boss's block, the standing hero's, and the files a level asks for by its mission's root name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Where a boss stands on a hall's floor.
struct SSpot {
  float x, z;
};

// The block's lines after the model's name that the class's layout adds.
using ExtraLines = std::string (*)();

struct SBoss {
  const char* className;
  int version;  // the class's layout in the mission's table
  const char* name;
  const char* model;
  SSpot spot;
  float heading;
  float hitPoints;
  ExtraLines extra;  // nullptr: none
};

// The motion state lines of a class that keeps its motion by number.
std::string bossMotionState();
// The dog boss's: no guardians to bring back at its death.
std::string dogBossLines();
// The heading that turns a boss at the spot toward the hall's middle (heading 0 faces +z).
float facingMiddle(SSpot s);

std::string buildBossBlock(const SBoss& b);
// The demo hero ("hero", in the demo hero's model) at (x, 0, z) with the given hit points.
std::string buildHallHeroBlock(float hitPoints, float x = 0, float z = 0);

// The map, loading picture and package of the mission with the given root name: its map file
// (data\<root>_map.inf) over a square of the given size in cells of 10 units, its halves in the
// floor pattern, and the loading picture in its own.
bool addHallLevelFiles(const std::string& root, float size, const std::function<uint32_t(int, int)>& floor,
                       const std::function<uint32_t(int, int)>& loading);
