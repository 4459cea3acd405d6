// Compiled mission scripts (.scb): loaded, checked line by line as a level's caching does, their
// labels looked up and the init section run.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game/script.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"
#include "tools/lib/scriptwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    // The order matters: a fatal error in one step ends the input there, so labels are looked up
    // and the init section is run only after the load and the check have returned.
    gScript->loadBinary(&in);
    gScript->syntaxCheck();
    gScript->findLabel("start");
    gScript->runInitSection();
  });
  // gScript outlives the input, so its memory is freed here, after a fatal error as well as after
  // a full run.
  gScript->freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  // A flag set in the init section is tested after the start label, and the else branch jumps back
  // to that label, so the seed holds both label lookups and nested flow.
  const std::string source =
      "// a mission's script\n"
      ":initSection\n"
      "flagOn(doorsOpen)\n"
      "wait(1.0)\n"
      ":initSectionEnd\n"
      ":start\n"
      "if (flag(doorsOpen))\n"
      "{\n"
      "  dbSay($, greet)\n"
      "}\n"
      "else\n"
      "  goto start\n"
      "end\n";
  std::vector<tools::SScriptSourceLine> lines = tools::compileScriptSource(source);
  fuzz::putSeed(folder, "init.scb", tools::buildScriptBinary(lines));
  fuzz::putSeed(folder, "empty.scb", tools::buildScriptBinary({}));
  fuzz::putSeed(folder, "plain.scb", tools::buildScriptBinary(tools::compileScriptSource(":start\nidle\ngoto start\n")));
  // This one opens an init section that has no closing label.
  fuzz::putSeed(folder, "noend.scb", tools::buildScriptBinary(tools::compileScriptSource(":initSection\nend\n")));
}
