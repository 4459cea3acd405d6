// Fuzz target: soft-body values lists (text, versions 9 to 12), read through a set file that
// names the input.
#include "engine/softbody/softbsimvalues.h"

#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "tools/lib/softbodywriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    fuzz::putFile("models/fuzz.sbs", tools::softBodySetText({{"fuzz.sbv", "f"}}));
    ready = true;
  }
  fuzz::putFile("models/fuzz.sbv", data, size);
  fuzz::guarded([&] { getSoftBsimValuesList("fuzz.sbs", "f"); });
  resetSoftBsimValuesCache();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  for (int version = 9; version <= 12; version++) {
    tools::SSoftBodyValuesList l = tools::heroSoftBodyValues(0.2f);
    l.version = version;
    l.entries.resize(3);
    fuzz::putSeed(folder, "v" + std::to_string(version) + ".sbv", tools::softBodyValuesText(l));
  }
}
