#include "tools/mkdemo/cargomission.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/boxpropwriter.h"
#include "tools/lib/hazardwriter.h"
#include "tools/lib/missionwriter.h"
#include "tools/lib/pickupwriter.h"
#include "tools/mkdemo/hallset.h"
#include "tools/mkdemo/missionblocks.h"
#include "tools/mkdemo/missionscript.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/textures.h"

namespace cargomission {

constexpr const char* kSetName = "CARGOBAY";
constexpr float kHalfLength = 32;  // along x
constexpr float kHalfWidth = 16;   // along z
constexpr float kHeight = 16;

// Pickups lie on the plane z = 4, the hero's route; he starts at the bay's west end.
constexpr float kRouteZ = 4;
constexpr float kHeroStartX = -26;
// He can take far more than the boss deals in the level's time.
constexpr float kHeroHitPoints = 100000;
constexpr float kHalfTurn = 3.14159265f;

struct SPickup {
  const char* name;
  int32_t kind;
  float x;
};
// In the order he reaches them: a weapon, its ammunition, two powerups and the red key card.
const SPickup kPickups[] = {
    {"powerupMinigun01", 23, -20}, {"powerupMinigunAmmo01", 15, -15}, {"powerupMaxHealth01", 4, -10},
    {"powerupAbsorb01", 5, -5},    {"powerupKeyRed01", 11, 0},
};

// The dog boss waits at the bay's east end, facing back along the route; its charge ends well
// short of the west wall.
const SBoss kDogBoss = {"CDogBoss", 3, "dogBoss01", "BOSS_DOG.dfm", {22, kRouteZ}, -kHalfTurn / 2, 500, dogBossLines};

bool addSet() {
  SHallSet hall;
  hall.setName = kSetName;
  hall.roomName = "CargoBay";
  hall.halfX = kHalfLength;
  hall.halfZ = kHalfWidth;
  hall.height = kHeight;
  hall.ambient = 0.4f;
  hall.lampName = "cargoLamp";
  hall.lampPosition = CVector(0, 14, 0);
  hall.lampColour = 0xC0D0FF;
  hall.lampRange = 70;
  hall.gridColumns = 7;
  hall.gridRows = 3;
  hall.gridX = -24, hall.gridZ = -8, hall.gridStep = 8;
  hall.pointPrefix = "cb";
  return addHallSet(hall);
}

}  // namespace cargomission

bool addDemoCargoMission() {
  using namespace cargomission;
  if (!addSet()) return false;
  // The minigun's shells as a pickup shows them.
  addDemoModel("MINIGUN_SHELLS.SMB", tools::makeBoxModel(0.5f, 0.4f, 0.5f, "GUNMETAL.TIF"));
  tools::SMissionFile mission;
  mission.rootName = kCargoMissionRoot;
  mission.setName = kSetName;
  mission.classes = {{"COrvexActor", 14}, {"CCharacter", 19}, {"CMainCharacter", 2}, {"CPowerup", 3}, {"CWayPoint", 3},
                     {kDogBoss.className, kDogBoss.version}};
  mission.actors.push_back({"CMainCharacter", "hero", buildHallHeroBlock(kHeroHitPoints, kHeroStartX, kRouteZ)});
  mission.hero = "hero";
  for (const SPickup& p : kPickups) {
    const tools::SPlaced at{p.name, p.x, 0.5f, kRouteZ, 0};
    mission.actors.push_back({"CPowerup", at.name, tools::buildPowerupBlock(at, p.kind)});
  }
  mission.actors.push_back({kDogBoss.className, kDogBoss.name, buildBossBlock(kDogBoss)});
  // The objectives the map marks: the key card on the route and the self-destruct node by the boss.
  mission.actors.push_back({"CWayPoint", "Obj_RedKey", tools::buildWayPointBlock("Obj_RedKey", 0, 2, kRouteZ)});
  mission.actors.push_back({"CWayPoint", "Obj_Destruct1", tools::buildWayPointBlock("Obj_Destruct1", 26, 2, kRouteZ)});
  const std::string text = tools::buildMissionText(mission);
  addDemoPodFile("W32SET.POD", "world\\03_cargo_starboard.msn", std::vector<uint8_t>(text.begin(), text.end()));
  const auto floor = [](int x, int y) { return (y > 10 && y < 22 && x % 4 != 0) ? 0xFFD0C090u : 0xFF302818u; };
  const auto rust = [](int x, int y) { return 0xFF000000u | uint32_t(96 + (x ^ y) % 64) << 16 | uint32_t(48 + y / 8) << 8; };
  return addHallLevelFiles(kCargoMissionRoot, 64, floor, rust) && addCargoMissionScript();
}
