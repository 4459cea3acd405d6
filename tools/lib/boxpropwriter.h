// Property blocks of box actors, items and glass panes for mission files, as the game's own save
// writes them at the latest versions (the base properties first), and a plain box model for them.
#pragma once

#include <string>

#include "tools/lib/smbwriter.h"

namespace tools {

struct SBoxActorBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  std::string modelName = "question.smf";
  float weightInPounds = 0;
  int groundType = 0;
  int collisionFlag = 1;
};

struct SItemBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  std::string modelName = "skully_dome.smf";
  std::string carriedByActor;  // empty: none
  float opacity = 1;
  int isLit = 0;
  int canDrop = 0;
};

struct SGlassBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float width = 4, height = 4;
  std::string glassTexture = "REDSPARK.TIF";
  float opacity = 0.5f;
  int shattered = 0;
  std::string breakEvent;
  int mirrorFlag = 0;
  std::string breakableCondition = "true";
  std::string breakWavName = "shat_glass??.wav@2.0";
  float glowBias = 4, glowScale = 1.25f;
  std::string glowTexture;
  float glowScaleY = 1.25f, glowOpacity = 0.5f;
  int reflectInEditor = 0;
};

std::string buildBoxActorBlock(const SBoxActorBlock& b);
std::string buildItemBlock(const SItemBlock& item);
std::string buildGlassBlock(const SGlassBlock& g);

// A box of the given full size standing on its origin (y from 0 up), centred in x and z.
SSmbModel makeBoxModel(float width, float height, float depth, const std::string& texture = "");

}  // namespace tools
