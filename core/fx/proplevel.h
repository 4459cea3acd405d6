// The placed-effect steps of a level's frame that are not actors: litter round the camera and the
// target reticle.
#pragma once

// At mission start, after the set's scene gave the litter count.
void startPropEffects();
// Both are drawn by the set's world pass.
void stepPropEffects(float timeStep);
