// The pictures and effects a level's start loads through CGame::cacheTextures (the level map's,
// the reticle's, the HUD's, gore's, the projectiles' effects and sheets, the menus' frame), each a
// white 4 x 4 picture or an empty effect, written into the current work folder. The scene's own
// (the moon, the fog, the sky) come from setfix::SceneFiles.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fx/fire.h"
#include "core/hud/levelmap.h"
#include "drawfixture.h"
#include "hudfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"

namespace levelstartfiles {

inline void writeSolidTextureOf(const STextureRef& texture) {
  const std::string name = texture.name;
  if (!name.empty()) drawfixture::writeSolidTexture(name.substr(0, name.rfind('.')).c_str(), 0xFFFFFFFFu);
}

inline void write() {
  // The level map's pictures, and the halves of whatever map the last level start loaded.
  for (const char* name : {"CircuitG2", "BorderFade", "BorderFadeInv", "mapKiosk", "MapLegend", "mapHeroIcon",
                           "mapHeroIconPulse"})
    drawfixture::writeSolidTexture(name, 0xFFFFFFFFu);
  writeSolidTextureOf(gLevelMap.leftHalf);
  writeSolidTextureOf(gLevelMap.rightHalf);
  for (const char* name : {"targeted", "leftupperborder", "grain", "newspapr", "controller_icons", "GUTSTRIP1",
                           "DUSTSTRIP1", "BLOOD", "BLOOD_POOL", "hud_up_arrow", "menuFrameHi", "menuFrameLo",
                           "menuFrameBack", "flexBar", "credit_background"})
    drawfixture::writeSolidTexture(name, 0xFFFFFFFFu);
  // The projectile manager's effects and sprite sheets.
  ASSERT_TRUE(tools::makeFolders("data"));
  tools::CFxKeyText effect;
  effect.version(1).numSystems(1).system({{"Rate", "10"}, {"TextureFilename", ""}});
  for (const char* name : {"data/rocketTrail.fx", "data/explosion.fx", "data/debris.fx"})
    ASSERT_TRUE(tools::writeFile(name, effect.text()));
  for (const char* name : {"BLAST1", "BLASTCRACK"}) drawfixture::writeSolidTexture(name, 0xFFFFFFFFu);
  writeSolidTextureOf(*boltTexture());
  for (int kind = 0; kind < CFire::kDebrisKinds; kind++) writeSolidTextureOf(*debrisTexture(kind));
  hudfixture::writeHudFiles();
}

}  // namespace levelstartfiles
