// What the character's body offers its callers: fire on body parts, the shared damage stage, AI
// timers, the sound sets and the blood burst of a corpse. Carry hands, the face, the look-at and
// the pose step have their own headers, included here for the callers.
#pragma once

#include <cstdint>

#include "core/characters/carryhands.h"
#include "core/characters/face.h"
#include "core/characters/lookat.h"
#include "core/characters/pose.h"
#include "engine/math/vector.h"
#include "engine/math/xform.h"

class CCharacter;
class CLipSyncData;
class COrvexActor;
struct SDamage;

// Non-zero while the character burns.
int updateFire(CCharacter* character, float timeStep);
void burnBones(CCharacter* character, float amount);
// The shared stage every character's damage passes first.
void characterOnDamage(CCharacter* character, SDamage* damage);
// Every AI timer lowered by the step, none below 0; burning time grows up to 10 s.
void updateTimers(CCharacter* character, float timeStep);
void decrementTimer(CCharacter* unused, float* timer, float timeStep);
// Sound sets (soundset.cpp): a take of the kind from the base name's family, when the character
// may speak now; the handle of the voice started, 0 for none.
uint32_t playNamedSoundSetSound(CCharacter* character, const char* baseName, int kind);
// The sound layer the sound sets speak through; tests put a fake in its place.
struct SSoundSetAudio {
  bool (*isPlaying)(uint32_t handle);
  void (*stop)(uint32_t handle);
  void (*pickSample)(char* out, const char* pattern);
  float (*distanceSqToListener)(const CVector& point);
  // Starts the line, positional at the character or not; the handle, 0 when nothing started.
  uint32_t (*play)(CCharacter* character, const char* reference, bool positional);
};
extern SSoundSetAudio gSoundSetAudio;
// Empties the shared ring of ambient voices (tests).
void resetAmbientVoiceRing();
// A burst of blood where a dead body came to rest (the gore's), as a plain function for the
// creatures' call table.
void spawnBloodBurst(const CVector& position, int kind);
