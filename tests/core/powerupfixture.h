// What the pickups load at setup: every powerup kind's icon and the rays' texture, plain white,
// and the effects of the mine and the canister, in the folder's data.
#pragma once

#include <set>
#include <string>

#include "core/weapons/powerup.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "workfolder.h"

namespace poweruptest {

inline void installPowerupTextures() {
  std::set<std::string> names{"temp_rays.tif"};
  for (int kind = 0; kind <= kPowerupKinds; kind++) names.insert(powerupKindInfo(kind).icon);
  for (const std::string& name : names)
    golden::installTexture(name.c_str(), golden::trueColourImage(4, [](int, int) { return ~0u; }));
}

inline void writePickupEffects(const testutil::WorkFolder& dir) {
  EXPECT_TRUE(tools::makeFolders(dir / "data"));
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  for (const char* effect : {"bouncingBetty.fx", "glassDebris.fx", "tube.fx"})
    EXPECT_TRUE(tools::writeFile(dir / ("data/" + std::string(effect)), tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
}

}  // namespace poweruptest
