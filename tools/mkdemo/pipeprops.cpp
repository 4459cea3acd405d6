#include "tools/mkdemo/pipeprops.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/breakablewriter.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/pipewriter.h"
#include "tools/lib/triggerwriter.h"
#include "tools/mkdemo/pods.h"

namespace {

constexpr int kGroundMetal = 5;
constexpr int kSteamPipe = 2;
constexpr int kSprinkler = 5;

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A fixture of one whole piece and its broken stump.
bool addFixtureModel(const char* file, const CBoundingBox3D& whole, const CBoundingBox3D& stump) {
  const std::vector<tools::SBreakablePart> parts = {{"pipe_intact", whole, 0}, {"pipe_broken", stump, 0}};
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildSmb(tools::makeBreakableModel(parts, {"CRATELID.TIF"}), &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s: %s\n", file, error.c_str());
    return false;
  }
  addDemoPodFile("W32MODEL.POD", std::string("models\\") + file, bytes);
  return true;
}

// A spray of pale puffs along the emitter's direction.
std::string sprayFx(const char* name, const char* speed, const char* colour) {
  tools::CFxKeyText fx;
  fx.comment(std::string(name) + ": a spray along the emitter's direction");
  fx.version(2).numSystems(1);
  fx.system({{"Name", name},
             {"TextureFilename", "SPARK.TIF"},
             {"ShapeType", "0"},
             {"Direction", "0 0 1"},
             {"EmitAngles", "15 15 0"},
             {"Rate", "40"},
             {"Speed", speed},
             {"SpeedVar", "1"},
             {"Life", "0.8"},
             {"LifeVar", "0.2"},
             {"StartSize", "0.3"},
             {"EndSize", "1.2"},
             {"StartColor", colour},
             {"EndColor", "0 220 220 230"},
             {"BlendMode", "1"}});
  return fx.text();
}

}  // namespace

void addPipeDemoActors(tools::SMissionFile& mission) {
  if (!addFixtureModel("STEAMPIPE.SMB", {{-0.3f, 0, -0.3f}, {0.3f, 3, 0.3f}}, {{-0.3f, 0, -0.3f}, {0.3f, 1, 0.3f}}) ||
      !addFixtureModel("SPRINKLER.SMB", {{-0.5f, -0.5f, -0.5f}, {0.5f, 0, 0.5f}},
                       {{-0.2f, -0.2f, -0.2f}, {0.2f, 0, 0.2f}}))
    return;
  addDemoPodFile("COMMON.POD", "data\\steam.fx", bytesOf(sprayFx("steam", "6", "200 240 240 250")));
  addDemoPodFile("COMMON.POD", "data\\sprinkler2.fx", bytesOf(sprayFx("sprinkler2", "4", "220 150 190 255")));
  mission.classes.push_back({"CPipe", 3});
  // A steam pipe standing at the yard's far end beside the hero's run, spraying towards it: the
  // hazard his run ends in.
  tools::SPipeBlock steam;
  steam.breakable.name = "steamPipe01";
  steam.breakable.x = 57, steam.breakable.z = 3;
  steam.breakable.modelName = "steampipe";
  steam.breakable.groundType = kGroundMetal;
  steam.breakable.collisionFlag = 2;
  steam.breakable.canBreak = 1;
  steam.breakable.shatterFromCollision = 0;
  steam.breakable.breakEvent = "pipesGo";
  steam.pipeType = kSteamPipe;
  mission.actors.push_back({"CPipe", steam.breakable.name, tools::buildPipeBlock(steam)});
  // A sprinkler under the ceiling a little further on.
  tools::SPipeBlock sprinkler = steam;
  sprinkler.breakable.name = "sprinkler01";
  sprinkler.breakable.x = 59, sprinkler.breakable.y = 9.5f, sprinkler.breakable.z = 5;
  sprinkler.breakable.modelName = "sprinkler.smf";
  sprinkler.pipeType = kSprinkler;
  mission.actors.push_back({"CPipe", sprinkler.breakable.name, tools::buildPipeBlock(sprinkler)});
  // Past the gate on the hero's route, so that both spray while he works the yard's switches and
  // have sprayed out within the demo's run.
  tools::STriggerBlock walkBy;
  walkBy.name = "pipeTrigger";
  walkBy.x = 44, walkBy.z = 4;
  walkBy.width = 2, walkBy.depth = 4;
  walkBy.triggerType = 2;
  walkBy.onName = "pipesGo";
  mission.actors.push_back({walkBy.className, walkBy.name, tools::buildTriggerBlock(walkBy)});
}
