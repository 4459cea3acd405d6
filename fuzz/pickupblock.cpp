// Fuzz target: a pickup's property block (the first byte picks the class: mine, ammunition,
// powerup or canister; the second the layout version of its class) read over the latest base
// layout, then saved again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game/mission.h"
#include "core/weapons/ammo.h"
#include "core/weapons/mine.h"
#include "core/weapons/powerup.h"
#include "core/weapons/weapcontainer.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"

namespace {

// Reads a pickup's block in a chosen layout version and saves the resulting actor to memory. The
// first byte picks a table row, which supplies the factory and the class's global load version;
// the second picks the version. The version goes back to the latest both before saving and after
// the guarded body, so an interrupted load cannot leave an old one behind. The seeds build their
// blocks as text from a shared base part.
struct SPickupClass {
  const char* name;
  int32_t* loadVersion;
  int32_t latest;
  COrvexActor* (*make)();
};

// Seeds refer to these rows by position, so a reordering would change the class they load.
const SPickupClass kClasses[] = {
    {"CMine", gMineType.loadVersion, kMineLatestVersion, [] { return static_cast<COrvexActor*>(new CMine); }},
    {"CAmmo", gAmmoType.loadVersion, kAmmoLatestVersion, [] { return static_cast<COrvexActor*>(new CAmmo); }},
    {"CPowerup", gPowerupType.loadVersion, kPowerupLatestVersion,
     [] { return static_cast<COrvexActor*>(new CPowerup); }},
    {"CWeapContainer", gWeapContainerType.loadVersion, kWeapContainerLatestVersion,
     [] { return static_cast<COrvexActor*>(new CWeapContainer); }},
};
constexpr int kClassCount = int(sizeof kClasses / sizeof kClasses[0]);

// Writes the base fields that the four classes share, with their comments, between opening and
// closing lines for an actor named "p"; body adds the class's own fields after them.
std::string block(const char* className, const std::string& body) {
  return std::string("{ ") + className + " \"p\"\n\t0,0,0,0    // location\n\t0,0,0    // orient\n\t1    // enabled\n" +
         "\t\"\"    // group\n\t0    // selfIlluminated\n\t0    // attachCount\n" + body + "} " + className + " \"p\"\n";
}

// Storing version - 1 inverts the 1 + byte % latest of the target: version 3 is stored as 2 and
// comes back as 3, as long as the class has at least three versions.
std::string seed(int classIndex, int version, const std::string& text) {
  return std::string(1, char(classIndex)) + std::string(1, char(version - 1)) + text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const SPickupClass& c = kClasses[data[0] % kClassCount];
  std::vector<uint8_t> copy(data + 2, data + size);
  fuzz::guarded([&] {
    // The actor is owned inside the guarded body, so it is destroyed before the mission's memory
    // is freed.
    std::unique_ptr<COrvexActor> actor(c.make());
    // The base layout has its own version, kept at the latest whatever the second byte says.
    gOrvexActorType.loadVersionValue = kOrvexActorLatestVersion;
    *c.loadVersion = 1 + data[1] % c.latest;
    CInStreamMemory in(copy.data(), int(copy.size()));
    actor->load(&in);
    *c.loadVersion = c.latest;
    COutStreamMemory out;
    actor->save(&out);
  });
  *c.loadVersion = c.latest;
  gMission.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::putSeed(folder, "mine1", seed(0, 1, block("CMine", "\t\"mine.SMF\"    // modelName\n")));
  fuzz::putSeed(folder, "mine2",
                seed(0, 2, block("CMine", "\t\"mine.SMF\"    // modelName\n\t25    // damageStrength\n")));
  fuzz::putSeed(folder, "ammo", seed(1, 1, block("CAmmo", "\t\"question.smf\"    // modelName\n\t\"CGun\"    // weaponClassName\n"
                                                         "\t20    // ammoCount\n\t11    // ammoType\n")));
  fuzz::putSeed(folder, "powerup1", seed(2, 1, block("CPowerup", "\t3    // pickupType\n")));
  // Unlike the version 1 seed, this one also carries an event name and a model name.
  fuzz::putSeed(folder, "powerup3", seed(2, 3, block("CPowerup", "\t11    // pickupType\n\t\"HasRedKey\"    // pickupEvent\n"
                                                                 "\t\"POWERUP.SMF\"    // modelName\n")));
  fuzz::putSeed(folder, "canister", seed(3, 2, block("CWeapContainer", "\t25    // PowerupType\n")));
}
