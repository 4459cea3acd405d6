// Fuzz target: one block of a box actor, an item or a glass pane, read with a layout version of
// the class: the first byte picks the class, the second the version.
#include <cstdint>
#include <string>
#include <vector>

#include "core/actors/boxactor.h"
#include "core/actors/glass.h"
#include "core/actors/item.h"
#include "core/game/mission.h"
#include "fuzzsupport.h"
#include "tools/lib/boxpropwriter.h"

namespace {

// Turns the input after its two selector bytes into the property text of one actor and loads it.
// loadOne writes the chosen version through the class's own pointer, loads a fresh actor under the
// guard, then puts the latest version back outside it, since that setting is shared and would
// otherwise carry over into the next input.
template <class Actor>
void loadOne(std::vector<uint8_t>& text, int32_t* loadVersion, int32_t version, int32_t latest) {
  fuzz::guarded([&] {
    Actor actor;
    gOrvexActorType.loadVersionValue = kOrvexActorLatestVersion;
    *loadVersion = version;
    CInStreamMemory in(text.data(), int(text.size()));
    actor.load(&in);
  });
  *loadVersion = latest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::vector<uint8_t> text(data + 2, data + size);
  switch (data[0] % 3) {
    case 0:
      // 36 + data[1] % 5 spans versions 36 to 40: byte 4 gives 40, and byte 5 gives 36 again.
      loadOne<CBoxActor>(text, gBoxActorType.loadVersion, 36 + data[1] % 5, kBoxActorLatestVersion);
      break;
    case 1:
      loadOne<CItem>(text, gItemType.loadVersion, 1, kItemLatestVersion);
      break;
    default:
      loadOne<CGlass>(text, gGlassType.loadVersion, 1 + data[1] % kGlassLatestVersion, kGlassLatestVersion);
      break;
  }
  gMission.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SBoxActorBlock box;
  box.name = "box";
  box.weightInPounds = 10;
  // The length 2 is needed: the first byte is zero, and a string built from the bare literal would
  // stop there and lose both selectors.
  fuzz::putSeed(folder, "box", std::string("\x00\x04", 2) + tools::buildBoxActorBlock(box));
  tools::SItemBlock item;
  item.name = "item";
  item.isLit = 1;
  fuzz::putSeed(folder, "item", std::string("\x01\x00", 2) + tools::buildItemBlock(item));
  tools::SGlassBlock pane;
  pane.name = "pane";
  pane.breakEvent = "smash";
  fuzz::putSeed(folder, "glass", std::string("\x02\x0c", 2) + tools::buildGlassBlock(pane));
}
