// The HUD's pictures, models and material: the textures in the order the HUD caches them, and the
// two models and the material it loads with them.
#pragma once

#include "engine/render/material.h"
#include "engine/render/texture.h"

class CModel;

enum EHUDTexture : int {
  kHUDTexWeapons = 0,  // "WpnHUD.tif"
  kHUDTexHealthFrames,
  kHUDTexHealthBars,
  kHUDTexStatic,
  kHUDTexPowerupAlpha,
  kHUDTexPowerupMask,
  kHUDTexGrain,
  kHUDTexInfinity,
  kHUDTexWeaponBar,
  kHUDTexIconTrain,
  kHUDTexIconExclaim,
  kHUDTexIconMap,
  kHUDTexBorder,
  kHUDTexGun0,  // the eight weapon icons follow, weapons 0 to 7
  kHUDTexLevelsOn = kHUDTexGun0 + 8,
  kHUDTexLevelsOff,
  kHUDTextureCount
};
static_assert(kHUDTextureCount == 23);

extern STextureRef gHUDTextures[kHUDTextureCount];
extern CModel* gHUDBallModel;
extern CModel* gHUDBoxModel;
extern CMaterial gHUDMaterial;

inline STextureRef* hudTexture(EHUDTexture which) { return &gHUDTextures[which]; }
