// Ini files from disk: reading keys of every section, the typed readers, and the one-key rewrite.
#include <ctime>
#include <string>

#include "engine/base/ini.h"
#include "fuzzsupport.h"
#include "platform/os/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::putFile("test.ini", data, size);
  // An hour old: a file written moments ago is read again for every key.
  plat::setFileTime("test.ini", time(nullptr) - 3600);
  fuzz::guarded([&] {
    char value[300];
    for (const char* section : {"Game", "Graphics", "Sound", "", "x"}) {
      CIniFile ini("test.ini", section[0] ? section : "None");
      for (const char* key : {"lives", "a", "gamePIXX", "name ", "k"}) {
        readIniString(section, key, "default", value, sizeof value, "test.ini");
        int32_t i = 0;
        float f = 0;
        double d = 0;
        uint8_t b = 0;
        ini.getInt(key, &i);
        ini.getFloat(key, &f);
        ini.getDouble(key, &d);
        ini.getBool(key, &b);
      }
    }
    writeIniString("Game", "lives", "5", "test.ini");
    writeIniString("New", "key", "value", "test.ini");
    readIniString("New", "key", nullptr, value, sizeof value, "test.ini");
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::putSeed(folder, "plain", "; comment\r\n[Game]\r\nlives=3\r\nname =x\r\n\r\n[Sound]\r\nk=1.5\r\n");
  fuzz::putSeed(folder, "mixed", "[game]\nA=1\rLives=2\n\n[Graphics]\ngamePIXX=640\nlong=" + std::string(300, 'v') + "\n");
  fuzz::putSeed(folder, "empty", "");
}
