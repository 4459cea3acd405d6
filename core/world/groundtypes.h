// Ground types: the surface type (0..18) that collision parts and breakers carry and collision
// hits report; footsteps, impacts and decals choose their sounds and looks by it.
#pragma once

#include <cstdint>

enum : int32_t {
  kGroundDefault = 0,
  kGroundNone = 1,
  kGroundConcrete = 2,
  kGroundDirt = 3,
  kGroundGrass = 4,
  kGroundMetal = 5,
  kGroundWater = 6,
  kGroundWood = 7,
  kGroundMarble = 8,
  kGroundMud = 9,
  kGroundCarpet = 10,
  kGroundBlood = 11,
  kGroundGlass = 12,
  kGroundGravel = 13,
  kGroundLeaves = 14,
  kGroundBrick = 15,
  kGroundFlesh = 16,
  kGroundSnow = 17,
  kGroundRail = 18,
  kGroundTypeCount = 19,
};

// The two-letter footstep code; any value outside 1..18 gives "df".
const char* getGroundFootstepCode(int32_t type);
// The type's name; any value outside 0..18 gives "DEFAULT".
const char* getGroundTypeName(int32_t type);
