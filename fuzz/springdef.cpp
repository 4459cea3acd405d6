// Fuzz target: spring-bone definitions (text, versions 1 to 7), set up and stepped on the demo
// hero.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/base/scratch.h"
#include "engine/model/bonesim.h"
#include "engine/model/dfminstance.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "fuzzsupport.h"
#include "tools/lib/demohero.h"
#include "tools/lib/springwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The demo hero's files are the same for every input, so they are built and written to the work
  // folder once; only the spring text changes.
  static bool ready = false;
  if (!ready) {
    initSkeletonTrigTables();
    initScratchMemory();
    initTextureCache(64);
    std::vector<uint8_t> bytes;
    tools::buildSkb(tools::makeHeroSkeleton(), &bytes);
    fuzz::putFile("data/hero.skb", bytes.data(), bytes.size());
    tools::buildBfm(tools::makeHeroModel("hero.skl", ""), &bytes);
    fuzz::putFile("models/hero.bfm", bytes.data(), bytes.size());
    ready = true;
  }
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    // The hero and the simulation are locals of the guarded body, so they are destroyed on a fatal
    // error too. The simulation is declared later and so goes first, while the hero it was set up
    // on still exists.
    CDeformableModelInstance hero;
    hero.setModelName("hero");
    hero.preCache();
    CBoneSim sim;
    CInStreamMemory in(copy.data(), int(copy.size()));
    sim.loadText(&in, "fuzz.jug");
    sim.setup(&hero);
    CVector moved(0.1f, 0, 0.2f);
    for (int i = 0; i < 3; i++) sim.step(0.03f, &hero, &moved);
  });
  // Runs once the hero is gone, since the guarded body has ended by then, and leaves no skeleton
  // behind for the next input.
  resetSkeletonManager();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SSpringDefinition d;
  d.springs = {{8, 400, 0.98f, 32, 1, 1, {0, -0.5f, 0}}, {12, 300, 0.95f, 20, 0, 0, {0, -0.5f, 0}}};
  d.collideBones = {{"Bip01 L Forearm", 0.3f, 0.3f, {0.1f, 0, 0}, 0, 0, 0, 1}};
  // The same springs and collision bone are written in four versions, so the seeds differ only in
  // what the version changes in the text.
  for (int version : {1, 4, 6, 7}) {
    d.version = version;
    fuzz::putSeed(folder, "v" + std::to_string(version) + ".jug", tools::springDefinitionText(d));
  }
}
