#include "tools/mkdemo/missionscript.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/scriptwriter.h"
#include "tools/mkdemo/pods.h"

namespace demoscript {

// Counts laps of the level while the props play: one at the start, one when the teleporter
// watch has gone quiet, one more when the lap timer runs out, when it also asks for a quick save;
// then it ends the level once the demo's 20.5 s have passed (after the hero's limp fall).
constexpr const char* kSource =
    "// The demo mission's script.\n"
    ":initSection\n"
    "flagOn(scriptStarted)\n"
    "setCounter(laps, 1)\n"
    "setTimer(demoTimer, 20.5)\n"
    "wait(0.5)\n"
    ":initSectionEnd\n"
    ":start\n"
    "waitFor(teleporterQuiet)\n"
    "gosub addLap\n"
    "if (cmp(laps >= 2))\n"
    "{\n"
    "gameFlagOn(lapCounted)\n"
    "}\n"
    "else\n"
    "{\n"
    "flagOn(lapMissed)\n"
    "}\n"
    "setTimer(lapTimer, 3)\n"
    "waitFor(!lapTimer)\n"  // a timer reads as set while it runs
    "gosub addLap\n"
    "gameFlagOn(performQuickSave)\n"
    "waitFor(!demoTimer)\n"
    "end\n"
    ":addLap\n"
    "incCounter(laps)\n"
    "return\n";

}  // namespace demoscript

bool addDemoMissionScript() {
  addDemoPodFile("W32SET.POD", "world\\1_demo.scb",
                 tools::buildScriptBinary(tools::compileScriptSource(demoscript::kSource)));
  std::string text, error;
  if (!tools::buildScriptDatabase({{"lapDone", "Hero", "Another lap."}, {"demoEnd", "Hero", "That's the demo."}}, &text,
                                  &error)) {
    fprintf(stderr, "mkdemo: 1_demo.txt: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", "world\\EN\\1_demo.txt", std::vector<uint8_t>(text.begin(), text.end()));
  return true;
}
