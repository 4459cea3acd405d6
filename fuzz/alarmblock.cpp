// Fuzz target: a wall alarm's property block, read with a chosen layout version of its breakable
// part (the first byte) over the latest base layout; the alarm's own keys follow, its spawn
// markers named by actor pointers.
#include <cstdint>
#include <string>
#include <vector>

#include "core/actors/alarm.h"
#include "core/game/mission.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/alarmwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);
  const int version = 1 + data[0] % kBreakableLatestVersion;
  fuzz::guarded([&] {
    CAlarm alarm;
    gOrvexActorType.loadVersionValue = kOrvexActorLatestVersion;
    gBreakableType.loadVersionValue = version;
    gAlarmType.loadVersionValue = kAlarmLatestVersion;
    CInStreamMemory in(copy.data(), int(copy.size()));
    alarm.load(&in);
  });
  gBreakableType.loadVersionValue = kBreakableLatestVersion;
  gMission.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SAlarmBlock plain;
  plain.breakable.name = "siren";
  const std::string latest(1, char(kBreakableLatestVersion - 1));
  fuzz::putSeed(folder, "latest", latest + tools::buildAlarmBlock(plain));
  tools::SAlarmBlock wired = plain;
  wired.alarmState = 0;
  wired.spawnEmitters[0] = "marker1";
  wired.spawnEmitters[3] = "marker4";
  wired.breakable.breakEvent = "sirenGo";
  fuzz::putSeed(folder, "wired", latest + tools::buildAlarmBlock(wired));
}
