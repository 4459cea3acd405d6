// What the weapons ask of the one who holds them: a drone joins its slots, a flamethrower's flame
// drifts with its motion, a mine and a power-up read its mode, and a power-up is used on it. The
// hero implements it; the weapons know their holder only through this. Game thread only.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class COrvexActor;
struct SDroneSlots;

class CWeaponHolder {
 public:
  // The drones orbiting the holder.
  virtual SDroneSlots& droneSlots() = 0;
  // How far the holder moved over its last frame.
  virtual CVector lastFrameMotion() const = 0;
  // Boss mode: a mine goes off at once and a collected power-up shows no message.
  virtual bool inBossMode() const = 0;
  // A power-up of the kind used on the holder; true when it is used up.
  virtual bool applyPowerup(int32_t kind) = 0;

 protected:
  ~CWeaponHolder() = default;
};

// The actor as a weapon holder; null for null and for an actor that holds no weapons.
CWeaponHolder* weaponHolder(COrvexActor* actor);
// Hero 0 as a weapon holder; null when there is no hero 0 or it holds no weapons.
CWeaponHolder* heroWeaponHolder();
