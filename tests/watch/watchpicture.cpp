/*
 * Writes a named screenshot in a headless run and does nothing otherwise; the folder is made
 * first, and a failed write only logs a warning.
 */
#include "tests/watch/watchpicture.h"

#include <string>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/draw/screenshot.h"
#include "platform/window/msgbox.h"

void keepWatchPicture(const char* name) {
  if (!plat::headless()) return;
  makeDirectories("watchshot");
  const std::string path = std::string("watchshot\\") + name + ".tga";
  if (!writeScreenshot(path.c_str())) debugPrintf("**WARNING** keepWatchPicture - %s not written\n", path.c_str());
}
