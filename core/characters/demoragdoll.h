// The demo hero's fall when it dies: its soft body takes the "dead" list of the hero's soft-body
// set, starts from the pose it died in and steps each frame over the demo set's floor.
#pragma once

class CDeformableModelInstance;
struct CVector;

// Reads the hero's soft-body lists at level start, so the fall reads nothing from disk, and
// forgets a fall of an earlier level.
void preloadDemoRagdoll();
// Binds the body to the model's pose as the hero faces heading, moving at the velocity (world units
// per second); false when the set has no "dead" list.
bool startDemoRagdoll(CDeformableModelInstance* hero, const CVector& velocity, float heading);
// One step of the fallen body, moving drawPosition with it (the hero is drawn turned by heading).
void stepDemoRagdoll(CDeformableModelInstance* hero, CVector* drawPosition, float dt);
