// The kinds of powerup: what the pickup shows and the hero answers to (9, speed, is the hero's
// adrenaline).
#pragma once

#include <cstdint>

enum EPowerupType : int32_t {
  kPowerupPower = 0,
  kPowerupRate = 1,
  kPowerupGuide = 2,
  kPowerupHealth = 3,
  kPowerupMaxHealth = 4,
  kPowerupAbsorb = 5,
  kPowerupBounce = 6,
  kPowerupCounter = 7,
  kPowerupStealth = 8,
  kPowerupSpeed = 9,
  kPowerupVisor = 10,
  kPowerupKeyRed = 11,
  kPowerupKeyBlue = 12,
  kPowerupKeyGreen = 13,
  kPowerupAmmoFlamethrower = 14,
  kPowerupAmmoNailGun = 21,
  kPowerupWeaponFlamethrower = 22,
  kPowerupWeaponShotgun = 25,
  kPowerupWeaponNailGun = 29,
  kPowerupKinds = 30,
};
