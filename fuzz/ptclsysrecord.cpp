// One particle-system record of the effect editor's line format, as an effect file holds it.
#include <string>

#include "core/fx/ptclsysinfo.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/fxwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::guarded([&] {
    CInStreamMemory in(const_cast<uint8_t*>(data), int(size));
    SPtclSysInfo info;
    info.loadText(&in);
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SFxLineSystem s;
  s.shapeType = 1;
  s.animatedTex = 3;
  s.numFrames = 4;
  for (int version : {1, 4, 5, 6}) fuzz::putSeed(folder, "record-v" + std::to_string(version), tools::buildFxLineRecord(s, version));
}
