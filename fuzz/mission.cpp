// Fuzz target: mission files as the mission reader takes them, then each actor's set-up, then a
// few frames of every actor at each of three rates.

#include <cstdint>
#include <string>
#include <vector>

#include "core/game/mission.h"
#include "engine/draw/mini3d.h"
#include "fuzzactor.h"
#include "fuzzstep.h"
#include "fuzzsupport.h"
#include "tools/lib/missionwriter.h"
#include "tools/lib/pathwriter.h"
#include "tools/lib/spawnwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::registerFuzzProp();
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    gMission.loadFromStream(&in, true);
    for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) a->setupOrDie();
    fuzz::stepFrames(
        "mission",
        [](float dt) {
          gFrameCounter++;
          for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
            a->stampFrame();
            a->process(dt);
          }
        },
        [] {
          for (COrvexActor* a = gMission.actorList; a; a = a->missionNext)
            if (!fuzz::isFinite(a->position)) return false;
          return true;
        });
  });
  gMission.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::SFuzzCrane props;
  tools::SMissionFile mission;
  mission.rootName = "1_demo";
  mission.setName = "DEMO";
  mission.classes = {{"COrvexActor", 14}, {"CFuzzProp", 3}};
  fuzz::putSeed(folder, "empty.mis", tools::buildMissionText(mission));
  mission.actors = {{"CFuzzProp", "Crane", fuzz::saveActorBlock(&props.crane)},
                    {"CFuzzProp", "", fuzz::saveActorBlock(&props.hook)}};
  mission.hero = "Crane";
  fuzz::putSeed(folder, "props.mis", tools::buildMissionText(mission));
  mission.version = 8;
  fuzz::putSeed(folder, "old.mis", tools::buildMissionText(mission));

  // References to actors of the wrong class: a platform riding a spawn marker, a spawn trigger
  // whose marker is a platform and whose linked trigger is a marker.
  tools::SMissionFile wired;
  wired.rootName = "1_demo";
  wired.setName = "DEMO";
  wired.classes = {{"COrvexActor", 14}, {"CSpawn", 1}, {"CSpawnTrigger", 3}, {"CPlatform", 22}};
  tools::SSpawnBlock marker;
  marker.name = "mark";
  wired.actors.push_back({"CSpawn", marker.name, tools::buildSpawnBlock(marker)});
  tools::SPlatformBlock platform;
  platform.name = "lift";
  platform.pathActor = "mark";
  wired.actors.push_back({"CPlatform", platform.name, tools::buildPlatformBlock(platform)});
  fuzz::putSeed(folder, "wrong-class-reference-platform", tools::buildMissionText(wired));
  platform.pathActor.clear();
  wired.actors.back().block = tools::buildPlatformBlock(platform);
  tools::SSpawnTriggerBlock zone;
  zone.name = "zone";
  zone.markers[0] = "lift";
  zone.triggers[0] = "mark";
  wired.actors.push_back({"CSpawnTrigger", zone.name, tools::buildSpawnTriggerBlock(zone)});
  fuzz::putSeed(folder, "wrong-class-reference-spawn", tools::buildMissionText(wired));
}
