// Property blocks of camera paths, platforms, elevators and light bulbs for mission files, as the game's own
// save writes them at the latest versions (the base properties first).
#pragma once

#include <string>
#include <vector>

namespace tools {

struct SCameraPathKey {
  float duration = 1;
  float x = 0, y = 0, z = 0;
  float pitch = 0, heading = 0, bank = 0;
  float focalLength = 28;
  float tension = 0, easeIn = 0, easeOut = 0;
};

struct SCameraPathBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  std::vector<SCameraPathKey> keys;
};

struct SPlatformBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  std::string modelName = "question.smf";
  std::string toStartEvent, toEndEvent, stopEvent, startEvent;
  std::string startSound, stopSound, activeSound;
  int state = 0;
  float param = 0;
  float forwardMovementRate = 1, backwardMovementRate = 1;
  int groundType = 0;
  int oneShot = 0;
  float goalParam = 0, currentMovementRate = 0;  // the move under way
  std::string movingEvent;
  float processRadius = 70;
  std::string pathActor;  // empty for none
};

struct SElevatorBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  int elevatorType = 0;
  int groundType = 5;
  int callSwitchLocation[10] = {};
  int startingFloor = 0;
  int physicalBaseLevel = -1;
};

struct SLiteBulbBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  std::string modelName = "question.smf";
  std::string loopWavName;
  int isTransparent = 1;
  int lightState = 0;
  std::string liteOnWavName, liteOffWavName, liteOnEvent, liteOffEvent;
  float offsetX = 0, offsetY = 0, offsetZ = 0;
  std::string lightTexture = "ar_litehalo2.tif";
  int lightEmitLight = 1;
  float lightRadius = 22;
  int drawModel = 1;
  unsigned lightColor = 0x808080;
};

std::string buildCameraPathBlock(const SCameraPathBlock& p);
std::string buildPlatformBlock(const SPlatformBlock& p);
std::string buildElevatorBlock(const SElevatorBlock& e);
std::string buildLiteBulbBlock(const SLiteBulbBlock& b);

}  // namespace tools
