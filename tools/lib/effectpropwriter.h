// Property blocks of the placed effect actors and markers for mission files (decals, flames,
// flies, rails, barriers), as the game's own save writes them at the latest versions.
#pragma once

#include <string>

namespace tools {

struct SPlacement {
  std::string name;
  float x = 0, y = 0, z = 0;
  float heading = 0;
};

struct SDecalBlock {
  SPlacement at;
  float width = 4, height = 4;
  std::string texture = "HEADLITE.RAW";
  float opacity = 0.8f;
  int transparentFlag = 0, doubleSided = 0;
};

struct SFlameBlock {
  SPlacement at;
  float width = 1, height = 2, depth = 1;
  int whichFlame = 0;
  float globeScalar = 0;
  float intensity = 1, randomness = 0.05f;  // the light's radius scale and its largest change a frame
  int perpetual = 1;
  int playSound = 0;
};

struct SFliesBlock {
  SPlacement at;
  std::string loopWavName;  // empty: silent
  std::string texture = "bzzzzt.tif";
  int flyCount = 10;
  float size = 2.5f;
};

// A generated spiral rail.
struct SSpiralRailBlock {
  SPlacement at;
  float radius = 5, unitHeight = 5, turns = 4;
  int clockwise = 0;
};

struct SBarrierBlock {
  SPlacement at;
  float width = 5, height = 5, depth = 5;
  std::string blockedClasses;  // a class expression; empty blocks every actor
};

std::string buildDecalBlock(const SDecalBlock& d);
std::string buildFlameBlock(const SFlameBlock& f);
std::string buildFliesBlock(const SFliesBlock& f);
std::string buildSpiralRailBlock(const SSpiralRailBlock& r);
std::string buildBarrierBlock(const SBarrierBlock& b);

}  // namespace tools
