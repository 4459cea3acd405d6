// Fuzz target: soft-body values lists (text, versions 9 to 12), read through a set file that
// names the input; a list that loads is bound to the demo hero and stepped a few frames while the
// hero is carried along, as a running character carries its body.
#include "engine/softbody/softbsimvalues.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/scratch.h"
#include "engine/model/dfminstance.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "engine/softbody/softbsim.h"
#include "fuzzstep.h"
#include "fuzzsupport.h"
#include "tools/lib/bfmwriter.h"
#include "tools/lib/demohero.h"
#include "tools/lib/skbwriter.h"
#include "tools/lib/softbodywriter.h"

namespace {

// Builds the demo hero on the first call and returns that same instance afterwards, so inputs pay
// for the model files and the set-up only once. The tables, scratch memory and texture cache are
// set up before the model is loaded.
CDeformableModelInstance* hero() {
  static CDeformableModelInstance* model = nullptr;
  if (!model) {
    initSkeletonTrigTables();
    initScratchMemory();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    // putFile makes missing folders, so these empty files ensure that data and models exist before
    // the writers fill in the real contents.
    fuzz::putFile("data/hero.skb", "");
    fuzz::putFile("models/hero.bfm", "");
    if (!tools::writeSkb("data/hero.skb", tools::makeHeroSkeleton()) ||
        !tools::writeBfm("models/hero.bfm", tools::makeHeroModel("hero.skl", "")))
      abort();
    model = new CDeformableModelInstance;
    model->setModelName("hero");
    model->preCache();
  }
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    // The set file only names the values file, so it is written once; the values file is what
    // changes with each input.
    fuzz::putFile("models/fuzz.sbs", tools::softBodySetText({{"fuzz.sbv", "f"}}));
    ready = true;
  }
  fuzz::putFile("models/fuzz.sbv", data, size);
  fuzz::guarded([&] {
    SSoftBsimValuesList* list = getSoftBsimValuesList("fuzz.sbs", "f");
    if (!list) return;
    // Static, as are time and position below, so that the lambdas can use them without captures.
    // The body list is bound again and the time set back to zero for each input.
    static CSoftBSimList soft;
    soft.bindToModel(hero(), list, gSoftBsimBendLimits, nullptr, nullptr, 0);
    CMatrix identity;
    identity.identity();
    CVector taken;
    soft.startFromPose(&taken, hero(), identity, CVector(0, 0, 0));
    static float time = 0;
    static CVector position;
    time = 0;
    fuzz::stepFrames(
        "soft body",
        [](float dt) {
          time += dt;
          // The hero circles the origin at radius 2, turning 3 radians a second. The first step at
          // 8 frames a second gives time 0.125 and angle 0.375, so about (1.86, 0, 0.73), a jump
          // from the origin where the pose started. The time runs on from one frame rate to the
          // next.
          position = CVector(2 * std::cos(time * 3), 0, 2 * std::sin(time * 3));
          CVector shift;
          soft.step(&shift, dt, hero(), &position, nullptr, 0, nullptr);
        },
        [] {
          for (int i = 0; i < soft.bodyCount; i++)
            if (!fuzz::isFinite(soft.bodies[i].tip.position) || !fuzz::isFinite(soft.bodies[i].base.position))
              return false;
          return true;
        });
  });
  // Without this, the next input would ask for the same set and name and could be given the list
  // cached from this one.
  resetSoftBsimValuesCache();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  for (int version = 9; version <= 12; version++) {
    tools::SSoftBodyValuesList l = tools::heroSoftBodyValues(0.2f);
    l.version = version;
    l.entries.resize(3);
    fuzz::putSeed(folder, "v" + std::to_string(version) + ".sbv", tools::softBodyValuesText(l));
  }
}
