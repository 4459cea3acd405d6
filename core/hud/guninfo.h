// The weapon record the HUD refreshes every frame and hands to the weapon panel: per slot the
// weapon shown, its ammunition and where its icon lies in the weapons picture, and the hero's
// current weapon and its ammunition.
#pragma once

#include <cstdint>

constexpr int kHUDGunSlots = 8;
struct SGunInfo {
  struct SGunTextureUV {
    float uLeft = 0.0f;
    float uRight = 1.0f;
    float vTop = 0.0f;
    float vBottom = 1.0f;
  };
  int32_t weapon[kHUDGunSlots] = {};
  int32_t ammo[kHUDGunSlots] = {};
  int32_t hasAmmo[kHUDGunSlots] = {};
  int32_t currentWeapon = 0;
  int32_t currentAmmo = 0;
  SGunTextureUV gunUV[kHUDGunSlots];
};
extern SGunInfo gGunInfo;

// The rectangle of a weapon's icon in the 3 x 3 grid; all zero outside 0..7.
void getGunTextureUV(int weapon, SGunInfo::SGunTextureUV* out);
// The start-up record: slot i shows weapon i with its icon rectangle, no ammunition.
void initGunInfo();
