// A weapon as level play and the HUD see it: its ammunition (-999999 for unlimited), whether the
// hero carries it, its upgrade level and its set-up state. The gun kinds build on this.
#pragma once

#include <cstdint>

constexpr float kUnlimitedAmmo = -999999.0f;
constexpr int kMaxWeaponLevels = 3;

class CWeapon {
 public:
  virtual ~CWeapon() = default;

  // Adds ammunition up to the capacity at the current level; false when already full (always
  // true while unlimited).
  bool addAmmo(float amount);
  float getAmmoCount() const { return ammo; }
  // Clamped to 0..the capacity at the current level.
  void setAmmoCount(float count);
  // Clamped to 0..maxWeaponLevel; false when asked for more than the maximum.
  bool setWeaponLevel(float level);
  float getCapacity() const;

  int32_t weaponState = 0;  // 1 during set-up, 2 after
  int32_t weaponIndex = 0;  // the hero's slot, 0..7
  uint8_t owned = 0;        // 1 when the hero carries it
  float weaponLevel = 0.0f;
  float ammo = 0.0f;
  float maxWeaponLevel = float(kMaxWeaponLevels - 1);
  float ammoCapacity[kMaxWeaponLevels] = {100.0f, 150.0f, 200.0f};
};
