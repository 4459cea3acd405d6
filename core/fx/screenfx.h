// Light rays: a pulsing textured cone a pickup shines from one point towards another.
#pragma once

#include <cstdint>

#include "engine/draw/vertex.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

struct SLightRays {
  static constexpr int kSegments = 14;

  STextureRef texture;
  CVector start;  // apex end of the beam
  CVector end;    // far end
  float endRadius;
  float startRadius;
  uint32_t colour;  // 0xAARRGGBB of both rings
  float pulseRate;  // radians a second of the length pulse
  float minLength;  // fractions of the distance from start to end
  float maxLength;
  float scrollRate;  // texture units a second round the cone
  float scroll;
  float length;  // the current beam fraction
  float phase;   // the current pulse angle
};

void initLightRays(SLightRays* rays);
void cacheLightRaysTexture(SLightRays* rays);
void updateLightRays(SLightRays* rays, float timeStep);
void drawLightRays(SLightRays* rays);

// A cone between two points with two radii: the near ring's vertices, then the far ring's, and
// 28 triangles. Both rays and the general cone drawer build through it.
void buildLightCone(const CVector& nearCentre, const CVector& axis, const CVector& farCentre, float nearRadius,
                    float farRadius, uint32_t colour, float scroll, SDX8LVertex vertices[28],
                    uint16_t indices[28 * 3]);
// The general cone drawer; nothing in the game calls it.
void drawLightCone(const CVector& from, const CVector& to, float fromRadius, float toRadius, uint32_t colour,
                   float scroll, STextureRef* texture);
