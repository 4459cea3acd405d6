// Fuzz target: one block of a camera path, platform, lift or lamp as a mission or save game holds
// it. The first byte picks the class, the second its layout version; the rest is the block.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/actors/campath.h"
#include "core/actors/elevator.h"
#include "core/actors/litebulb.h"
#include "core/actors/platform.h"
#include "core/game/mission.h"
#include "fuzzsupport.h"
#include "tools/lib/pathwriter.h"

namespace {

// Loads one actor block in a chosen layout version, with a camera path named "track" already in
// the mission for the block to refer to. Each table row ties a class's global load version to its
// latest version and a factory. The version is set before the load and put back to the latest
// afterwards, so a run leaves no old layout selected.
struct SClass {
  int32_t* loadVersion;
  int32_t latest;
  COrvexActor* (*create)();
};

// The row order is part of the input format: the seeds' first bytes 0 to 3 index this table.
const SClass kClasses[] = {
    {gCameraPathActorType.loadVersion, kCameraPathActorLatestVersion,
     [] { return static_cast<COrvexActor*>(new CCameraPathActor); }},
    {gPlatformType.loadVersion, kPlatformLatestVersion, [] { return static_cast<COrvexActor*>(new CPlatform); }},
    {gElevatorType.loadVersion, kElevatorLatestVersion, [] { return static_cast<COrvexActor*>(new CElevator); }},
    {gLiteBulbType.loadVersion, kLiteBulbLatestVersion, [] { return static_cast<COrvexActor*>(new CLiteBulb); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const SClass& c = kClasses[data[0] % 4];
  // The result lies between 1 and the latest version, so a seed stores its version minus one: 0x15
  // is 21 and asks for version 22 where the class has that many.
  const int version = 1 + data[1] % c.latest;
  std::vector<uint8_t> copy(data + 2, data + size);
  CCameraPathActor path;
  snprintf(path.name, sizeof path.name, "%s", "track");
  gMission.addActor(&path);
  COrvexActor* actor = c.create();
  fuzz::guarded([&] {
    gOrvexActorType.loadVersionValue = kOrvexActorLatestVersion;
    *c.loadVersion = version;
    CInStreamMemory in(copy.data(), int(copy.size()));
    actor->load(&in);
  });
  *c.loadVersion = c.latest;
  delete actor;
  // The path is a local object, so it must leave the mission's list before the mission frees its
  // memory.
  path.unlinkFromList();
  gMission.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SCameraPathBlock path;
  path.name = "track";
  path.keys.resize(3);
  path.keys[1].y = 2;
  path.keys[2].focalLength = 0;
  // The length is given because both selector bytes are zero and would otherwise end the string at
  // once.
  fuzz::putSeed(folder, "campath", std::string("\x00\x00", 2) + tools::buildCameraPathBlock(path));
  tools::SPlatformBlock platform;
  platform.name = "plat";
  platform.pathActor = "track";
  fuzz::putSeed(folder, "platform", std::string("\x01\x15", 2) + tools::buildPlatformBlock(platform));
  tools::SElevatorBlock lift;
  lift.name = "lift";
  lift.callSwitchLocation[1] = 1;
  fuzz::putSeed(folder, "elevator", std::string("\x02\x01", 2) + tools::buildElevatorBlock(lift));
  tools::SLiteBulbBlock lamp;
  lamp.name = "lamp";
  fuzz::putSeed(folder, "litebulb", std::string("\x03\x08", 2) + tools::buildLiteBulbBlock(lamp));
}
