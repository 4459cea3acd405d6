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

// The textures only the flat drawings and the 3D effects bind.
enum EHudEffectTexture : int {
  kHudFxWhite = 0,
  kHudFxFlameBase,
  kHudFxRays,
  kHudFxHaze,
  kHudFxPentMain,
  kHudFxPentOver,
  kHudFxSphereAlpha,
  kHudFxSphereNormal,
  kHudFxCloudWrap,
  kHudFxSkyline,
  kHudFxMeter,
  kHudFxFace,
  kHudEffectTextureCount
};

// The HUD's pictures, models and material: cacheTextures loads them and the drawings bind them,
// on the game thread; nothing here is thread-safe.
struct SHudArt {
  STextureRef textures[kHUDTextureCount];
  STextureRef effectTextures[kHudEffectTextureCount];
  CModel* ballModel = nullptr;
  CModel* boxModel = nullptr;
  CMaterial material;
};
extern SHudArt gHudArt;

inline STextureRef* hudTexture(EHUDTexture which) { return &gHudArt.textures[which]; }
