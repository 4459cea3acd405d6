// The demo's set loaded, with the demo's box model and the chain's link texture: the hall where the
// bodies, chunks and grenades of the frame-rate table fall.
#pragma once

#include <gtest/gtest.h>

#include "core/game/game.h"
#include "core/state/eventlist.h"
#include "core/state/grenadepositions.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "tests/core/scenefixture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"
#include "tools/lib/smbwriter.h"
#include "workfolder.h"

namespace framerates {

class CHall {
 public:
  CHall() {
    if (textureCacheCapacity() == 0) initTextureCache(64);
    modelManager_reset();
    EXPECT_TRUE(tools::makeFolders(dir / "models"));
    EXPECT_TRUE(tools::writeSmb(dir / "models/boxprop.smb", tools::makeBoxModel(2, 1, 2)));
    golden::installTexture("CHAINLINK.TIF", golden::trueColourImage(4, [](int, int) { return ~0u; }));
    setfix::loadSet(tools::makeDemoSet());
    gEventList.reset();
    setGrenadePositions(nullptr, 0);
    seedRandom(33);
  }
  ~CHall() {
    modelManager_reset();
    gOrvexSet.resetFrameLists();
    gPortalSet.freeMemory();
    gGame.dt = 1.0f / 30.0f;
  }
  setfix::ScratchScope scratch;
  testutil::WorkFolder dir;
};

}  // namespace framerates
