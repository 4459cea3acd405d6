// The files a hero's set-up loads for his eight guns, written into the models' work folder: a
// crate model for each gun and shell, the effects the guns start and the master texture.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/characters/mainchar.h"
#include "core/weapons/gun.h"
#include "propmodels.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"

namespace herogunfiles {

// Into the given work folder; the sonic gun's model winds through 20 frames (charged at 15).
inline void write(const testutil::WorkFolder& dir) {
  EXPECT_TRUE(tools::makeFolders(dir / "models"));
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
    const SGunKind* kind = findGunKind(i);
    for (const char* model : {kind->gunModel, kind->shellModel}) {
      if (!model) continue;
      std::string base = model;
      base = base.substr(0, base.rfind('.'));
      const int frames = model == kind->gunModel && i == kGunSonic ? 20 : 1;
      EXPECT_TRUE(tools::writeSmb(dir / ("models/" + base + ".smb"), tools::makeCrateModel(frames)));
    }
  }
  EXPECT_TRUE(tools::makeFolders(dir / "data"));
  golden::installTexture("master.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  for (const char* effect : {"flameThrower.fx", "flameTip.fx", "chargeup.fx", "blast.fx", "onfire.fx"})
    EXPECT_TRUE(tools::writeFile(dir / ("data/" + std::string(effect)),
                                 tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
}

inline void write(const actortest::CPropModels& models) { write(models.dir); }

}  // namespace herogunfiles
