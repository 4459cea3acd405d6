// Fuzz target: the headless key script as a run reads it (QUELMAR_INPUT_SCRIPT), then stepped
// frame by frame as the message pump steps it, with menus opening in turn and levels coming and
// going, until it ends or a wait runs out.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzsupport.h"
#include "wincore/inputscript.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"

namespace {

int gFrame = 0;
// Every menu id the game has comes round once in 70 frames; a level plays one frame in three.
int menuNow() { return gFrame % 70; }
bool levelNow() { return gFrame % 3 == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::putFile("keys.txt", data, size);
  const std::string path = fuzz::workFolder() + "/keys.txt";
  fuzz::guarded([&] {
    setInputScriptMenuQuery(menuNow);
    setInputScriptLevelQuery(levelNow);
    startInputScript(path.c_str());
    size_t done = 0;
    // Past the frames a menu or level wait may take, so that a wait for a menu that never opens
    // reaches its end too.
    for (gFrame = 0; gFrame < kInputScriptMenuFrames + 100 && isInputScriptRunning(); gFrame++) {
      stepInputScript();
      if (inputScriptCommandsDone() < done) abort();
      done = inputScriptCommandsDone();
    }
  });
  stopInputScript();
  if (isInputScriptRunning() || inputScriptCommandsDone() != 0) abort();
  resetInput();
  gQuitRequested = 0;
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::putSeed(folder, "menus.txt",
                "# from the title into a level and out\nwait 30\nmenu 1\n28\nmenu 3\nhold 28\nrelease 28\n"
                "level\nhold 32\nwait 5\nrelease 32\nshot level_first\n512\n1\nmenu 20\nclose\n");
  fuzz::putSeed(folder, "crlf.txt", "wait 0\r\n\r\n  hold 284\t\r\nrelease 284\r\n524\r\nmenu 68\r\nlevel");
  fuzz::putSeed(folder, "stuck.txt", "menu 500\n");
  fuzz::putSeed(folder, "bad.txt", "wait 2\nshot ../up\n");
}
