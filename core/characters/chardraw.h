// The developer overlays of a character that the hero's own drawing shares.
#pragma once

class CCharacter;

// A blue sphere at every body of the character's soft body, in the caller's world frame.
void drawSoftBodyBodies(CCharacter& c);
// With the debug switch on and not into a texture: the motion text and the collision boxes,
// inside the character's transform.
void drawCharacterDebugText(CCharacter& c);
