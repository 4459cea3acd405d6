// Translation tables (msglist.txt): loaded, then used for plain texts and for formats.
#include <string>

#include "engine/base/newmsg.h"
#include "fuzzsupport.h"
#include "tools/lib/msglist.h"

// Stores the input as msglist.txt, loads it as the translation table and looks up two plain texts,
// one of them empty, and two formats. The table is global, so it is freed after each run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::putFile("msglist.txt", data, size);
  fuzz::guarded([&] {
    if (!loadMessageFile("msglist.txt")) return;
    translateMessage("Load Game");
    translateMessage("");
    translateFormat("%d of %s");
    translateFormat("Score: %5.2f%%");
  });
  freeMessageTable();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  std::vector<tools::SMessagePair> pairs = {
      {"Load Game", "Charger une partie"}, {"%d of %s", "%d sur %s"}, {"Score: %5.2f%%", "Points : %5.2f%%"}};
  std::string text;
  if (tools::buildMessageList(pairs, &text)) fuzz::putSeed(folder, "french", text);
  // The same pairs are built again with the double-byte option and a font name.
  if (tools::buildMessageList(pairs, &text, true, "MS Gothic")) fuzz::putSeed(folder, "doublebyte", text);
}
