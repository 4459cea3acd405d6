// The level map's calibration file as a level load reads it: any text leaves a map whose
// divisors are positive.
#include <cstdlib>
#include <vector>

#include "core/hud/levelmap.h"
#include "engine/base/kvstream.h"
#include "engine/math/vector.h"
#include "fuzzsupport.h"
#include "tools/lib/mapinfwriter.h"

// Reads a calibration from memory, aborts if a divisor is not positive, then explores one point
// built from the map's own pixel bounds. The seeds are one file of defaults and one with offsets.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    CLevelMap map;
    map.readCalibration(&in);
    // The whole conjunction is negated, so a NaN would abort too, because it compares false with
    // 0.
    if (!(map.worldXMax > 0 && map.worldYMax > 0 && map.xMaxRez > 0 && map.yMaxRez > 0 && map.baseTextureSize > 0 &&
          map.legoX - 2 - map.negativeLegoX > 0 && map.legoY - 2 - map.negativeLegoY > 0))
      abort();
    map.explore(CVector(map.pixxMin, map.pixyMax, 0));
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SMapInf map;
  fuzz::putSeed(folder, "defaults.inf", tools::buildMapInf(map));
  // These values leave 20 - 2 - 2 = 16 and 8 - 2 - 1 = 5 for the two offset divisors.
  map.negativeLegoX = 2, map.negativeLegoY = 1, map.legoX = 20, map.legoY = 8, map.worldXMax = 60;
  fuzz::putSeed(folder, "offsets.inf", tools::buildMapInf(map));
}
