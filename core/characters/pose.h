// The pose step: the character's own corrections to the animated skeleton (gesture, head, mouth,
// carried items), then the bounds and the speech voice; and the footsteps the motion signals.
#pragma once

#include "engine/math/vector.h"

class CCharacter;

void updatePose(CCharacter* character, float timeStep);
// Signals 1 and 31 step with the left foot, 7 and 37 with the right; others are not footsteps.
void handleMotionSignal(CCharacter* character, int signal);
// The bone's origin in the world (the character's position without a bone or a model).
CVector getBoneWorldPoint(CCharacter* character, int bone);
