#include "app/programmain.h"

#include "core/startup/main.h"
#include "platform/os/os.h"

void runProgram(int argc, char** argv) {
  plat::setCommandLine(argc, argv);
  WinMain();
}
