#include "tools/mkdemo/boxprops.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/boxpropwriter.h"
#include "tools/lib/triggerwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/textures.h"

namespace {

// Pale blue glass with a lighter rim, half see-through.
uint32_t glassTexel(int x, int y) {
  const bool rim = x < 2 || y < 2 || x > 29 || y > 29;
  return rim ? 0xC0E0F0FFu : 0x80A0C8E8u;
}

// Soft diagonal streaks for the reflection overlay.
uint32_t reflectTexel(int x, int y) {
  const int band = (x + y) % 16;
  const uint32_t level = band < 3 ? 0x90u : 0x20u;
  return 0xFF000000u | level << 16 | level << 8 | level;
}

}  // namespace

void addBoxPropDemoActors(tools::SMissionFile& mission) {
  addDemoModel("BOXPROP.SMB", tools::makeBoxModel(2, 1, 2, "CRATEPLANK.TIF"));
  addDemoModel("GEM.SMB", tools::makeBoxModel(0.6f, 0.6f, 0.6f, "WHITE.TIF"));
  if (!addDemoPatternTexture("glasspane.tex", 32, glassTexel) || !addDemoPatternTexture("reflect.tex", 32, reflectTexel))
    fprintf(stderr, "mkdemo: no glass textures\n");
  mission.classes.push_back({"CGlass", 13});
  mission.classes.push_back({"CBoxActor", 40});
  mission.classes.push_back({"CItem", 1});
  // A weighted box held high beside the hero's run; it drops at once onto the hall's floor.
  tools::SBoxActorBlock box;
  box.name = "box01";
  box.x = 3, box.y = 6, box.z = 10;
  box.modelName = "boxprop";
  box.weightInPounds = 40;
  box.groundType = 9;
  mission.actors.push_back({"CBoxActor", box.name, tools::buildBoxActorBlock(box)});
  // Its landing beside the route raises the pane's break event.
  tools::STriggerBlock landing;
  landing.name = "boxLanding";
  landing.x = 3, landing.z = 10;
  landing.width = landing.depth = 4;
  landing.height = 3;
  landing.whoTriggers = 9;
  landing.actorTriggerName = "box*";
  landing.actorTriggerTypes = "CBoxActor";
  landing.triggerType = 2;
  landing.onName = "boxLanded";
  mission.actors.push_back({landing.className, landing.name, tools::buildTriggerBlock(landing)});
  // A pane standing in its frame a unit above the floor: its shards fall off the sill to the floor.
  tools::SGlassBlock pane;
  pane.name = "pane01";
  pane.x = 7, pane.y = 1, pane.z = 6;
  pane.width = 4, pane.height = 3;
  pane.glassTexture = "glasspane.tif";
  pane.breakEvent = "boxLanded";
  pane.breakWavName = "bodypart-ct @ 2.0";
  mission.actors.push_back({"CGlass", pane.name, tools::buildGlassBlock(pane)});
  tools::SGlassBlock mirror = pane;
  mirror.name = "mirror01";
  mirror.x = 13, mirror.y = 0, mirror.z = 8;
  mirror.breakEvent = "";
  mirror.mirrorFlag = 1;
  mirror.opacity = 0.8f;
  mission.actors.push_back({"CGlass", mirror.name, tools::buildGlassBlock(mirror)});
  // A lit item lying loose on the floor, pulsing.
  tools::SItemBlock gem;
  gem.name = "gem01";
  gem.x = 9, gem.y = 0, gem.z = 3;
  gem.modelName = "gem";
  gem.isLit = 1;
  mission.actors.push_back({"CItem", gem.name, tools::buildItemBlock(gem)});
}
