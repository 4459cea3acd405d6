// The HUD's 3D effect drawings in world or camera space (cloud swirls, pentagrams, ray fans,
// haze, a glass sphere, a lit test card, the HUD ball, a model fitted into a screen box) and two
// small computations: a piecewise-linear key lookup and the angle of a five-slot selection wheel.
// Each drawing sets the lights it needs and puts the lights, the depth mode and the blend mode
// back at its end; most fade in with the HUD's level-start ramp.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class COrvexActor;
class CModel;

// Piecewise-linear lookup: keys[k] ends segment k (segment 0 starts at 0), values[k] and
// values[k + 1] are its ends. x past the last key holds the last value.
float interpolateKeys(const float* values, const float* keys, float x, int count);

// The negated turn angle of a wheel of five slots 2 pi / 5 apart (slot 0 at pi / 2), moving the
// slot it shows one step at a time toward `selected - base` (modulo 5, the short way), each step
// over 0.2 s.
float getWheelAngle(int base, int selected);
// The wheel back at slot 0, at rest.
void resetWheelAngle();

// A ray fan's record.
struct SHudRays {
  CVector position;
  CEulerAngles angles;
  float innerRadius;
  float outerRadius;
  float textureOffset;
  uint32_t colour;
};

void drawCloudSwirl(const CVector& position, const CEulerAngles& angles);
void drawPentagramFlicker(const CVector& position, const CEulerAngles& angles);
void drawActorGlow(COrvexActor* actor);
void drawRaysFan(const CVector& position, const CEulerAngles& angles, float textureOffset, float size, int slot);
void drawRaysFromRecord(const SHudRays& rays);
void drawPentagram(const CVector& position, const CEulerAngles& angles, float level);
void drawHudBall(const CVector& position, const CEulerAngles& angles, float heading, int mode);
void drawGlassSphere(const CVector& position, const CEulerAngles& angles, float size);
void drawLightTestCard();
void drawHazeRings(const CVector& position, const CEulerAngles& angles, float first, float second);
void drawHazeColumn(const CVector& position, const CEulerAngles& angles, float first, float second);
void drawHeroRays();
void drawModelInBox(float left, float top, float right, float bottom, CModel* model, float alpha);
