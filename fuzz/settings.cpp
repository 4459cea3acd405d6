// The settings file: read into the game's settings; inputs of odd length are also written back
// over the same file and read again (a write rewrites the file once per key, so it is slow).
#include <ctime>
#include <string>

#include "fuzzsupport.h"
#include "platform/os/files.h"
#include "wincore/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::putFile("system/quelmar.ini", data, size);
  // An hour old: a file written moments ago is read again for every key.
  plat::setFileTime("system/quelmar.ini", time(nullptr) - 3600);
  fuzz::guarded([&] {
    readSettings();
    if (size % 2) {
      writeSettings();
      readSettings();
    }
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  // The file the program writes for its defaults, and a hand-edited one.
  fuzz::putFile("system/.keep", "");
  writeSettings();
  fuzz::putSeed(folder, "defaults", fuzz::readWhole("system/quelmar.ini"));
  fuzz::putSeed(folder, "edited",
                "[Graphics]\r\ngamePIXX=1024\r\ngamePIXY=768\r\ngameBrightness=0.5\r\n[Control]\r\ngameControl=1\r\n"
                "keyButton4=17\r\nController_0_type=2\r\nController_0_axis_0_min=100\r\n[game]\r\nlanguage=fr\r\n"
                "saveCipherKey=12345\r\n");
}
