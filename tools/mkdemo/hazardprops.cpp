/*
 * Builds everything the hostile machines need in two independent passes. One synthesizes their
 * sounds and extends the sample list; the other stores models, textures and effects in the pods,
 * then appends way points, obstacles and turrets to the mission. Actors find their path points and
 * models by name alone, so a name changed in one place must change in the other.
 */
#include "tools/mkdemo/hazardprops.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/hazardwriter.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sprayfx.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/textures.h"

namespace {

constexpr int kRate = 22050;

// A model that cannot be built is reported and left out of the pod; the caller is not told and
// carries on with the rest.
void addModel(const std::string& file, const tools::SSmbModel& model) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::buildSmb(model, &bytes, &error)) {
    fprintf(stderr, "mkdemo: %s: %s\n", file.c_str(), error.c_str());
    return;
  }
  addDemoPodFile("W32MODEL.POD", "models\\" + file, bytes);
}

// A bright band across the texture, fading to the edges: beams and bolts.
uint32_t beamTexel(int, int y, uint32_t rgb) {
  // Distance from the middle, counted so that rows 15 and 16 both give 1 and the band is
  // symmetric. Alpha then runs from 240 at those two rows down to 15 at rows 0 and 31. The formula
  // depends on a 32-row texture: from row 33 on, alpha would turn negative and wrap.
  const int d = y < 16 ? 16 - y : y - 15;
  // The colour must leave its top byte clear, or it would mix into the alpha.
  const uint32_t a = uint32_t(255 - d * 15);
  return a << 24 | rgb;
}

// A dark scorch, ragged towards its rim.
uint32_t burnTexel(int x, int y) {
  // Squared distance from texel (16, 16), which spares a square root.
  const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
  if (d2 >= 15 * 15) return 0;
  // Only alpha carries the shape; the colour is white throughout. Nine texels from the middle d2
  // is 81, 81 * 255 / 225 gives 91, and alpha is 164. The early return above keeps the result from
  // going below zero.
  return uint32_t(255 - d2 * 255 / (15 * 15)) << 24 | 0xFFFFFF;
}

// A gradient of the colour from dark to light across the texture: the scrolling overlays.
uint32_t gradientTexel(int x, uint32_t rgb) {
  // Dividing by 31 makes column 0 black and column 31 the full colour, so the texture has to be 32
  // wide. For 0xFFD040, column 15 gives 123, 100 and 30. Multiplying before dividing keeps the
  // integer steps fine.
  const uint32_t r = (rgb >> 16 & 0xFF) * uint32_t(x) / 31, g = (rgb >> 8 & 0xFF) * uint32_t(x) / 31,
                 b = (rgb & 0xFF) * uint32_t(x) / 31;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// The name goes into both the actor entry and its block, and the drones' path lists refer to it.
void addWayPoint(tools::SMissionFile& mission, const std::string& name, float x, float y, float z) {
  mission.actors.push_back({"CWayPoint", name, tools::buildWayPointBlock(name, x, y, z)});
}

}  // namespace

void addHazardDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  // The tones and noises below are made at the same rate with one channel; a different rate here
  // alone would change their pitch and length.
  const tools::SWavFormat format{16, 1, kRate};
  struct SSound {
    const char* name;
    std::vector<float> values;
    int loop;
  } sounds[] = {
      {"weapSfxLaser-start", tools::makeTone(880, 0.3f, kRate, 1, 0.3f), 0},
      {"weapSfxLaser-loop", tools::makeTone(660, 1.0f, kRate, 1, 0.2f), 1},
      {"envobtcl-hurt", tools::makeNoise(0.3f, kRate, 1, 11, 0.4f, 0.05f), 0},
      {"ene_drone_lightning_waypoint", tools::makeTone(1200, 0.1f, kRate, 1, 0.2f), 0},
      {"ene_drone_blade_waypoint", tools::makeTone(1000, 0.1f, kRate, 1, 0.2f), 0},
      {"ene_drone_blade_loop", tools::makeNoise(1.0f, kRate, 1, 12, 0.15f, 0.0f), 1},
      {"ene_lightning_wpn_start", tools::makeNoise(0.25f, kRate, 1, 13, 0.5f, 0.05f), 0},
      {"ene_drone_lightning_wpn_start", tools::makeNoise(0.25f, kRate, 1, 14, 0.4f, 0.05f), 0},
      {"ene_drone_scanner_wpn_start", tools::makeTone(500, 0.2f, kRate, 1, 0.3f), 0},
      {"ene_drone_scanner_wpn_loop", tools::makeTone(520, 1.0f, kRate, 1, 0.2f), 1},
      {"ene_drone_flamer_wpn_start", tools::makeNoise(0.3f, kRate, 1, 15, 0.4f, 0.05f), 0},
      {"ene_drone_flamer_wpn_loop", tools::makeNoise(1.0f, kRate, 1, 16, 0.3f, 0.0f), 1},
      {"ene_drone_flamer_wpn_tail", tools::makeNoise(0.4f, kRate, 1, 17, 0.3f, 0.1f), 0},
  };
  // Noise entries each carry their own seed, 11 to 17, so no two share the same random run.
  for (const SSound& s : sounds) {
    addDemoPodFile("W32SOUND.POD", std::string("sound\\") + s.name + ".wav",
                   tools::buildWav(format, atEffectLevel(s.values)));
    // The length comes from the values before levelling, which relies on atEffectLevel keeping
    // their number. The loop mark is set afterwards because describeWav is not given it.
    tools::SSampleListEntry e = tools::describeWav(s.name, format, s.values.size());
    e.loop = s.loop;
    list->push_back(e);
  }
}

void addHazardDemoActors(tools::SMissionFile& mission) {
  // Four file names share one drone mesh, so each machine finds a model under its own name.
  addModel("drone.smb", tools::makeDroneModel("WHITE.TIF"));
  addModel("drone_blades.smb", tools::makeDroneModel("WHITE.TIF"));
  addModel("drone_flamer.smb", tools::makeDroneModel("WHITE.TIF"));
  addModel("laser_head.smb", tools::makeDroneModel("WHITE.TIF"));
  // The three turret models differ only in the pair of names passed in; the mesh builder and the
  // texture are the same.
  addModel("gun_turret.smb", tools::makeTurretModel("turret", "turret_broken", "CRATEPLANK.TIF"));
  addModel("gun_turret1.smb", tools::makeTurretModel("turret", "broken_turret", "CRATEPLANK.TIF"));
  addModel("gun_turret2.smb", tools::makeTurretModel("intact", "broken_turret", "CRATEPLANK.TIF"));
  addModel("newflash.smb", tools::makeFlashModel("WHITE.TIF"));
  addModel("muzzleflashblue.smb", tools::makeFlashModel("WHITE.TIF"));
  // The &= form calls the function even after an earlier failure, so every texture is tried and
  // one message covers them all. A failure here does not stop the actors from being added.
  bool textures = true;
  textures &= addDemoPatternTexture("lightning.tex", 32, [](int x, int y) { return beamTexel(x, y, 0xC0E0FF); });
  textures &= addDemoPatternTexture("laserbeam.tex", 32, [](int x, int y) { return beamTexel(x, y, 0xFF3020); });
  textures &= addDemoPatternTexture("laserbeam3.tex", 32, [](int x, int y) { return beamTexel(x, y, 0xFFC040); });
  textures &= addDemoPatternTexture("laserburn.tex", 32, burnTexel);
  // The blue, red and green glows are the pickups' (weaponprops.cpp): a pod holds each name once.
  const struct {
    const char* name;
    uint32_t rgb;
  } grads[] = {{"yellowspecgrad.tex", 0xFFD040}, {"silverspecgrad.tex", 0xD0D0E0}};
  for (const auto& g : grads) {
    const uint32_t rgb = g.rgb;
    textures &= addDemoPatternTexture(g.name, 32, [rgb](int x, int) { return gradientTexel(x, rgb); });
  }
  if (!textures) fprintf(stderr, "mkdemo: hazard textures missing\n");
  addDemoEffectFile("lightninghit.fx", sprayFx("lightninghit", "SPARK.TIF", "180 220 255", 80, 8, 0.3f));
  addDemoEffectFile("laserHit.fx", sprayFx("laserHit", "SPARK.TIF", "255 60 40", 60, 6, 0.3f));
  addDemoEffectFile("laserHitYellow.fx", sprayFx("laserHitYellow", "SPARK.TIF", "255 200 60", 60, 6, 0.3f));
  addDemoEffectFile("blackSmoke.fx", sprayFx("blackSmoke", "SMOKE.TIF", "30 30 30", 8, 1.5f, 2));
  addDemoEffectFile("stunned.fx", sprayFx("stunned", "SPARK.TIF", "120 160 255", 30, 2, 0.5f));
  addDemoEffectFile("flameThrower.fx", sprayFx("flameThrower", "SMOKE.TIF", "255 140 40", 60, 12, 0.6f));
  addDemoEffectFile("turretexplosion.fx", sprayFx("turretexplosion", "SMOKE.TIF", "255 160 60", 200, 10, 0.8f));
  mission.classes.push_back({"CWayPoint", 3});
  mission.classes.push_back({"CEnvObstacle", 7});
  mission.classes.push_back({"CEnvTurret", 4});
  // A lightning drone circling the hall's near corner, where the hero walks in.
  addWayPoint(mission, "droneWp1", 3, 5, 3);
  // Together with the first point this makes a triangle at a constant height of 5.
  addWayPoint(mission, "droneWp2", 12, 5, 3);
  addWayPoint(mission, "droneWp3", 8, 5, 9);
  tools::SEnvObstacleBlock lightning;
  lightning.name = "droneLightning01";
  lightning.obstacleType = 0;
  // These must match the way point names above exactly; nothing here checks that they do.
  lightning.pathPoints = {"droneWp1", "droneWp2", "droneWp3"};
  lightning.speed = 3;
  lightning.alertDistance = 12;
  lightning.damageStrength = 2;
  // A laser in the hall's ceiling over the way in, burning the floor below it.
  tools::SEnvObstacleBlock laser;
  laser.name = "laser01";
  laser.x = 3, laser.y = 9, laser.z = 2;
  // The file added above as laser_head.smb, named without its extension.
  laser.modelName = "laser_head";
  laser.obstacleType = 1;
  laser.speed = 20;
  laser.laserOnTime = 1.5f, laser.laserOffTime = 2;
  laser.alertDistance = 14;
  laser.damageStrength = 3;
  // A blade drone sweeping across the yard, and a flame drone guarding its far corner.
  addWayPoint(mission, "bladeWp1", 44, 3, 16);
  addWayPoint(mission, "bladeWp2", 56, 3, 16);
  tools::SEnvObstacleBlock blade;
  blade.name = "droneBlade01";
  blade.obstacleType = 2;
  blade.pathPoints = {"bladeWp1", "bladeWp2"};
  blade.speed = 4;
  tools::SEnvObstacleBlock flamer;
  flamer.name = "droneFlame01";
  // This drone is given a fixed position and no path points, unlike the lightning and blade
  // drones.
  flamer.x = 60, flamer.y = 3, flamer.z = 16;  // out of the way of the finale's mark (55, 4)
  flamer.obstacleType = 3;
  // The list holds pointers, so the blocks are not copied just to be walked over.
  for (const tools::SEnvObstacleBlock* o : {&lightning, &laser, &blade, &flamer})
    mission.actors.push_back({"CEnvObstacle", o->name, tools::buildEnvObstacleBlock(*o)});
  // A gun in the hall facing the way in, and a laser head high in the hall sweeping the floor.
  tools::SEnvTurretBlock gun;
  gun.name = "turretGun01";
  gun.x = 18, gun.y = 2, gun.z = 9;  // clear of the crate, the chain over it and the hero's run
  // Half a turn in radians; the sweeper below keeps its block's default heading.
  gun.heading = 3.1415927f;
  gun.fireRate = 4;
  gun.fireOnTime = 1.5f, gun.fireOffTime = 1.5f;
  gun.type = 0;
  tools::SEnvTurretBlock sweeper;
  sweeper.name = "turretLaser01";
  sweeper.x = 14, sweeper.y = 8, sweeper.z = 12;
  // The sweeper differs from the gun in its type and also sets its own damage, which the gun
  // leaves at the default.
  sweeper.fireRate = 5;
  sweeper.fireOnTime = 1, sweeper.fireOffTime = 2;
  sweeper.type = 1;
  sweeper.damageStrength = 0.5f;
  for (const tools::SEnvTurretBlock* t : {&gun, &sweeper})
    mission.actors.push_back({"CEnvTurret", t->name, tools::buildEnvTurretBlock(*t)});
}
