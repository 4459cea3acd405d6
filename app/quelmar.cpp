// The process entry: hands the command line to the platform layer and runs the program.
#include "core/startup/main.h"
#include "platform/os/os.h"

int main(int argc, char** argv) {
  plat::setCommandLine(argc, argv);
  WinMain();
}
