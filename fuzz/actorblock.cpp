// Fuzz target: one actor block as a mission or save game holds it, read with a chosen layout
// version of the base class (the first byte) and of the prop's own class (the second), then set
// up and stepped a few frames at each of three rates.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game/mission.h"
#include "engine/draw/mini3d.h"
#include "fuzzactor.h"
#include "fuzzstep.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::registerFuzzProp();
  if (size < 2) return 0;
  std::vector<uint8_t> copy(data + 2, data + size);
  int baseVersion = 1 + data[0] % kOrvexActorLatestVersion;
  int propVersion = 1 + data[1] % 3;
  fuzz::CFuzzProp other;
  fuzz::fillFuzzProp(&other, "Hook", nullptr);
  gMission.addActor(&other);
  fuzz::guarded([&] {
    fuzz::CFuzzProp prop;
    gOrvexActorType.loadVersionValue = baseVersion;
    fuzz::gFuzzPropLoadVersion = propVersion;
    CInStreamMemory in(copy.data(), int(copy.size()));
    prop.load(&in);
    gOrvexActorType.loadVersionValue = kOrvexActorLatestVersion;
    fuzz::gFuzzPropLoadVersion = 3;
    char error[256] = "";
    if (!prop.setup(error, nullptr)) return;
    fuzz::stepFrames(
        "actor block",
        [&](float dt) {
          gFrameCounter++;
          prop.stampFrame();
          prop.process(dt);
        },
        [&] { return fuzz::isFinite(prop.position) && fuzz::isFinite(prop.velocity); });
  });
  gOrvexActorType.loadVersionValue = kOrvexActorLatestVersion;
  fuzz::gFuzzPropLoadVersion = 3;
  other.unlinkFromList();
  gMission.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::SFuzzCrane props;
  std::string latest = std::string("\x0d\x02", 2) + fuzz::saveActorBlock(&props.crane);
  fuzz::putSeed(folder, "latest", latest);
  const std::string old = std::string("\x04\x00", 2) +
                          "{ CFuzzProp \"Old\"\n 0,1,2,3\n 0,0,0\n 90\n 1,2,3\n 1,0,0,0\n 2\n 1\n \"t\"\n \"(none)\"\n"
                          "} CFuzzProp \"Old\"\n";
  fuzz::putSeed(folder, "old", old);
}
