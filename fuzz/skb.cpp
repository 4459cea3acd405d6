// Fuzz target: skeletons (.skb) through the "_skl" package handler, then a pose of every motion.
#include <cstdint>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/model/model.h"
#include "engine/model/skeleton.h"
#include "fuzzsupport.h"
#include "tools/lib/demohero.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  initSkeletonTrigTables();
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    packageHandler__skl(0, "fuzz.skl", &in);
    CSkeleton* s = getSkeleton("fuzz.skl");
    // Sample every track the way the pose sampler does, without a model.
    for (int m = 0; m < s->motionCount; m++) {
      CSkeletalAnimation* a = s->animation(m);
      for (int t = 0; t < a->trackCount; t++) {
        CVector v;
        sampleRotationTrack(a->tracks[t].rotation, 1.5f);
        sampleVectorTrack(a->tracks[t].translation, &v, 1.5f, gZeroVector);
      }
    }
  });
  resetSkeletonManager();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  std::vector<uint8_t> bytes;
  tools::SSkbSkeleton hero = tools::makeHeroSkeleton();
  if (tools::buildSkb(hero, &bytes)) fuzz::putSeed(folder, "hero.skb", bytes);
  hero.motions.resize(1);
  hero.bones.resize(2);
  hero.motions[0].tracks.resize(2);
  if (tools::buildSkb(hero, &bytes)) fuzz::putSeed(folder, "small.skb", bytes);
}
