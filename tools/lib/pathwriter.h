// Property blocks of camera paths, platforms and elevators for mission files, as the game's own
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

std::string buildCameraPathBlock(const SCameraPathBlock& p);
std::string buildPlatformBlock(const SPlatformBlock& p);
std::string buildElevatorBlock(const SElevatorBlock& e);

}  // namespace tools
