#include "tools/mkdemo/weaponprops.h"

#include <cstdio>
#include <string>

#include "tools/lib/boxpropwriter.h"
#include "tools/lib/canistermodel.h"
#include "tools/lib/gunwriter.h"
#include "tools/lib/hazardwriter.h"
#include "tools/lib/pickupwriter.h"
#include "tools/lib/propwriter.h"
#include "tools/lib/skbwriter.h"
#include "tools/lib/turretmodel.h"
#include "tools/lib/wavwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/sprayfx.h"
#include "tools/mkdemo/textures.h"

namespace weaponprops {

constexpr int kRate = 22050;
constexpr float kQuarterTurn = 1.5707964f;

struct SDemoGun {
  int kind;
  const char* model;
  float length;  // along the barrel, up to the kind's muzzle
  float x;       // where it lies beside the walk
};
// Every kind but 8, two rooms' worth, clear of the doorways at x 20 and 40.
const SDemoGun kGuns[] = {
    {0, "WEAP_MACHINEGUN", 1.9f, 3},  {1, "WEAP_SHOTGUN", 1.75f, 7},   {2, "WEAP_SPITFIRE", 1.82f, 11},
    {3, "WEAP_NAILGUN", 0.85f, 15},   {4, "WEAP_G79", 1.9f, 23},       {5, "WEAP_MINIGUN", 2.0f, 27},
    {6, "WEAP_ZEUS", 2.8f, 31},       {7, "WEAP_SONIC", 1.45f, 36},    {9, "WEAP_CHAINSAW", 2.18f, 44},
    {10, "WEAP_KMDC", 3.93f, 49},
};
// Beside the walk (z 0), on the camera's side of the room's props.
constexpr float kGunRowZ = 1.5f;

void addModel(const char* name, const tools::SSmbModel& model) {
  addDemoModel((std::string(name) + ".SMB").c_str(), model);
}

// Sprays along the gun's +z, a little bigger than the props' bursts.
void addEffect(const std::string& file, const std::string& name, const std::string& texture,
               const std::string& colour, float rate, float speed, float life) {
  SSprayShape shape;
  shape.direction = "0 0 1";
  shape.emitAngles = "20 20 0";
  shape.startSize = "0.4";
  addDemoEffectFile(file, sprayFx(name, texture, colour, rate, speed, life, shape));
}

// A band bright along the middle, fading to the edges: the sonic beam.
uint32_t beamTexel(int, int y) {
  const int d = y < 16 ? 16 - y : y - 15;
  return uint32_t(255 - d * 15) << 24 | 0x90C0FF;
}

void addModels() {
  addDemoPatternTexture("GUNMETAL.tex", 16, [](int x, int y) { return (x + y) % 4 == 0 ? 0xFF707880u : 0xFF40464Cu; });
  addDemoPatternTexture("master.tex", 32, beamTexel);
  for (const SDemoGun& g : kGuns) addModel(g.model, tools::makeBoxModel(0.3f, 0.35f, g.length, "GUNMETAL.TIF"));
  // The weapon base's own model, which every gun replaces with its kind's.
  addModel("MAC10", tools::makeBoxModel(0.25f, 0.3f, 1.0f, "GUNMETAL.TIF"));
  for (const char* shell : {"SHELL_MG", "SHELL_S", "SHELL_M"})
    addModel(shell, tools::makeBoxModel(0.05f, 0.05f, 0.12f, "GUNMETAL.TIF"));
  // The projectile manager's: bullet, trail, rocket, grenade (also the spitfire's shell).
  addModel("bullet", tools::makeBoxModel(0.05f, 0.05f, 0.2f, "WHITE.TIF"));
  addModel("bullettrail", tools::makeBoxModel(0.02f, 0.02f, 1.0f, "WHITE.TIF"));
  addModel("pansc_missle", tools::makeBoxModel(0.2f, 0.2f, 1.2f, "GUNMETAL.TIF"));
  addModel("grenade", tools::makeBoxModel(0.3f, 0.3f, 0.4f, "GUNMETAL.TIF"));
  for (const char* flash : {"muzzleflashdbl", "muzzleflashchain", "muzzleflash_sg", "muzzleflash_nailgun"})
    addModel(flash, tools::makeFlashModel("WHITE.TIF"));
}

void addEffects() {
  // flameThrower.fx is the flame drone's too and is written with it.
  addEffect("flameTip.fx", "flameTip", "SMOKE.TIF", "255 200 80", 30, 4, 0.3f);
  addEffect("chargeup.fx", "chargeup", "SPARK.TIF", "140 190 255", 40, 1, 0.5f);
  addEffect("blast.fx", "blast", "SPARK.TIF", "140 190 255", 120, 14, 0.4f);
}

// The pickups' and the turret's models, textures and effects.
void addPickupAssets() {
  addModel("POWERUP", tools::makeBoxModel(0.6f, 0.6f, 0.6f, "WHITE.TIF"));
  addModel("POWER_ALL_LEVEL", tools::makeBoxModel(0.7f, 0.7f, 0.7f, "WHITE.TIF"));
  addModel("question", tools::makeBoxModel(0.5f, 0.4f, 0.5f, "GUNMETAL.TIF"));
  addModel("mine", tools::makeBoxModel(0.8f, 0.3f, 0.8f, "GUNMETAL.TIF"));
  addModel("br_weapon_canister", tools::makeCanisterModel("GUNMETAL.TIF", "WHITE.TIF"));
  std::vector<uint8_t> bytes;
  std::string error;
  if (tools::buildSkb(tools::makeTurretSkeleton(), &bytes, &error)) addDemoPodFile("COMMON.POD", "data\\TURRET.SKB", bytes);
  if (tools::buildBfm(tools::makeTurretModel("TURRET.skl", "GUNMETAL.TIF"), &bytes, &error))
    addDemoPodFile("W32MODEL.POD", "models\\TURRET.BFM", bytes);
  if (!error.empty()) fprintf(stderr, "mkdemo: turret model: %s\n", error.c_str());
  const std::pair<const char*, uint32_t> glows[] = {{"orangespecgrad.tex", 0xFFFF9020u}, {"bluespecgrad.tex", 0xFF3070FFu},
                                                    {"greenspecgrad.tex", 0xFF30FF60u}, {"redspecgrad.tex", 0xFFFF2020u}};
  for (const auto& [name, colour] : glows) {
    const uint32_t c = colour;
    addDemoPatternTexture(name, 16, [c](int, int y) { return y < 8 ? c : (c & 0xFF000000u) | ((c >> 1) & 0x7F7F7Fu); });
  }
  // Every powerup kind's icon (a Power powerup may turn into another kind as it is set up). The
  // rays' streak is the props' (propfx.cpp).
  const std::pair<const char*, uint32_t> icons[] = {
      {"powerup_power.tex", 0xFFFF9020u},     {"powerup_rate.tex", 0xFFFFB060u},
      {"powerup_guide.tex", 0xFFE0A0FFu},     {"powerup_health.tex", 0xFF30FF60u},
      {"powerup_max_health.tex", 0xFF20C0A0u}, {"powerup_absorb.tex", 0xFF40A0FFu},
      {"powerup_bounce.tex", 0xFF80FFFFu},    {"powerup_counter.tex", 0xFFFF60C0u},
      {"powerup_stealth.tex", 0xFF606080u},   {"powerup_speed.tex", 0xFFFFFF40u},
      {"powerup_visor.tex", 0xFFA0FF40u},     {"powerup_key_red.tex", 0xFFFF2020u},
      {"powerup_key_blue.tex", 0xFF2040FFu},  {"powerup_key_green.tex", 0xFF20FF20u},
      {"powerup_ammo_machinegun.tex", 0xFFFFD040u}};
  for (const auto& [name, colour] : icons) {
    const uint32_t c = colour;
    addDemoPatternTexture(name, 16, [c](int x, int y) { return (x / 4 + y / 4) % 2 ? c : 0xFFFFFFFFu; });
  }
  addDemoEffectFile("dronekaput.fx", sprayFx("dronekaput", "SMOKE.TIF", "255 140 60", 120, 6, 0.6f));
  addDemoEffectFile("plasma.fx", sprayFx("plasma", "SPARK.TIF", "80 255 120", 80, 18, 0.4f));
  addDemoEffectFile("bouncingBetty.fx", sprayFx("bouncingBetty", "SMOKE.TIF", "255 180 80", 200, 10, 0.6f));
  addDemoEffectFile("tube.fx", sprayFx("tube", "SPARK.TIF", "200 220 255", 30, 2, 0.4f));
  addDemoEffectFile("glassDebris.fx", sprayFx("glassDebris", "SPARK.TIF", "220 240 255", 80, 8, 0.5f));
}

// On the hero's route (z 4): three drones where he first runs through the hall, the pickups where
// he runs on toward the store; a canister off the route; a mine by the yard's near wall that he
// sets off as he comes through the gate, its blast clear of the turrets, the pipes and every other
// prop a blast would break; and three sentry turrets in the yard, far enough apart that the
// rockets' blasts at the hero spare them, firing at him as he works the yard's switches, lightly
// enough to leave him standing, and out of reach of the keypad where the finale takes him.
void addPickupActors(tools::SMissionFile& mission) {
  mission.classes.insert(mission.classes.end(), {{"CPowerup", 3}, {"CDrone", 1}, {"CWeapContainer", 2}, {"CMine", 2},
                                                 {"CAmmo", 1}, {"CTurret", 3}});
  const int32_t droneKinds[3] = {0, 1, 2};
  const char* const droneNames[3] = {"companionLaser01", "companionLightning01", "companionPlasma01"};
  for (int i = 0; i < 3; i++) {
    const tools::SPlaced at{droneNames[i], 4.0f + 1.5f * float(i), 2, 4, 0};
    mission.actors.push_back({"CDrone", at.name, tools::buildDroneBlock(at, droneKinds[i])});
  }
  struct SPowerupAt {
    const char* name;
    int32_t kind;
    float x;
    const char* model;
  };
  const SPowerupAt powerups[] = {{"powerupHealth01", 3, 10.5f, "POWERUP.SMF"},
                                 {"powerupKeyRed01", 11, 12.5f, "POWERUP.SMF"},
                                 {"powerupAmmoMG01", 16, 14.5f, "POWERUP.SMF"},
                                 {"powerupShotgun01", 25, 16.5f, "WEAP_SHOTGUN.SMF"},
                                 {"powerupPower01", 0, 18.5f, "POWER_ALL_LEVEL.SMF"}};
  for (const SPowerupAt& p : powerups) {
    const tools::SPlaced at{p.name, p.x, 0.5f, 4, 0};
    mission.actors.push_back({"CPowerup", at.name, tools::buildPowerupBlock(at, p.kind, "", p.model)});
  }
  const tools::SPlaced ammo{"ammoMG01", 19.5f, 0.3f, 4, 0};
  mission.actors.push_back({"CAmmo", ammo.name, tools::buildAmmoBlock(ammo, 30, 12)});
  const tools::SPlaced mine{"mine01", 46, 0.2f, 0.5f, 0};
  mission.actors.push_back({"CMine", mine.name, tools::buildMineBlock(mine)});
  const tools::SPlaced canister{"canister01", 13, 0, 9, 0};
  mission.actors.push_back({"CWeapContainer", canister.name, tools::buildWeapContainerBlock(canister, 22)});

  struct STurretAt {
    const char* name;
    int32_t turretClass;
    float x, z;
    float damage;
  };
  const STurretAt turrets[] = {{"sentryGun01", 1, 36, 10, 0.1f}, {"sentryFlame01", 2, 40, 10, 0.02f},
                               {"sentryRocket01", 3, 44, 10, 0.1f}};
  for (const STurretAt& t : turrets) {
    tools::STurretBlock b;
    b.at = {t.name, t.x, 0, t.z, 2 * kQuarterTurn};
    b.turretClass = t.turretClass;
    b.range = 9;  // the keypad, 52.65 along the route, is out of every turret's reach
    b.damage = t.damage;
    b.hitPoints = 200;  // the rockets' blasts reach the turrets too
    mission.actors.push_back({"CTurret", b.at.name, tools::buildTurretBlock(b)});
  }
}

}  // namespace weaponprops

void addWeaponDemoActors(tools::SMissionFile& mission) {
  using namespace weaponprops;
  addModels();
  addEffects();
  mission.classes.insert(mission.classes.end(), {{"CWeapon", 1}, {"CGun", 2}});
  addPickupAssets();
  addPickupActors(mission);

  // Loose guns, lying across the walk's direction so they show side-on.
  for (const SDemoGun& g : kGuns) {
    tools::SGunBlock gun;
    gun.name = "gun" + std::to_string(g.kind);
    gun.x = g.x, gun.y = 0, gun.z = kGunRowZ;
    gun.heading = kQuarterTurn;
    gun.gunType = g.kind;
    mission.actors.push_back({"CGun", gun.name, tools::buildGunBlock(gun)});
  }

  // At the store's far end, facing back along the room at the crate stack (x 24..26, z 2..6):
  // each burst lobs one grenade that lands short and bounces on towards the stack, going off
  // beyond the reach of the hall's turret. It falls quiet once the gate to the yard opens: a
  // blast's light reaches 200 units, and the yard beyond is no place for it.
  tools::SEmitterBlock grenades;
  grenades.name = "grenadeLobber";
  grenades.x = 38, grenades.y = 1.5f, grenades.z = 4;
  grenades.heading = -kQuarterTurn;
  grenades.emitterType = 18;
  grenades.periodicFlag = 1;
  grenades.minEmitTime = grenades.maxEmitTime = 0.3f;
  grenades.minWaitTime = 1.5f, grenades.maxWaitTime = 2.5f;
  grenades.emitPeriod = 0.25f;
  grenades.bloodVel = 5;
  grenades.spread = 10;
  grenades.fxName = "";
  grenades.eventOff = "gate01Open";
  // Bolts between random points of a box under the store's ceiling, all the time.
  tools::SEmitterBlock bolts;
  bolts.name = "boltBox";
  bolts.x = 30, bolts.y = 6, bolts.z = 14;
  bolts.emitterType = 20;
  bolts.sizeX = 10, bolts.sizeY = 3, bolts.sizeZ = 4;
  bolts.emitPeriod = 0.4f;
  bolts.lightningSize1 = 0.3f, bolts.lightningSize2 = 0.1f;
  bolts.fxName = "";
  for (const tools::SEmitterBlock* e : {&grenades, &bolts})
    mission.actors.push_back({"CEmitter", e->name, tools::buildEmitterBlock(*e)});
}

void addWeaponDemoSounds(std::vector<tools::SSampleListEntry>* list) {
  using namespace weaponprops;
  const tools::SWavFormat format{16, 1, kRate};
  struct SSound {
    std::string name;
    std::vector<float> values;
    int loop;
  };
  std::vector<SSound> sounds;
  // Quiet at the source: the game starts gun sounds at three times their level, blasts at six and
  // ricochets at four, several at once over the music.
  // Each gun's set: start, loop, tail and load, pitched by kind.
  const char* const sets[] = {"weapSfxSmg",     "weapSfxShotgun", "weapSfxFlameThrower", "weapSfxAssaultRifle",
                              "weapSfxGrenadeLauncher", "weapSfxMinigun", "weapSfxZeus", "weapSfxSonic",
                              "weapSfxChainsaw", "weapSfxKmdc"};
  uint32_t seed = 300;
  float pitch = 180;
  for (const char* set : sets) {
    const std::string prefix = set;
    sounds.push_back({prefix + "-start", tools::makeNoise(0.15f, kRate, 1, seed++, 0.15f, 0.05f), 0});
    sounds.push_back({prefix + "-loop", tools::makeNoise(0.5f, kRate, 1, seed++, 0.1f, 0.0f), 1});
    sounds.push_back({prefix + "-tail", tools::makeNoise(0.3f, kRate, 1, seed++, 0.1f, 0.15f), 0});
    sounds.push_back({prefix + "-load", tools::makeTone(pitch, 0.2f, kRate, 1, 0.1f), 0});
    pitch += 40;
  }
  sounds.push_back({"weap_mount_swap", tools::makeTone(440, 0.15f, kRate, 1, 0.1f), 0});
  sounds.push_back({"weapSfxsmg-overheat", tools::makeNoise(0.6f, kRate, 1, seed++, 0.1f, 0.3f), 0});
  for (int i = 1; i <= 3; i++) {
    sounds.push_back({"bullet-by" + std::to_string(i), tools::makeNoise(0.25f, kRate, 1, seed++, 0.1f, 0.1f), 0});
    sounds.push_back({"explode" + std::to_string(i), tools::makeNoise(1.2f, kRate, 1, seed++, 0.05f, 0.5f), 0});
  }
  for (char c = 'A'; c <= 'I'; c++)
    sounds.push_back({std::string("RIC-MT0") + c, tools::makeTone(1800.0f + 150.0f * (c - 'A'), 0.2f, kRate, 1, 0.05f), 0});
  // The drones', the sentry turrets' and the pickups' sounds.
  sounds.push_back({"drone_ambinet_orbit", tools::makeTone(220, 1.0f, kRate, 1, 0.05f), 1});
  sounds.push_back({"drone_ambient_hover", tools::makeTone(260, 1.0f, kRate, 1, 0.05f), 1});
  for (const char* name : {"drone-pickup", "powerup_power", "powerup_key_red", "powerup_health", "beep-01", "beep-02"})
    sounds.push_back({name, tools::makeTone(pitch += 30, 0.2f, kRate, 1, 0.1f), 0});
  sounds.push_back({"droneDie", tools::makeNoise(0.5f, kRate, 1, seed++, 0.1f, 0.3f), 0});
  // The cargo bay's max health and absorb shield pickups.
  sounds.push_back({"powerup_max_health", tools::makeTone(640, 0.2f, kRate, 1, 0.1f), 0});
  sounds.push_back({"powerup_absorb", tools::makeTone(700, 0.2f, kRate, 1, 0.1f), 0});
  for (const char* set : {"weapSfxLaser", "weapSfxLightning", "weapSfxPlasma"}) {
    sounds.push_back({std::string(set) + "-start", tools::makeNoise(0.2f, kRate, 1, seed++, 0.1f, 0.05f), 0});
    sounds.push_back({std::string(set) + "-loop", tools::makeTone(pitch += 30, 0.5f, kRate, 1, 0.05f), 1});
  }
  for (const char* set : {"weapSfxSentry", "weapSfxrocketLauncher"}) {
    sounds.push_back({std::string(set) + "-start", tools::makeNoise(0.15f, kRate, 1, seed++, 0.15f, 0.05f), 0});
    sounds.push_back({std::string(set) + "-tail", tools::makeNoise(0.3f, kRate, 1, seed++, 0.1f, 0.15f), 0});
    sounds.push_back({std::string(set) + "-load", tools::makeTone(pitch += 30, 0.2f, kRate, 1, 0.1f), 0});
  }
  sounds.push_back({"weapSfxSentry-activate", tools::makeTone(900, 0.3f, kRate, 1, 0.1f), 0});
  sounds.push_back({"weapSfxSentry-rotate", tools::makeNoise(0.4f, kRate, 1, seed++, 0.05f, 0.0f), 0});
  sounds.push_back({"GREND-BOUNCE-CT-1", tools::makeNoise(0.12f, kRate, 1, seed++, 0.1f, 0.04f), 0});
  sounds.push_back({"dynomite-fuse", tools::makeNoise(1.0f, kRate, 1, seed++, 0.1f, 0.0f), 1});
  for (const SSound& s : sounds) {
    const std::string file = "sound\\" + s.name + ".wav";
    if (findDemoPodFile("W32SOUND.POD", file)) continue;  // the laser hazard's sounds come first
    const std::vector<float> values = atEffectLevel(s.values);
    addDemoPodFile("W32SOUND.POD", file, tools::buildWav(format, values));
    tools::SSampleListEntry e = tools::describeWav(s.name, format, values.size());
    e.loop = s.loop;
    list->push_back(e);
  }
}
