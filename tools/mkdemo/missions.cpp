#include "tools/mkdemo/missions.h"

#include <string>
#include <vector>

#include "tools/lib/demohero.h"
#include "tools/lib/missionwriter.h"
#include "tools/lib/propwriter.h"
#include "tools/lib/triggerwriter.h"
#include "tools/mkdemo/pathprops.h"
#include "tools/mkdemo/breakableprops.h"
#include "tools/mkdemo/effectprops.h"
#include "tools/mkdemo/arenaflock.h"
#include "tools/mkdemo/creatureprops.h"
#include "tools/mkdemo/curtainprops.h"
#include "tools/mkdemo/boxprops.h"
#include "tools/mkdemo/demomap.h"
#include "tools/mkdemo/hazardprops.h"
#include "tools/mkdemo/pendulumprops.h"
#include "tools/mkdemo/doorprops.h"
#include "tools/mkdemo/leverprops.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/finaleprops.h"
#include "tools/mkdemo/pipeprops.h"
#include "tools/mkdemo/sprayfx.h"
#include "tools/mkdemo/waterprops.h"
#include "tools/mkdemo/alarmprops.h"
#include "tools/mkdemo/weaponprops.h"

bool addDemoMissions() {
  tools::SMissionFile mission;
  mission.rootName = "1_demo";
  mission.setName = "DEMO";
  mission.classes = {{"COrvexActor", 14}, {"CTrigger", 17}, {"CTeleporter", 1}, {"CDoor", 21}, {"CEmitter", 24},
                      {"CCharacter", 19}, {"CMainCharacter", 2}};
  // The hero, where his run starts on the plane z = 4, in the demo hero's model.
  mission.actors.push_back({"CMainCharacter", "hero", tools::buildHeroBlock("hero", 2, 0, 4, "HERO")});
  mission.hero = "hero";
  // The flames of the hero's jump pack, which its set-up caches.
  addDemoEffectFile("jetpack.fx", sprayFx("jetpack", "SMOKE.TIF", "255 180 80", 40, 6, 0.3f));
  // A teleporter in the hall, inside a trigger that watches for teleporters: it sees tele01 in
  // its first frame and runs its off text in every later one. It stays awake (its test radius)
  // wherever in the set the hero walks.
  tools::STriggerBlock teleporter;
  teleporter.className = "CTeleporter";
  teleporter.name = "tele01";
  teleporter.x = 10, teleporter.z = 10;
  teleporter.width = teleporter.height = teleporter.depth = 2;
  teleporter.triggerType = 2;
  tools::STriggerBlock watch;
  watch.name = "teleWatch";
  watch.x = 10, watch.z = 10;
  watch.width = watch.height = watch.depth = 8;
  watch.testRadius = 100;
  watch.whoTriggers = 9;
  watch.actorTriggerName = "tele*";
  watch.actorTriggerTypes = "CTeleporter";
  watch.triggerType = 2;
  watch.onName = "teleporterSeen";
  watch.offName = "teleporterQuiet";
  // A damage trigger on the store's crates: it fires once its hit points are gone.
  tools::STriggerBlock crates;
  crates.name = "crateDamage";
  crates.x = 25, crates.y = 0, crates.z = 4;
  crates.width = crates.depth = 4;
  crates.height = 4;
  crates.whoTriggers = 7;
  crates.triggerType = 2;
  crates.hitPoints = 50;
  crates.onName = "cratesSmashed";
  for (const tools::STriggerBlock* t : {&teleporter, &watch, &crates})
    mission.actors.push_back({t->className, t->name, tools::buildTriggerBlock(*t)});
  // A slide door that the teleporter watch opens in the first frame, and steam in bursts beside it.
  tools::SDoorBlock slide;
  slide.name = "slide01";
  slide.x = 14, slide.z = 10;
  slide.doorType = 1;
  slide.maxParam = 4;
  slide.openSpeed = 1;
  slide.openEvent = "teleporterSeen";
  slide.autoClose = 0;
  mission.actors.push_back({"CDoor", slide.name, tools::buildDoorBlock(slide)});
  tools::SEmitterBlock steam;
  steam.name = "steam01";
  steam.x = 16, steam.z = 10;
  steam.fxName = "smoke.fx";
  steam.periodicFlag = 1;
  steam.minEmitTime = 2, steam.maxEmitTime = 4;
  steam.minWaitTime = 1, steam.maxWaitTime = 2;
  mission.actors.push_back({"CEmitter", steam.name, tools::buildEmitterBlock(steam)});
  addPendulumDemoActors(mission);
  addDoorDemoActors(mission);
  addLeverDemoActors(mission);
  addPathDemoActors(mission);
  addBreakableDemoActors(mission);
  addEffectDemoActors(mission);
  addCurtainDemoActors(mission);
  addBoxPropDemoActors(mission);
  addWaterDemoActors(mission);
  addHazardDemoActors(mission);
  addAlarmDemoActors(mission);
  addPipeDemoActors(mission);
  addFinaleDemoActors(mission);
  addWeaponDemoActors(mission);
  addCreatureDemoActors(mission);
  addArenaFlockActors(mission);
  addMapDemoActors(mission);
  std::string text = tools::buildMissionText(mission);
  // The first area's mission file, which the menus start; its level keeps the demo's root name.
  addDemoPodFile("W32SET.POD", "world\\01_airlock_port.msn", std::vector<uint8_t>(text.begin(), text.end()));
  return true;
}
