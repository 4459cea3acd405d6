// Fuzz target: one gun's property block read at a chosen layout (the first byte: 1 or 2), then
// saved again: the weapon's keys, and from layout 2 the kind and custom flag, come from the text.
#include <cstdint>
#include <string>
#include <vector>

#include "core/weapons/gun.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/gunwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);
  const int version = 1 + data[0] % kGunLatestVersion;
  fuzz::guarded([&] {
    gGunType.loadVersionValue = version;
    CGun gun;
    CInStreamMemory in(copy.data(), int(copy.size()));
    gun.load(&in);
    COutStreamMemory out;
    gun.save(&out);
  });
  gGunType.loadVersionValue = kGunLatestVersion;
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  for (int version : {1, 2}) {
    tools::SGunBlock gun;
    gun.name = "gun";
    gun.version = version;
    gun.modelName = "WEAP_SHOTGUN.SMF";
    gun.ammoCount = 12;
    gun.simTimer = 1.5f;
    gun.gunType = 1;
    gun.isCustomGun = version == 2 ? 1 : 0;
    fuzz::putSeed(folder, "gun" + std::to_string(version), std::string(1, char(version - 1)) + tools::buildGunBlock(gun));
  }
}
