// Fuzz target: a breakable's property block, read with a chosen layout version of its class (the
// first byte) over the latest base layout; the block holds the box body's state sub-block.
#include <cstdint>
#include <string>
#include <vector>

#include "core/actors/breakable.h"
#include "core/game/mission.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/breakablewriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);
  const int version = 1 + data[0] % kBreakableLatestVersion;
  fuzz::guarded([&] {
    CBreakable breakable;
    gOrvexActorType.loadVersionValue = kOrvexActorLatestVersion;
    gBreakableType.loadVersionValue = version;
    CInStreamMemory in(copy.data(), int(copy.size()));
    breakable.load(&in);
  });
  gBreakableType.loadVersionValue = kBreakableLatestVersion;
  gMission.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SBreakableBlock plain;
  plain.name = "crate";
  fuzz::putSeed(folder, "latest", std::string(1, char(kBreakableLatestVersion - 1)) + tools::buildBreakableBlock(plain));
  tools::SBreakableBlock rocket = plain;
  rocket.moveUpWard = 1;
  rocket.waitToExplodeTime = 2;
  rocket.breakByPiece = 1;
  rocket.burntTexture = "burnt.tif";
  rocket.velocity[1] = 20;
  fuzz::putSeed(folder, "rocket", std::string(1, char(kBreakableLatestVersion - 1)) + tools::buildBreakableBlock(rocket));
  // Version 1: the keys every version has, up to the debris colour.
  const std::string text = tools::buildBreakableBlock(plain);
  const size_t cut = text.find("\t0    // aimAtMe\n");
  fuzz::putSeed(folder, "version1", std::string(1, char(0)) + text.substr(0, cut) + "} CBreakable \"crate\"\n");
}
