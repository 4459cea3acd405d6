// Fuzz target: rigid models (.smb) through the "_smf" package handler, as a chunk delivers them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "engine/model/model.h"
#include "tools/lib/files.h"
#include "tools/lib/smbcrate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    packageHandler__smf(0, "fuzz.smb", &in);
  });
  modelManager_reset();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  const int frames[] = {1, 2, 11};
  for (int f : frames) {
    std::vector<uint8_t> bytes;
    if (tools::buildSmb(tools::makeCrateModel(f), &bytes))
      tools::writeFile(std::string(folder) + "/crate" + std::to_string(f) + ".smb", bytes.data(), bytes.size());
  }
  tools::SSmbModel bare = tools::makeCrateModel(1);
  bare.materials.clear();
  bare.collisionMeshes.clear();
  std::vector<uint8_t> bytes;
  if (tools::buildSmb(bare, &bytes)) tools::writeFile(std::string(folder) + "/bare.smb", bytes.data(), bytes.size());
}
