// The face: lines of speech with their lip sync, gestures over the upper body and the eye and
// mouth states that scripts set. The pose step applies the gesture and the mouth to the skeleton
// and moves a positional line with the head.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CCharacter;
class CLipSyncData;
struct SMotion;

// Starts a line: an ordinary one ends the line before it, the hero's lines ("HERO-...") and hurt
// cries ("...-HURT-...") sound over it; a hidden head stays silent. duration 0: the line lasts as
// long as its voice.
void playSpeech(CCharacter* character, const char* name, float duration, const CLipSyncData* lipSync, bool positional);
// Ends the current line at once and the script forgets the character as its speaker.
void stopSpeech(CCharacter* character);
// The timers of the hit sound, the gesture, the line and its lip sync, the contacts of the last
// move and the characters it may pass through. 1: the frame goes on.
int updateSpeechAndGesture(CCharacter* character, float timeStep);
void setEyes(CCharacter* character, int eye, int value, float time);
void setMouth(CCharacter* character, int value, float time);
// False, and no gesture running, when the character has no motion of that name.
bool startGesture(CCharacter* character, const char* motionName);

// A gesture's share of the pose at that frame: 1 while looping, else fading in and out over
// 0.3 s and never above 0.85.
float gestureWeight(const SMotion& motion, float frame, bool loop);

// Pose steps.
void applyGesture(CCharacter* character);
void applyMouth(CCharacter* character);
void moveSpeechSound(CCharacter* character);

// What the face asks of the sound layer beyond the sound sets' calls; tests put a fake here.
struct SSpeechAudio {
  // Seconds into the voice; negative once it has finished or cannot be read.
  double (*playbackSeconds)(uint32_t handle);
  void (*moveTo)(uint32_t handle, const CVector& point);
};
extern SSpeechAudio gSpeechAudio;
