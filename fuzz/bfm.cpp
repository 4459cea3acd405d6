// Fuzz target: deformable models (.bfm) through the "_dfm" package handler, bound to a skeleton
// an earlier "_skl" chunk supplied, then posed, drawn and hit-tested through an instance.
#include <cstdint>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/base/scratch.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "fuzzsupport.h"
#include "tools/lib/demohero.h"

namespace {

// Built on first use and kept for later inputs.
std::vector<uint8_t>& heroSkeleton() {
  static std::vector<uint8_t> bytes;
  if (bytes.empty()) tools::buildSkb(tools::makeHeroSkeleton(), &bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  // The tables, scratch memory and texture cache are set up once per process and shared by later
  // inputs.
  if (!ready) {
    initSkeletonTrigTables();
    initScratchMemory();
    initTextureCache(64);
    ready = true;
  }
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    std::vector<uint8_t>& skeleton = heroSkeleton();
    CInStreamMemory skl(skeleton.data(), int(skeleton.size()));
    // The skeleton is loaded again for each input, since resetSkeletonManager runs at the end of
    // each. It must precede the model chunk, and its name matches the one writeFuzzSeeds gives its
    // models.
    packageHandler__skl(0, "hero.skl", &skl);
    CInStreamMemory in(copy.data(), int(copy.size()));
    packageHandler__dfm(0, "fuzz", &in);
    CDeformableModelInstance instance;
    // Must be the name passed to packageHandler__dfm above, as the instance finds its model by it.
    instance.setModelName("fuzz");
    instance.preCache();
    instance.render(-1, nullptr);
    instance.rayIntersect(CVector(0, 3, -5), CVector(0, 0, 10));
    instance.findClosestPart(CVector(0, 3, -5), nullptr);
  });
  resetSkeletonManager();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  std::vector<uint8_t> bytes;
  tools::SBfmModel hero = tools::makeHeroModel("hero.skl", "");
  if (tools::buildBfm(hero, &bytes)) fuzz::putSeed(folder, "hero.bfm", bytes);
  hero.parts.resize(2);
  hero.packets.resize(2);
  // In this reduced model, packet 1 refers to part 0, which is still present after the cut to two
  // parts.
  hero.packets[1].hiddenPartIndex = 0;
  if (tools::buildBfm(hero, &bytes)) fuzz::putSeed(folder, "two.bfm", bytes);
}
