#include "core/weapons/weapon.h"

#include <algorithm>

namespace weaponammo {
bool isUnlimited(float ammo) { return ammo == kUnlimitedAmmo; }
}  // namespace weaponammo

float CWeapon::getCapacity() const {
  int level = std::clamp(int(weaponLevel), 0, kMaxWeaponLevels - 1);
  return ammoCapacity[level];
}

bool CWeapon::addAmmo(float amount) {
  if (weaponammo::isUnlimited(ammo)) return true;
  float capacity = getCapacity();
  if (ammo >= capacity) return false;
  ammo = std::min(ammo + amount, capacity);
  return true;
}

void CWeapon::setAmmoCount(float count) {
  ammo = std::clamp(count, 0.0f, getCapacity());
}

bool CWeapon::setWeaponLevel(float level) {
  weaponLevel = std::clamp(level, 0.0f, maxWeaponLevel);
  return level <= maxWeaponLevel;
}
