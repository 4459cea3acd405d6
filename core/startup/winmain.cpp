#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/startup/layerlinks.h"
#include "core/startup/main.h"
#include "core/state/game.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"
#include "platform/os/os.h"
#include "platform/window/msgbox.h"
#include "wincore/inputscript.h"
#include "wincore/winrun.h"

SProcessEntry gProcessEntry;

int splitCommandLine(char* line, char** args, int maxArgs) {
  int count = 0;
  char* start = line;
  for (char* p = line;; p++) {
    if (uint8_t(*p) > 32) continue;
    bool end = *p == 0;
    *p = 0;
    if (count < maxArgs) args[count++] = start;
    if (end) break;
    while (p[1] == ' ') p++;
    if (p[1] == 0) break;
    start = p + 1;
  }
  return count;
}

void programFolderOf(const char* programPath, char* out, int outSize) {
  snprintf(out, size_t(outSize), "%s", programPath);
  for (int i = int(strlen(out)) - 1; i >= 1; i--) {
    if (out[i] == '/' || out[i] == '\\') {
      out[i] = 0;
      break;
    }
  }
}

void WinMain() {
  linkLayers();
  char folder[4096];
  programFolderOf(plat::programPath().c_str(), folder, sizeof folder);
  gProcessEntry.programFolder = folder;

  // One instance at a time: a second copy says why and ends at once.
  if (!plat::acquireInstanceLock(folder)) {
    const char* why = "Quelmar is already running.";
    // The headless box writes stderr itself; a shown one leaves a line there too.
    if (!plat::headless()) fprintf(stderr, "%s: %s\n", gApplication.name, why);
    plat::messageBox(gApplication.name, why, plat::MsgButtons::Ok);
    plat::exitNow(1);
  }

  // A headless run is a test or a replay: the same seed every time, so that it plays the same.
  seedRandom(plat::headless() ? 1u : plat::milliseconds());
  // The log is written a frame at a time, its repeats counted by the frames' clock.
  startFrameDebugLog(readPulseClock);

  snprintf(gProcessEntry.commandLine, sizeof gProcessEntry.commandLine, "%s", plat::commandLine());
  int argc = splitCommandLine(gProcessEntry.commandLine, gProcessEntry.args,
                              int(sizeof gProcessEntry.args / sizeof gProcessEntry.args[0]));

  installInputHook();
  // Read before the working folder moves, so a relative script path means what the caller meant.
  startInputScriptFromEnvironment();

  // Every relative path of the program resolves beside it.
  plat::setWorkingFolder(folder);
  registerMainWindowClass();
  plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);

  plat::MemoryStatus mem = plat::memoryStatus();
  gProcessEntry.totalPhysicalMemory = mem.totalPhysical;
  gProcessEntry.availablePageFile = mem.availablePageFile;

  gameMain(argc, gProcessEntry.args);
  // The display's mode is never changed, so there is nothing to restore. The OpenGL driver's
  // worker threads end with its display, before the process does.
  plat::gpu::releaseDevice();
  plat::gpu::closeOpenGL();
  exit(0);
}
