// The demo hero falls limp after its walk: its soft body takes the "dead" list, starts from the
// pose it walked in and steps each frame over the demo set's floor.
#pragma once

class CDeformableModelInstance;
struct CVector;

// Reads the hero's soft-body lists at level start, so the fall reads nothing from disk.
void preloadDemoRagdoll();
// Steps the limp hero from its drop frame on, moving drawPosition with the body (the hero is drawn
// turned by heading); true while limp, when the hero's own motion must not run.
bool stepDemoRagdoll(int frame, CDeformableModelInstance* hero, CVector* drawPosition, float heading, float dt);
