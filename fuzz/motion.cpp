// Fuzz target: one motion in its text form, or (first byte 'B') in its binary record, then the
// controller playing it through its own end transition.
#include <cstdint>
#include <vector>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/model/bonekeys.h"
#include "engine/model/motionctrl.h"
#include "fuzzsupport.h"
#include "tools/lib/demohero.h"

namespace {

// Plays one loaded motion through a controller with as little around it as possible. COneMotion
// presents the motion as a list of one, with a single state, and CZeroPatch replaces the patch
// search with a constant. The input fills the list's animation first, then the controller is given
// the list and advanced. The skeleton trig tables are set up before either.
class COneMotion : public CMotionList {
 public:
  CSkeletalAnimation animation;
  COneMotion() {
    stateCount = 1;
    stateNames[0][0] = 's';
  }
  int getMotionCount() override { return 1; }
  SMotion* motion(int index) override {
    if (index != 0) FATAL("no motion %d", index);
    return &animation;
  }
};

class CZeroPatch : public CMotionController {
 public:
  // Frame 0 is the answer for all arguments, so the transition does not hang on a search result.
  int findPatchToFrame(int, float, int) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  initSkeletonTrigTables();
  std::vector<uint8_t> copy(data + 1, data + size);
  // Any first byte other than 'B' means text; the seeds use 'T'.
  bool binary = data[0] == 'B';
  fuzz::guarded([&] {
    COneMotion list;
    CInStreamMemory in(copy.data(), int(copy.size()));
    if (binary)
      list.animation.loadBinary(&in, "fuzz");
    else
      list.animation.loadText(&in);
    CZeroPatch controller;
    controller.setMotionList(&list);
    // Four steps of 0.25 advance the controller by 1.0 in total.
    for (int i = 0; i < 4; i++) {
      float step = 0.25f;
      controller.advance(step);
      controller.getMotionPhase();
    }
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SSkbSkeleton hero = tools::makeHeroSkeleton();
  for (const tools::SSkbMotion& m : hero.motions) {
    fuzz::putSeed(folder, m.name + ".txt", "T" + tools::motionText(m));
    std::vector<uint8_t> bytes = {'B'};
    tools::appendSkbMotion(m, &bytes);
    fuzz::putSeed(folder, m.name + ".bin", bytes);
  }
}
