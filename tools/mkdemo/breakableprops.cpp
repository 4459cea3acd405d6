/*
 * Adds a breakable crate to the demo mission, along with its model, two fire effects and the
 * trigger that sets it off. Crate and trigger are joined only by an event name: the trigger raises
 * it and the crate breaks on it. The model goes in first, and without it the mission is left
 * untouched.
 */
#include "tools/mkdemo/breakableprops.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/breakablewriter.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/triggerwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"

namespace {

constexpr int kGroundWood = 7;

// Copies the characters alone, with no closing zero, as the pod files are stored as bytes.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A crate of two planked halves: whole, its broken floor, and four quarters that fly off.
tools::SSmbModel crateModel() {
  // Each box is given by its lowest and highest corner. The broken floor fills heights 0 to 0.3
  // and the four quarters fill 0.3 to 2, so together they take up exactly the whole crate's space;
  // keep the 0.3 equal in all five.
  std::vector<tools::SBreakablePart> parts = {
      {"crate_intact", {{-1, 0, -1}, {1, 2, 1}}, 0},
      {"crate_broken", {{-1, 0, -1}, {1, 0.3f, 1}}, 1},
      {"plank1", {{-1, 0.3f, -1}, {0, 2, 0}}, 0},
      {"plank2", {{0, 0.3f, -1}, {1, 2, 0}}, 0},
      {"plank3", {{-1, 0.3f, 0}, {0, 2, 1}}, 0},
      {"plank4", {{0, 0.3f, 0}, {1, 2, 1}}, 0},
  };
  return tools::makeBreakableModel(parts, {"CRATEPLANK.TIF", "CRATELID.TIF"});
}

// The burning wood and the trail of a lit fuse.
std::string fireFx(const char* name, const char* rate, const char* life) {
  // Only name, rate and life differ between the two effects. The trail doubles the rate and halves
  // the life, so rate times life stays 24: 30 * 0.8 and 60 * 0.4.
  tools::CFxKeyText fx;
  fx.comment(std::string(name) + ": flames licking upwards");
  fx.version(2).numSystems(1);
  fx.system({{"Name", name},
             {"TextureFilename", "SPARK.TIF"},
             {"ShapeType", "0"},
             {"Direction", "0 1 0"},
             {"EmitAngles", "20 180 0"},
             {"Rate", rate},
             {"Speed", "3"},
             {"SpeedVar", "1"},
             {"Life", life},
             {"LifeVar", "0.2"},
             {"StartSize", "0.6"},
             {"EndSize", "0.1"},
             {"StartColor", "255 255 160 60"},
             {"EndColor", "0 200 40 0"},
             {"BlendMode", "1"}});
  return fx.text();
}

}  // namespace

void addBreakableDemoActors(tools::SMissionFile& mission) {
  // Leaves before the class and the actors are added, so the mission never names a crate whose
  // model is absent.
  if (!addDemoModel("BRKCRATE.SMB", crateModel())) return;
  addDemoPodFile("COMMON.POD", "data\\onfire.fx", bytesOf(fireFx("onfire", "30", "0.8")));
  addDemoPodFile("COMMON.POD", "data\\breakableTrail.fx", bytesOf(fireFx("breakableTrail", "60", "0.4")));
  mission.classes.push_back({"CBreakable", 15});
  // The crate in the yard, breaking once its event is raised.
  tools::SBreakableBlock crate;
  crate.name = "crate01";
  crate.x = 12, crate.z = 6;
  crate.modelName = "brkcrate";
  crate.groundType = kGroundWood;
  crate.canBreak = 1;
  // Must match the trigger's onName below, or the crate would not break as the hero passes.
  crate.breakEvent = "crateGo";
  crate.brokeEvent = "crateBroken";
  crate.hitSound = crate.breakWavName = "bodypart-ct";
  crate.debrisRed = 150, crate.debrisGreen = 110, crate.debrisBlue = 60;
  mission.actors.push_back({"CBreakable", crate.name, tools::buildBreakableBlock(crate)});
  // On the hero's route: it raises the event as he runs in.
  tools::STriggerBlock walkBy;
  walkBy.name = "crateTrigger";
  walkBy.x = 5, walkBy.z = 4;
  walkBy.width = walkBy.depth = 4;
  walkBy.triggerType = 2;
  walkBy.onName = "crateGo";
  mission.actors.push_back({walkBy.className, walkBy.name, tools::buildTriggerBlock(walkBy)});
}
