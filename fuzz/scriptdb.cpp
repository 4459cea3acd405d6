// The script's localized text database: loaded from the world folder, then looked up.
#include <cstdint>
#include <string>

#include "core/game/script.h"
#include "fuzzsupport.h"
#include "tools/lib/scriptwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // dbLoad is given only the bare file name, so the file has to lie in the folder where the loader
  // looks for it.
  fuzz::putFile("world/EN/fuzz.txt", data, size);
  fuzz::guarded([&] {
    gScript->dbLoad("fuzz.txt");
    char text[64];
    // The keys looked up are ones the records seed holds, so inputs grown from it can reach the
    // found case as well as the missing one.
    gScript->getDbText("greet", text, sizeof text);
    gScript->getDbText("speech\\Warn.wav", text, sizeof text);
    gScript->addObjective("greet");
    gScript->removeObjective("greet");
  });
  gScript->freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  std::string text;
  // The records cover a repeated key, a key with a backslash, an empty speaker and an empty text.
  if (tools::buildScriptDatabase({{"greet", "Guard", "Hello, stranger."},
                                  {"speech\\Warn.wav", "", "Stop right there!"},
                                  {"greet", "Guard", "A second greeting."},
                                  {"silent", "", ""}},
                                 &text))
    fuzz::putSeed(folder, "records.txt", text);
  // Padded and blank fields, then a last line that stops after a comma with no line end.
  fuzz::putSeed(folder, "blanks.txt", std::string("  greet ,   , Hello  \r\nlast,Guard,"));
}
