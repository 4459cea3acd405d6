// Fuzz target: mission files as the mission reader takes them, then the actors' set-up.
#include "core/game/mission.h"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzzactor.h"
#include "fuzzsupport.h"
#include "tools/lib/missionwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::registerFuzzProp();
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    gMission.loadFromStream(&in, true);
    gMission.setup();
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
}
