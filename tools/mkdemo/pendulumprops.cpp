#include "tools/mkdemo/pendulumprops.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/pendulumwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/textures.h"

namespace {

// A soft round spot, brightest in the middle.
uint32_t spotTexel(int x, int y) {
  const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
  if (d2 >= 15 * 15) return 0xFF000000u;
  const uint32_t level = uint32_t(255 - d2 * 255 / (15 * 15));
  return 0xFF000000u | level << 16 | (level * 3 / 4) << 8 | level / 4;
}

}  // namespace

void addPendulumDemoActors(tools::SMissionFile& mission) {
  addDemoModel("PENDULUM.SMB", tools::makePendulumModel(8, "CRATEPLANK.TIF"));
  addDemoModel("BEACON.SMB", tools::makeBeaconModel("CRATEPLANK.TIF", "WHITE.TIF"));
  if (!addDemoPatternTexture("beacon_light.tex", 32, spotTexel)) fprintf(stderr, "mkdemo: no beacon light\n");
  mission.classes.push_back({"CPendulum", 8});
  mission.classes.push_back({"CSpinner", 4});
  // Hung from the store's ceiling beside the walk, swinging across it every 3.1 s.
  tools::SPendulumBlock pendulum;
  pendulum.name = "pendulum01";
  pendulum.x = 33, pendulum.y = 10, pendulum.z = 16;
  pendulum.modelName = "pendulum";
  pendulum.maxAngle = 0.6f;
  pendulum.creak1Sound = pendulum.creak2Sound = "bodypart-ct @ 0.3";
  pendulum.swooshSound = "bodypart-ct @ 0.15";
  mission.actors.push_back({"CPendulum", pendulum.name, tools::buildPendulumBlock(pendulum)});
  // High in the hall's corner, tilted down, its light sweeping the floor a third of a turn a second.
  tools::SSpinnerBlock beacon;
  beacon.name = "beacon01";
  beacon.x = 4, beacon.y = 8, beacon.z = 4;
  beacon.pitch = 0.6f;
  beacon.modelName = "beacon";
  beacon.rpm = 20;
  beacon.rotateItCondition = "true";
  beacon.emitLight = 1;
  beacon.spotTex = "beacon_light.tif";
  beacon.spotFOV = 40;
  mission.actors.push_back({"CSpinner", beacon.name, tools::buildSpinnerBlock(beacon)});
}
