// Fuzz target: one curtain block read at a chosen save version (the first byte), then set up,
// stepped a frame at each of three rates and shot once: the grid's size, its limits and the tear come from the text.
#include <cstdint>
#include <string>
#include <vector>

#include "core/actors/curtain.h"
#include "core/state/damage.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "fuzzstep.h"
#include "fuzzsupport.h"
#include "tools/lib/curtainwriter.h"

// Carries one curtain from text through load, setup, simulation and damage, in that order, since
// each stage works on what the one before left. A setup that refuses the block ends the input
// before any frame is run. The load version belongs to the class and not to the curtain, so it has
// to be put back to the latest for the next user.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);
  const int version = 1 + data[0] % kCurtainLatestVersion;
  fuzz::guarded([&] {
    CCurtain curtain;
    gCurtainType.loadVersionValue = version;
    CInStreamMemory in(copy.data(), int(copy.size()));
    curtain.load(&in);
    gCurtainType.loadVersionValue = kCurtainLatestVersion;
    char error[256] = "";
    if (!curtain.setup(error, nullptr)) return;
    fuzz::stepFrames(
        "curtain",
        [&](float dt) {
          // The counter moves before the curtain is stamped and stepped, so each step counts as a
          // new frame.
          gFrameCounter++;
          curtain.stampFrame();
          curtain.process(dt);
        },
        [&] {
          for (int i = 0; i < curtain.pointCount; i++)
            if (!fuzz::isFinite(curtain.points[i].world)) return false;
          return true;
        },
        1);
    SDamage hit;
    hit.init();
    // Aims at the middle of the point array, for example index 17 of 35. With no points there is
    // no element 0 to read, so the origin is used.
    hit.hitPointLocal = curtain.pointCount > 0 ? curtain.points[curtain.pointCount / 2].local : CVector(0, 0, 0);
    hit.push = CVector(0, 0, 1);
    curtain.onDamage(&hit);
  });
  // Needed besides the reset after the load, which is skipped if the load leaves the guarded code
  // early.
  gCurtainType.loadVersionValue = kCurtainLatestVersion;
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SCurtainBlock plain;
  plain.name = "drape";
  fuzz::putSeed(folder, "latest", std::string(1, char(kCurtainLatestVersion - 1)) + tools::buildCurtainBlock(plain));
  tools::SCurtainBlock large = plain;
  large.width = large.height = 40;
  large.zigZag = 1;
  large.cinchedLeft = 1;
  fuzz::putSeed(folder, "large", std::string(1, char(kCurtainLatestVersion - 1)) + tools::buildCurtainBlock(large));
  // Selector byte 2 asks for version 1 + 2 = 3, so this block is written out by hand in that older
  // layout.
  const std::string old = std::string(1, char(2)) +
                          "{ CCurtain \"old\"\n\t0,0,0,0\n\t0,0,0\n\t1\n\t\"\"\n\t0\n\t0\n\t3,5,0.2\n\t\"DRAPE.TIF\"\n"
                          "\t1\n\t6\n\t2\n\t0.9\n\t0.25\n\t0.75\n\t30\n\t1\n\t0\n} CCurtain \"old\"\n";
  fuzz::putSeed(folder, "v3", old);
}
