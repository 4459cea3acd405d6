// Fuzz target: set files (.bst) as the loader reads them from a stream.
#include <cstdint>
#include <string>
#include <vector>

#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    gPortalSet.loadFromStream(&in, "fuzz.bst");
  });
  gPortalSet.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SBstSet demo = tools::makeDemoSet();
  tools::SBstSet bare;
  bare.rooms = {demo.rooms[0]};
  bare.materials = demo.materials;
  bare.rooms[0].visible.clear();
  bare.rooms[0].lights.clear();
  bare.rooms[0].neighbours.clear();
  const std::pair<const char*, tools::SBstSet*> seeds[] = {{"demo.bst", &demo}, {"bare.bst", &bare}};
  for (const auto& [name, set] : seeds) {
    std::vector<uint8_t> bytes;
    if (tools::buildBst(*set, &bytes)) tools::writeFile(std::string(folder) + "/" + name, bytes.data(), bytes.size());
  }
}
