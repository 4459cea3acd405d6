// Entry points of the character's body that the hero calls before their own code is in the
// program: speech and gestures, carry hands, fire on body parts, the shared damage stage, AI
// timers and walking, the look target, the pose step, the sound sets and the pad's rumble. Each
// does the least its callers rely on and logs its first call once, so a run shows which of them
// it reached.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"
#include "engine/math/xform.h"

class CCharacter;
class COrvexActor;
struct SDamage;

// 0 means the speech holds the character this frame; until speech lands nothing holds it.
int updateSpeechAndGesture(CCharacter* character, float timeStep);
void updateCarryHands(CCharacter* character, float timeStep);
// The hand's index by slot name, -1 when the character has none of that name.
int findCarryHand(CCharacter* character, const char* slotName);
// Puts the actor into the hand at once and makes the character its carrier.
void pickupObjectNow(CCharacter* character, COrvexActor* actor, int hand);
// Every hand lets go of what it holds.
void dropAllOnDeath(CCharacter* character);
// Non-zero while the character burns.
int updateFire(CCharacter* character, float timeStep);
void burnBones(CCharacter* character, float amount);
// The shared stage every character's damage passes first.
void characterOnDamage(CCharacter* character, SDamage* damage);
// Every AI timer lowered by the step, none below 0; burning time grows up to 10 s.
void updateTimers(CCharacter* character, float timeStep);
void decrementTimer(CCharacter* unused, float* timer, float timeStep);
// Who drives the character this frame: 0 nothing, 1 a player or playback, 2 a walk.
int followActor(CCharacter* character, float timeStep);
void updateLookTarget(CCharacter* character, float timeStep, const CVector* point, int mode);
void updatePose(CCharacter* character, float timeStep);
// The bone's point in the world (the character's position without a bone).
CVector getBoneWorldPoint(CCharacter* character, int bone);
bool isPointInReach(CCharacter* character, const CVector& point, float halfWidth, float halfHeight);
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
// A line of speech: an ordinary one ends the line before it; the hero's and hurt cries sound over it.
void playCharacterSpeech(CCharacter* character, const char* reference, bool positional);
// Ends the current line at once and the script forgets the character as its speaker.
void stopCharacterSpeech(CCharacter* character);
// Loads every lip-sync file that matches the pattern unless the named one is cached.
void ensureLipSyncLoaded(const char* name, const char* pattern);
void rumbleController(int kind, float strength);
// A signal the character's motion stopped at (0 for none).
void handleMotionSignal(CCharacter* character, int signal);
// Allies within the radius learn the character's victim.
void shareVictimWithAllies(CCharacter* character, float radius);
// A burst of blood where a dead body came to rest.
void spawnBloodBurst(const CVector& position, int kind);
