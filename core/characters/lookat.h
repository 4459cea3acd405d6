// Look-at and sight: the target a character turns its head to each frame, the head turn the pose
// step applies, and the sight test AI code uses.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CCharacter;
class COrvexActor;

// The point to pass for looking at nothing: the look fades out.
inline const CVector* const kLookAtNothing = reinterpret_cast<const CVector*>(~uintptr_t(0));

// Chooses the target (a script's, the point, the victim, the preferred actor, else the best
// visible candidate nearby) and moves the wanted heading, pitch and weight toward it. A null point
// chooses automatically.
void updateLookTarget(CCharacter* character, float timeStep, const CVector* point, COrvexActor* preferred);
// Turns the head bone of the current pose by the look-at's weight (the pose step).
void applyLookAt(CCharacter* character);
