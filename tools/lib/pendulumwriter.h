// Property blocks of pendulums and spinners for mission files, as the game's own save writes them
// at the latest versions (the base properties first), and small models for them: a bob on a rod
// hanging below its origin, and a beacon lamp on a base.
#pragma once

#include <string>

#include "tools/lib/smbwriter.h"

namespace tools {

struct SPendulumBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float pitch = 0, heading = 0;
  std::string modelName = "question.smf";
  std::string startEvent = "true";
  int moving = 1;
  float param = 0.5f;
  float maxAngle = 0.5235988f;
  std::string swooshSound, creak1Sound, creak2Sound;
  float swooshPhaseBias = 0;
  int killHero = 0, killEnemy = 0;
  float decay = 0, decayTimer = 0;
  int groundType = 0;
  std::string stopEvent = "none";
  int oneShot = 0;
};

struct SSpinnerBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float pitch = 0, heading = 0;
  std::string modelName = "question.smf";
  float axisX = 0, axisY = 1, axisZ = 0;
  int axisOfRotationType = 0;
  float rpm = 0;
  std::string loopWavName;
  int groundType = 0;
  int plotInShadowFlag = 1;
  int collisionFlag = 1;
  int isTransparent = 0;
  std::string rotateItCondition;
  int emitLight = 0;
  std::string spotTex = "default_light.tif";
  float spotFOV = 28;
  int blendMode = 1;
};

std::string buildPendulumBlock(const SPendulumBlock& p);
std::string buildSpinnerBlock(const SSpinnerBlock& s);

// A rod of the given length hanging from the origin with a bob at its foot: the model box runs
// from y = -length to 0.
SSmbModel makePendulumModel(float length, const std::string& texture = "");
// A base block with a lamp block out in front (+z), so that its turn shows.
SSmbModel makeBeaconModel(const std::string& baseTexture = "", const std::string& lampTexture = "");

}  // namespace tools
