#include "tools/mkdemo/pathprops.h"

#include <cstdio>
#include <vector>

#include "tools/lib/leverwriter.h"
#include "tools/lib/pathwriter.h"
#include "tools/lib/smbcrate.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"

namespace {

tools::SCameraPathKey key(float duration, float x, float y, float z, float heading, float pitch = 0) {
  tools::SCameraPathKey k;
  k.duration = duration;
  k.x = x, k.y = y, k.z = z;
  k.heading = heading;
  k.pitch = pitch;
  return k;
}

}  // namespace

void addPathDemoActors(tools::SMissionFile& mission) {
  mission.classes.push_back({"CCameraPathActor", 1});
  mission.classes.push_back({"CPlatform", 22});
  mission.classes.push_back({"CElevator", 2});
  mission.classes.push_back({"CLiteBulb", 9});
  // The lift car: the crate model, its lid the door that the car's animation opens.
  addDemoModel("ELEVATOR_ANI.SMB", tools::makeCrateModel(11, "CRATEPLANK.TIF", "CRATELID.TIF"));

  // The view: from the hall down the row of rooms, past the platform and up to the lift.
  tools::SCameraPathBlock view;
  view.name = "viewPath";
  view.keys = {key(7, 3, 5, 10, 1.5708f, 0.08f), key(7, 16, 6, 17, 2.0f, 0.05f), key(0, 30, 8, 18, 2.3f, -0.1f)};
  // The platform's way across the store, three seconds long.
  tools::SCameraPathBlock track;
  track.name = "platPath";
  track.keys = {key(3, 23, 0.5f, 15, 0), key(0, 35, 0.5f, 15, 0)};
  for (const tools::SCameraPathBlock* p : {&view, &track})
    mission.actors.push_back({"CCameraPathActor", p->name, tools::buildCameraPathBlock(*p)});

  tools::SPlatformBlock platform;
  platform.name = "plat01";
  platform.modelName = "crate";
  platform.toEndEvent = platform.toStartEvent = "true";
  platform.pathActor = track.name;
  mission.actors.push_back({"CPlatform", platform.name, tools::buildPlatformBlock(platform)});

  // A lift of three stops beside the hero's run along z = 4, in the store before the curtain and
  // in the view's last sight: its call zone (the car's floor at (30, 0, -1.5), 2.75 around) takes
  // him in at x 27.7, where he asks it up to floor 1. It sits a hair below the floor, so that a
  // hero whose height rounds a little under 0 as he walks still stands within the zone's height.
  tools::SElevatorBlock lift;
  lift.name = "lift01";
  lift.x = 34, lift.y = -0.01f, lift.z = -1.625f;
  lift.callSwitchLocation[0] = lift.callSwitchLocation[1] = lift.callSwitchLocation[2] = 1;
  mission.actors.push_back({"CElevator", lift.name, tools::buildElevatorBlock(lift)});
  // Its call switch further on the walk, clear of the door switch and the keypads, pressed at
  // frame 431: it calls the lift back down to floor 0.
  tools::SSwitchBlock call;
  call.name = "liftCall01";
  call.x = 48, call.z = 6;
  call.elevator = lift.name;
  call.callFloorNum = 0;
  mission.actors.push_back({"CSwitch", call.name, tools::buildSwitchBlock(call)});

  // A warm lamp over the store that the teleporter watch switches on, and a cold one in the yard
  // that the smashed crates switch off.
  tools::SLiteBulbBlock warm;
  warm.name = "lamp01";
  warm.x = 30, warm.y = 9, warm.z = 10;
  warm.modelName = "crate";
  warm.drawModel = 0;
  warm.lightTexture = "CRATELID.TIF";
  warm.liteOnEvent = "teleporterSeen";
  warm.lightColor = 0xFFD08040;
  tools::SLiteBulbBlock cold = warm;
  cold.name = "lamp02";
  cold.x = 48;
  cold.lightState = 1;
  cold.liteOnEvent = "";
  cold.liteOffEvent = "cratesSmashed";
  cold.lightColor = 0xFF4080D0;
  for (const tools::SLiteBulbBlock* b : {&warm, &cold})
    mission.actors.push_back({"CLiteBulb", b->name, tools::buildLiteBulbBlock(*b)});
}
