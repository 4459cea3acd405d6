#include "tools/mkdemo/doorprops.h"

#include "tools/lib/propwriter.h"
#include "tools/lib/spawnwriter.h"
#include "tools/lib/triggerwriter.h"

// The hero runs along z = 4 toward +x: a yard trigger that sets a game flag, a timer and a counter
// as he passes; a low swing door beside his way, its edge in reach of his body and below his door
// probe, whose open rules look at them when he runs into it (the second rule holds, sets the flag
// the door opens on and counts the use); a trigger that opens an iris door beside its way; a spawn
// zone with two markers it enters once.
void addDoorDemoActors(tools::SMissionFile& mission) {
  mission.classes.push_back({"CSpawn", 1});
  mission.classes.push_back({"CSpawnTrigger", 3});
  tools::STriggerBlock yard;
  yard.name = "yardTrigger01";
  yard.x = 1, yard.z = 4;
  yard.width = yard.depth = 4;
  yard.triggerType = 1;
  yard.whoTriggers = 0;
  yard.onName = "gameFlagOn(visitedYard); setTimer(yardTimer, 5); setCounter(yardVisits, 2)";
  yard.offName = "none";
  mission.actors.push_back({yard.className, yard.name, tools::buildTriggerBlock(yard)});
  tools::SDoorBlock swing;
  swing.name = "swing01";
  swing.x = 6, swing.z = 1;
  swing.doorType = 0;
  swing.autoClose = 3;
  swing.openEvent = "doorRuled";
  swing.oneShot = 1;
  swing.openRules = {{"none", "none"}, {"visitedYard & cmp(yardVisits == 2)", "flagOn(doorRuled); incCounter(doorUses)"}};
  mission.actors.push_back({"CDoor", swing.name, tools::buildDoorBlock(swing)});

  // A point of interest ahead of where the hero stands idle in the yard: after five idle seconds
  // he turns his head to it. Nothing ever walks into it.
  tools::STriggerBlock lamp;
  lamp.name = "POI_yardLamp";
  lamp.x = 64, lamp.y = 4, lamp.z = 8;
  lamp.width = lamp.depth = 1;
  lamp.height = 1;
  lamp.onName = lamp.offName = "none";
  mission.actors.push_back({lamp.className, lamp.name, tools::buildTriggerBlock(lamp)});

  tools::STriggerBlock irisTrigger;
  irisTrigger.name = "irisTrigger01";
  irisTrigger.x = 11, irisTrigger.z = 4;
  irisTrigger.width = irisTrigger.depth = 4;
  irisTrigger.triggerType = 1;
  irisTrigger.whoTriggers = 0;
  irisTrigger.onName = "irisOpen";
  irisTrigger.offName = "none";
  mission.actors.push_back({irisTrigger.className, irisTrigger.name, tools::buildTriggerBlock(irisTrigger)});
  tools::SDoorBlock iris;
  iris.name = "iris01";
  iris.x = 14, iris.y = 7, iris.z = 12;
  iris.doorType = 4;
  iris.openEvent = "irisOpen";
  iris.maxParam = 1;
  iris.openSpeed = 1.5f;
  iris.autoClose = 0;
  iris.autoOpen = 0;
  mission.actors.push_back({"CDoor", iris.name, tools::buildDoorBlock(iris)});

  tools::SSpawnTriggerBlock zone;
  zone.name = "spawnZone01";
  zone.x = 30, zone.z = 4;
  zone.triggerType = 2;
  zone.maxDelayTimer = 45;  // still resting when the demo ends
  zone.markers[0] = "spawnMark01";
  zone.markers[1] = "spawnMark02";
  for (int i = 0; i < 2; i++) {
    tools::SSpawnBlock marker;
    marker.name = zone.markers[i];
    marker.x = float(31 + 3 * i), marker.z = 8;
    // Beasts: the level has none to reuse (the arena's reserve is a dog, for the arena's own spawn
    // trigger), so the zone triggers and rests with nothing brought in.
    marker.enemySpawnType = 4;
    mission.actors.push_back({"CSpawn", marker.name, tools::buildSpawnBlock(marker)});
  }
  mission.actors.push_back({"CSpawnTrigger", zone.name, tools::buildSpawnTriggerBlock(zone)});
}
