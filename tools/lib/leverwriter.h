// Property blocks of levers and switches for mission files, as the game's own save writes them at
// the latest versions (the base properties first), and a small keypad model with its "screen".
#pragma once

#include <string>

#include "tools/lib/smbwriter.h"

namespace tools {

struct SLeverBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float heading = 0;
  std::string modelName = "question.smf";
  std::string onEvent, offEvent;
  std::string sound = "lever-metal.wav";
  float param = 0;
  int momentaryFlag = 1;
  std::string linkedLever;  // empty for none
  int moving = 0;
  float moveToPct = 0;
};

struct SSwitchBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float heading = 0;
  std::string modelName = "keypad.smf";
  int switchType = 2;
  int controlType = 1;
  std::string connectedGroupName;
  std::string switchOnEvent, switchOffEvent;
  int switchState = 0;
  std::string doors[4];  // empty for none
  std::string elevator;
  int callFloorNum = 0;
};

std::string buildLeverBlock(const SLeverBlock& l);
std::string buildSwitchBlock(const SSwitchBlock& s);
// A wall box with a thin panel in front of it: parts "body" and "screen".
SSmbModel makeKeypadModel(const std::string& bodyTexture = "", const std::string& screenTexture = "");

}  // namespace tools
