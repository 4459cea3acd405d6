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

inline void write(const actortest::CPropModels& models) {
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
    const SGunKind* kind = findGunKind(i);
    for (const char* model : {kind->gunModel, kind->shellModel}) {
      if (!model) continue;
      std::string base = model;
      base = base.substr(0, base.rfind('.'));
      EXPECT_TRUE(tools::writeSmb(models.dir / ("models/" + base + ".smb"), tools::makeCrateModel(1)));
    }
  }
  EXPECT_TRUE(tools::makeFolders(models.dir / "data"));
  golden::installTexture("master.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  for (const char* effect : {"flameThrower.fx", "flameTip.fx", "chargeup.fx", "blast.fx", "onfire.fx"})
    EXPECT_TRUE(tools::writeFile(models.dir / ("data/" + std::string(effect)),
                                 tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
}

}  // namespace herogunfiles
