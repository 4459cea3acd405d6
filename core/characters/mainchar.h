// The hero: the character under the player's control. So far it is registered, saves and loads
// its model and motion with the character's properties, and otherwise behaves as any character,
// so that missions (and their hero placeholders) give the player a body.
#pragma once

#include "core/state/character.h"

class CGun;

class CMainCharacter : public CCharacter {
 public:
  SActorType* getActorType() override;

  // The hero's eight guns by slot (null where the weapon code has put none); level play carries
  // them from one level to the next.
  static constexpr int kNumGuns = 8;
  CGun* getGun(int slot) const { return slot >= 0 && slot < kNumGuns ? guns[slot] : nullptr; }
  CGun* guns[kNumGuns] = {};

  // Aim speed as a fraction of its range: 0 is 40, 1 is 360 degrees per second.
  float getAimSpeed() const;
  void setAimSpeed(float fraction);

  float aimSpeed = 144.0f;  // degrees per second

  // What the game camera follows: seconds since the player last asked anything of the hero, the
  // side it faces along the view (+1 or -1) and its mode (0 normal, 1 boss, 2 fall).
  float idleTime = 0.0f;
  float facingSign = 1.0f;
  int32_t heroMode = 0;
  // Until the hero steers itself: the stand-in walk by the control block (standinhero.h).
  void process(float timeStep) override;
  // Until the character drawing lands: the model where the hero stands.
  int render() override;
  // The character's properties, then "modelName" and "motion state".
  void exchangeProperties() override;
};

extern SActorType gMainCharacterType;
extern int32_t gMainCharacterLoadVersion;
constexpr int32_t kMainCharacterLatestVersion = 2;
