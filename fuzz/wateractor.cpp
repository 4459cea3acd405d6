// Fuzz target: a water actor's block read with a chosen layout version (the first byte), then set
// up and stepped: the grid sizes and heights come straight from the data.
#include <cstdint>
#include <string>
#include <vector>

#include "core/state/actortype.h"
#include "core/world/wateractor.h"
#include "engine/base/kvstream.h"
#include "engine/render/texture.h"
#include "fuzzsupport.h"
#include "shape/strlist.h"
#include "tools/lib/files.h"
#include "tools/lib/texwriter.h"
#include "tools/lib/waterwriter.h"

namespace {

// The water frames the setup caches, once per process in its work folder.
void writeWaterTextures() {
  static bool written = false;
  if (written) return;
  written = true;
  tools::makeFolders("art");
  tools::STexImage image;
  image.format = 3;
  image.width = image.height = 4;
  image.colours.assign(16, 0x80336699u);
  for (int i = 0; i < kWaterTextureCount; i++) {
    char name[32];
    snprintf(name, sizeof name, "art/water%02d.tex", i);
    tools::writeTexFile(name, image, nullptr);
  }
  if (textureCacheCapacity() == 0) initTextureCache(64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeWaterTextures();
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);
  const int version = 1 + data[0] % kWaterActorLatestVersion;
  fuzz::guarded([&] {
    CWaterActor water;
    gWaterActorType.loadVersionValue = version;
    CInStreamMemory in(copy.data(), int(copy.size()));
    water.load(&in);
    gWaterActorType.loadVersionValue = kWaterActorLatestVersion;
    char error[256] = "";
    CStrList messages;
    if (!water.setup(error, &messages)) return;
    for (int frame = 0; frame < 3; frame++) {
      water.stampFrame();
      water.process(1.0f / 30);
    }
  });
  gWaterActorType.loadVersionValue = kWaterActorLatestVersion;
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SWaterActorBlock pool;
  pool.name = "pool";
  pool.gridX = 5, pool.gridZ = 4;
  pool.moveUpEvent = "true";
  fuzz::putSeed(folder, "latest", std::string(1, char(11)) + tools::buildWaterActorBlock(pool));
  tools::SWaterActorBlock flat = pool;
  flat.gridX = flat.gridZ = 2;
  flat.refractive = 1;
  fuzz::putSeed(folder, "flat", std::string(1, char(11)) + tools::buildWaterActorBlock(flat));
}
