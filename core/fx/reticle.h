// The targeting reticle: four glowing corner marks around the actor the game marks as its current
// target, turned to the camera.
#pragma once

class COrvexActor;
struct CMaterial;

struct SReticle {
  COrvexActor* target;
  float spinAngle;  // [0, 2 pi)
  float spinTime;   // cleared whenever the target changes
};
extern SReticle gReticle;

// Binds the reticle textures once, so that no texture loads during play; forgets the target.
void cacheReticleTexture();
// Back to before the cache step (a new program's state); for tests.
void forgetReticleTexture();
void setReticleTarget(COrvexActor* actor);
void updateReticle(float timeStep);
// Draws the marks around the target; nothing without one. Drawing a target before the cache step
// is fatal.
void drawTargetReticle();


// The marks drawn around a box: four right triangles in the plane through the box's depth centre,
// three lit vertices each (corner, along x, along y).
struct SDX8LVertex;
void buildReticleCorners(const COrvexActor* target, SDX8LVertex out[12]);
