// Fuzz target: set files (.bst) as the loader reads them from a stream, then walked as play walks
// them.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/physics/collisioninfo.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"

namespace {

// What play asks of a set as soon as it is loaded: the room of a point and the collision walk,
// here by a sphere round the whole set and a segment across it, so that every node, room and
// part the tree leads to is reached.
void walkTheSet() {
  CBoundingBox3D box = gPortalSet.bounds;
  if (isBoxEmpty(&box) || !std::isfinite(getBoxRadius(&box))) box = CBoundingBox3D{{-100, -100, -100}, {100, 100, 100}};
  const CVector centre = box.min.add(box.max).scaled(0.5f);
  gPortalSet.findRoomAtPoint(centre);
  CCollisionInfo sphere;
  sphere.setSphere(centre, getBoxRadius(&box));
  gPortalSet.collide(&sphere);
  CCollisionInfo segment;
  segment.setSegment(box.min, box.max);
  gPortalSet.collide(&segment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    gPortalSet.loadFromStream(&in, "fuzz.bst");
    walkTheSet();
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
