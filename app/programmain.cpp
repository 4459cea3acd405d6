#include "app/programmain.h"

#include "core/startup/main.h"
#include "platform/os/hangguard.h"
#include "platform/os/os.h"
#include "platform/window/msgbox.h"

void runProgram(int argc, char** argv) {
  plat::setCommandLine(argc, argv);
  // A headless run is bounded by its frames; the guard ends one whose frames stopped coming.
  if (plat::headless()) plat::startHangGuard(plat::hangGuardSeconds());
  WinMain();
}
