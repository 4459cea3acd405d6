// The files the HUD caches at a level's start, written into the current work folder: its
// pictures and the level map's shared pictures (white), the material's gradient and its two models.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/hud/hudtextures.h"
#include "core/hud/levelmap.h"
#include "drawfixture.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/files.h"
#include "tools/lib/smbwriter.h"

namespace hudfixture {

inline void writeHudFiles() {
  ASSERT_TRUE(tools::makeFolders("art"));
  ASSERT_TRUE(tools::makeFolders("models"));
  for (const STextureRef& texture : gHudArt.textures) {
    const std::string name = texture.name;
    drawfixture::writeSolidTexture(name.substr(0, name.rfind('.')).c_str(), 0xFFFFFFFFu);
  }
  for (const STextureRef* map :
       {&gLevelMap.circuitTexture, &gLevelMap.borderFadeTexture, &gLevelMap.kioskTexture, &gLevelMap.legendTexture,
        &gLevelMap.borderFadeInvTexture, &gLevelMap.heroIconTexture, &gLevelMap.heroIconPulseTexture}) {
    const std::string name = map->name;
    drawfixture::writeSolidTexture(name.substr(0, name.rfind('.')).c_str(), 0xFFFFFFFFu);
  }
  drawfixture::writeSolidTexture("bluespecgrad", 0xFFFFFFFFu);
  for (const char* model : {"models/HUDBALL.smb", "models/HUDBOX.smb"})
    ASSERT_TRUE(tools::writeSmb(model, tools::makeBoxModel(1, 1, 1)));
}

}  // namespace hudfixture
