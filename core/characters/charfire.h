// Fire and bleeding on a character's body parts: the burn bones creatures light, the parts the
// hero lights, and the frame step that keeps flames on their bones, burns health and fuel, bleeds
// from stumps and lights the body.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CCharacter;

// Appends a bone to the character's burn bones; a seventh is fatal.
void addBurnBone(CCharacter* character, int bone);

// The effects, sound, gore and light the fire step works through; tests put recorders in place.
struct SCharacterFireCalls {
  uint32_t (*startEffect)(const char* name, const CVector& position, const CVector& direction, float value);
  bool (*isEffectActive)(uint32_t handle);
  void (*setEffectPos)(uint32_t handle, const CVector& position);
  void (*stopEffect)(uint32_t handle);
  uint32_t (*playSound)(CCharacter* character, const char* reference);
  bool (*isPlaying)(uint32_t handle);
  void (*stopSound)(uint32_t handle);
  void (*sprayBlood)(const CVector& position, const CVector& velocity, int count, int kind);
  void (*bloodMist)(const CVector& position, int kind);
  void (*bloodParticle)(const CVector& position, const CVector& velocity, int kind);
  void (*addLight)(const CVector& position, float radius, uint32_t colour);
};
extern SCharacterFireCalls gCharacterFireCalls;
// Back to the game's own effects, sound, gore and set lights.
void resetCharacterFireCalls();
