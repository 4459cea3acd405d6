/*
 * Fills the weapon record's start-up state and looks up the icon rectangles, from a table whose
 * rows follow the field order of SGunTextureUV.
 */
#include "core/hud/guninfo.h"

SGunInfo gGunInfo;

namespace guninfo {

// Weapon i's icon in the weapons picture: left, right, top, bottom.
constexpr SGunInfo::SGunTextureUV kIcons[kHUDGunSlots] = {
    {0.66f, 0.99f, 0.66f, 0.99f}, {0.33f, 0.66f, 0.66f, 0.99f}, {0.66f, 0.99f, 0.0f, 0.33f},
    {0.0f, 0.33f, 0.33f, 0.66f},  {0.0f, 0.33f, 0.66f, 0.99f},  {0.66f, 0.99f, 0.33f, 0.66f},
    {0.0f, 0.33f, 0.0f, 0.33f},   {0.33f, 0.66f, 0.0f, 0.33f},
};

}  // namespace guninfo

// Weapon 3 gives u 0 to 0.33 and v 0.33 to 0.66, the left column's middle cell. Other numbers give
// an empty rectangle, not the struct's whole-picture default.
void getGunTextureUV(int weapon, SGunInfo::SGunTextureUV* out) {
  *out = weapon >= 0 && weapon < kHUDGunSlots ? guninfo::kIcons[weapon] : SGunInfo::SGunTextureUV{0, 0, 0, 0};
}

void initGunInfo() {
  gGunInfo = SGunInfo{};
  for (int i = 0; i < kHUDGunSlots; i++) {
    gGunInfo.weapon[i] = i;
    gGunInfo.ammo[i] = gGunInfo.hasAmmo[i] = 0;
    getGunTextureUV(i, &gGunInfo.gunUV[i]);
  }
  gGunInfo.currentWeapon = 0;
}
