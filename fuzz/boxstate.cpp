// The simulated box's state text, as an owner's property block carries it: read, then one step
// of the box it gives over an empty world (no set loaded, so no ground).
#include <cstring>
#include <string>

#include "core/physics/box.h"
#include "core/physics/collisioninfo.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::guarded([&] {
    CInStreamMemory in(text.data(), int(text.size()));
    CBox box;
    if (box.loadState(&in)) {
      CCollisionInfo query;
      box.simulate(1.0f / 30.0f, &query);
    }
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  CBox box;
  box.setup(CVector(1, 2, 3), CEulerAngles{0.1f, 0.2f, 0.3f}, CVector(2, 1, 3), 16);
  CVector v(0, -2, 1), w(0.5f, 0, 0);
  box.setVelocity(&v, &w);
  for (int mode = 0; mode < 3; mode++) {
    box.mode = mode;
    COutStreamMemory out;
    box.saveState(&out, mode == 1 ? "\t" : "");
    fuzz::putSeed(folder, "seed" + std::to_string(mode), out.data(), size_t(out.tell()));
  }
}
