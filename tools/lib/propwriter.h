// Property blocks of doors and emitters for mission files, as the game's own save writes them at
// the latest versions (the base properties first).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tools {

struct SDoorBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float heading = 0;
  std::string modelName = "crate";
  int doorType = 0;
  std::string openEvent = "defaultDoorOpen";
  std::string closeEvent = "defaultDoorClose";
  float maxParam = 1;
  float openSpeed = 0.25f, closeSpeed = 0.5f;
  float autoClose = 3;
  int autoOpen = 1;
  int oneShot = 0;  // 1: opens once and stays open
  // The open rules: a condition and its action each.
  std::vector<std::pair<std::string, std::string>> openRules;
};

struct SEmitterBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  int emitterType = 21;
  std::string eventOn = "none", eventOff = "none";
  int active = 1;  // 0: off until eventOn holds
  float minEmitTime = 0, maxEmitTime = 0;
  int periodicFlag = 0;
  float minWaitTime = 0, maxWaitTime = 0;
  std::string fxName = "manhole_steam.fx";
  // Aim and spread of what the emitter throws, its box and its bolts' widths.
  float heading = 0;
  float sizeX = 1, sizeY = 1, sizeZ = 1;
  float emitPeriod = 0.1f;
  float bloodVel = 1;  // launch speed along the emitter's forward axis
  float spread = 1;    // degrees
  float lightningSize1 = 2, lightningSize2 = 2;
  float soundRadius = 50;  // how far its sound carries
  float FFSize = 0.4f;     // size of each piece it throws
  float lifeTimer = 3;     // seconds each piece lives
};

std::string buildDoorBlock(const SDoorBlock& d);
std::string buildEmitterBlock(const SEmitterBlock& e);

}  // namespace tools
