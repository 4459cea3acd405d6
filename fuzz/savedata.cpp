// The save data's text as a load reads it: every version, damaged or not, is read or refused.
#include <string>
#include <vector>

#include "core/game/savegame.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    SSaveGame save{};
    saveGameRead(&save, &in);
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  // The golden texts of the tests, one per version.
  for (const char* name : {"v1.txt", "v2.txt", "v3.txt", "v4.txt"})
    fuzz::putSeed(folder, name, fuzz::readWhole(std::string(QUELMAR_SOURCE_DIR "/tests/data/savegame/") + name));
}
