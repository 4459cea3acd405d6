// The script's run state as text: read into a loaded script, which then runs on from it and
// writes it back.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/game/script.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/scriptwriter.h"

namespace {

// A subroutine with a wait, a subtitle and a speaker that no mission holds.
const char* const kSource =
    "letterbox(true)\n"
    "gosub talk\n"
    "gosub talk\n"
    "end\n"
    ":talk\n"
    "display(Halt! \"Who goes there?\")\n"
    "wait(2)\n"
    "return\n";

void loadScript() {
  std::vector<uint8_t> bytes = tools::buildScriptBinary(tools::compileScriptSource(kSource));
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gScript->loadBinary(&in);
  gScript->reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    loadScript();
    CInStreamMemory in(copy.data(), int(copy.size()));
    if (gScript->loadState(&in)) {
      gGame.dt = 0.5f;
      for (int frame = 0; frame < 8; frame++) gScript->update();
      COutStreamCount out;
      gScript->saveState(&out);
    }
  });
  gScript->freeMemory();
  gScript->reset();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::guarded([&] {
    loadScript();
    gGame.dt = 0.5f;
    // At the start, in the first wait, and back from it with its subtitle shown.
    int seed = 0;
    for (int frames : {0, 1, 4}) {
      for (int frame = 0; frame < frames; frame++) gScript->update();
      COutStreamMemory out;
      gScript->saveState(&out);
      fuzz::putSeed(folder, "state" + std::to_string(seed++) + ".txt", out.data(), size_t(out.tell()));
    }
  });
  gScript->freeMemory();
  gScript->reset();
}
